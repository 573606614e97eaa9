# Playing a Mega Drive game under wine (included by this folder's CMakeLists.txt once the
# wine tools are found): the shared test cartridge against the headless runner, and a
# battery-RAM cartridge assembled here when the 68000 tools exist.
if(TARGET mdrun AND EXISTS "${DRAVIK_SHARED_DIR}/roms/mdtest.md")
  add_test(NAME wine_play_game
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_game.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            $<TARGET_FILE:mdrun> ${DRAVIK_SHARED_DIR}/roms/mdtest.md)
  set_tests_properties(wine_play_game PROPERTIES TIMEOUT 900)
endif()
find_program(DRAVIK_M68K_AS m68k-linux-gnu-as)
find_program(DRAVIK_M68K_LD m68k-linux-gnu-ld)
find_program(DRAVIK_M68K_OBJCOPY m68k-linux-gnu-objcopy)
if(DRAVIK_M68K_AS AND DRAVIK_M68K_LD AND DRAVIK_M68K_OBJCOPY)
  set(play_out ${CMAKE_BINARY_DIR}/tests/wine)
  file(MAKE_DIRECTORY ${play_out})
  add_custom_command(OUTPUT ${play_out}/play_sram.bin
    COMMAND ${DRAVIK_M68K_AS} -m68000 -o ${play_out}/play_sram.o ${CMAKE_CURRENT_LIST_DIR}/play_sram.s
    COMMAND ${DRAVIK_M68K_LD} -Ttext=0 -e 0 -o ${play_out}/play_sram.elf ${play_out}/play_sram.o
    COMMAND ${DRAVIK_M68K_OBJCOPY} -O binary ${play_out}/play_sram.elf ${play_out}/play_sram.bin
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/play_sram.s VERBATIM)
  add_custom_target(wine_play_cartridge ALL DEPENDS ${play_out}/play_sram.bin)
  add_test(NAME wine_play_sram
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_sram.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            ${play_out}/play_sram.bin)
  set_tests_properties(wine_play_sram PROPERTIES TIMEOUT 600)
endif()
