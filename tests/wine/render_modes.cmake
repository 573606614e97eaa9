# The picture of every DirectDraw render mode (included by this folder's CMakeLists.txt once
# the wine tools are found). The game's picture is a still cartridge assembled here, compared
# with mdrun's conversion of the same frame; without the 68000 tools or mdrun only the
# noise screen is checked.
find_program(DRAVIK_M68K_AS m68k-linux-gnu-as)
find_program(DRAVIK_M68K_LD m68k-linux-gnu-ld)
find_program(DRAVIK_M68K_OBJCOPY m68k-linux-gnu-objcopy)
set(render_modes_args "")
if(DRAVIK_M68K_AS AND DRAVIK_M68K_LD AND DRAVIK_M68K_OBJCOPY AND TARGET mdrun)
  set(still_out ${CMAKE_BINARY_DIR}/tests/wine)
  file(MAKE_DIRECTORY ${still_out})
  add_custom_command(OUTPUT ${still_out}/render_still.bin
    COMMAND ${DRAVIK_M68K_AS} -m68000 -o ${still_out}/render_still.o ${CMAKE_CURRENT_LIST_DIR}/render_still.s
    COMMAND ${DRAVIK_M68K_LD} -Ttext=0 -e 0 -o ${still_out}/render_still.elf ${still_out}/render_still.o
    COMMAND ${DRAVIK_M68K_OBJCOPY} -O binary ${still_out}/render_still.elf ${still_out}/render_still.bin
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/render_still.s VERBATIM)
  add_custom_target(wine_render_still_cartridge ALL DEPENDS ${still_out}/render_still.bin)
  set(render_modes_args ${still_out}/render_still.bin $<TARGET_FILE:mdrun>)
endif()
add_test(NAME wine_render_modes
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/render_modes.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine ${render_modes_args})
set_tests_properties(wine_render_modes PROPERTIES TIMEOUT 900)
