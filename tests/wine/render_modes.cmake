# The picture of every DirectDraw render mode (included by this folder's CMakeLists.txt once
# the wine tools are found). The game's picture is a still cartridge assembled here, compared
# with mdrun's conversion of the same frame; without the 68000 tools or mdrun only the
# noise screen is checked.
set(render_modes_args "")
if(DRAVIK_M68K_TOOLS AND TARGET mdrun)
  set(still_out ${CMAKE_BINARY_DIR}/tests/wine)
  dravik_m68k_program(SOURCE ${CMAKE_CURRENT_LIST_DIR}/render_still.s OUTPUT ${still_out}/render_still.bin)
  add_custom_target(wine_render_still_cartridge ALL DEPENDS ${still_out}/render_still.bin)
  set(render_modes_args ${still_out}/render_still.bin $<TARGET_FILE:mdrun>)
endif()
add_test(NAME wine_render_modes
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/render_modes.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine ${render_modes_args})
set_tests_properties(wine_render_modes PROPERTIES TIMEOUT 900)
