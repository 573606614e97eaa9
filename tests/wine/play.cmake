# Playing a Mega Drive game under wine (included by this folder's CMakeLists.txt once the
# wine tools are found): the shared test cartridge against the headless runner, and a
# battery-RAM cartridge and a key-latch cartridge assembled here when the 68000 tools exist.
if(NOT EXISTS "${DRAVIK_SHARED_CART}")
  dravik_wine_missing(wine_play_game "the shared cartridge ${DRAVIK_SHARED_CART}")
elseif(TARGET mdrun)
  add_test(NAME wine_play_game
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_game.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            $<TARGET_FILE:mdrun> ${DRAVIK_SHARED_DIR}/roms/mdtest.md)
  set_tests_properties(wine_play_game PROPERTIES TIMEOUT 900)
endif()
if(DRAVIK_M68K_TOOLS)
  set(play_out ${CMAKE_BINARY_DIR}/tests/wine)
  dravik_m68k_program(SOURCE ${CMAKE_CURRENT_LIST_DIR}/play_sram.s OUTPUT ${play_out}/play_sram.bin)
  add_custom_target(wine_play_cartridge ALL DEPENDS ${play_out}/play_sram.bin)
  add_test(NAME wine_play_sram
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_sram.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            ${play_out}/play_sram.bin)
  set_tests_properties(wine_play_sram PROPERTIES TIMEOUT 600)
  dravik_m68k_program(SOURCE ${CMAKE_CURRENT_LIST_DIR}/play_key.s OUTPUT ${play_out}/play_key.bin)
  add_custom_target(wine_play_key_cartridge ALL DEPENDS ${play_out}/play_key.bin)
  add_test(NAME wine_play_key
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_key.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine ${play_out}/play_key.bin)
  set_tests_properties(wine_play_key PROPERTIES TIMEOUT 600)
  add_test(NAME wine_play_state
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_state.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine ${play_out}/play_key.bin)
  set_tests_properties(wine_play_state PROPERTIES TIMEOUT 600)
endif()
# The SVP and Pico test cartridges, built with the machine tests.
if(TARGET md_addon_roms)
  set(addon_roms ${CMAKE_BINARY_DIR}/tests/md/roms)
  add_test(NAME wine_play_addons
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_addons.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            ${addon_roms}/svp_test.bin ${addon_roms}/pico_test.bin)
  set_tests_properties(wine_play_addons PROPERTIES TIMEOUT 600)
endif()
add_test(NAME wine_play_refused COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_refused.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine)
set_tests_properties(wine_play_refused PROPERTIES TIMEOUT 600)
