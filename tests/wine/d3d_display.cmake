# The Direct3D display under wine (included by this folder's CMakeLists.txt once the wine
# tools are found). Its still picture is a cartridge assembled here when the 68000 tools
# exist; without them the picture comparison is left out.
find_program(DRAVIK_M68K_AS m68k-linux-gnu-as)
find_program(DRAVIK_M68K_LD m68k-linux-gnu-ld)
find_program(DRAVIK_M68K_OBJCOPY m68k-linux-gnu-objcopy)
set(d3d_cart "")
if(DRAVIK_M68K_AS AND DRAVIK_M68K_LD AND DRAVIK_M68K_OBJCOPY)
  set(d3d_out ${CMAKE_BINARY_DIR}/tests/wine)
  file(MAKE_DIRECTORY ${d3d_out})
  add_custom_command(OUTPUT ${d3d_out}/d3d_stripes.bin
    COMMAND ${DRAVIK_M68K_AS} -m68000 -o ${d3d_out}/d3d_stripes.o ${CMAKE_CURRENT_LIST_DIR}/d3d_stripes.s
    COMMAND ${DRAVIK_M68K_LD} -Ttext=0 -e 0 -o ${d3d_out}/d3d_stripes.elf ${d3d_out}/d3d_stripes.o
    COMMAND ${DRAVIK_M68K_OBJCOPY} -O binary ${d3d_out}/d3d_stripes.elf ${d3d_out}/d3d_stripes.bin
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/d3d_stripes.s VERBATIM)
  add_custom_target(wine_d3d_cartridge ALL DEPENDS ${d3d_out}/d3d_stripes.bin)
  set(d3d_cart ${d3d_out}/d3d_stripes.bin)
endif()
add_test(NAME wine_d3d_display
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/d3d_display.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine ${d3d_cart})
set_tests_properties(wine_d3d_display PROPERTIES TIMEOUT 900)
