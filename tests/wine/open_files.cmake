# Every way of opening a game, under wine: one-colour cartridges of both families assembled
# here, the Mega-CD's disc-reading stub BIOS, and a drop made through X's drag-and-drop.
find_package(X11 QUIET)
if(NOT X11_FOUND)
  dravik_wine_missing(wine_open_files "Xlib (for the drop)")
elseif(DRAVIK_M68K_TOOLS AND DRAVIK_Z80ASM AND TARGET mcd_test_roms)
  set(open_out ${CMAKE_BINARY_DIR}/tests/wine)
  foreach(game a b)
    dravik_m68k_program(SOURCE ${CMAKE_CURRENT_LIST_DIR}/open_game_${game}.s OUTPUT ${open_out}/open_game_${game}.bin
      INCLUDE ${CMAKE_CURRENT_LIST_DIR} DEPENDS ${CMAKE_CURRENT_LIST_DIR}/open_colour.inc)
  endforeach()
  add_custom_command(OUTPUT ${open_out}/open_sms.bin
    COMMAND ${DRAVIK_Z80ASM} -o ${open_out}/open_sms.bin ${CMAKE_CURRENT_LIST_DIR}/open_sms.asm
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/open_sms.asm VERBATIM)
  add_custom_target(wine_open_games ALL
    DEPENDS ${open_out}/open_game_a.bin ${open_out}/open_game_b.bin ${open_out}/open_sms.bin)
  add_executable(xdnd_drop ${CMAKE_CURRENT_LIST_DIR}/xdnd_drop.cpp)
  target_link_libraries(xdnd_drop PRIVATE X11::X11)
  add_test(NAME wine_open_files
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/open_files.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            ${open_out}/open_game_a.bin ${open_out}/open_game_b.bin ${open_out}/open_sms.bin
            ${CMAKE_BINARY_DIR}/tests/mcd/roms/stub_disc_bios.bin $<TARGET_FILE:xdnd_drop>)
  set_tests_properties(wine_open_files PROPERTIES TIMEOUT 900)
endif()
