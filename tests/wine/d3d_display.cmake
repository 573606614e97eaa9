# The Direct3D display under wine (included by this folder's CMakeLists.txt once the wine
# tools are found). Its still picture is a cartridge assembled here when the 68000 tools
# exist; without them the picture comparison is left out.
set(d3d_cart "")
if(DRAVIK_M68K_TOOLS)
  set(d3d_out ${CMAKE_BINARY_DIR}/tests/wine)
  dravik_m68k_program(SOURCE ${CMAKE_CURRENT_LIST_DIR}/d3d_stripes.s OUTPUT ${d3d_out}/d3d_stripes.bin)
  add_custom_target(wine_d3d_cartridge ALL DEPENDS ${d3d_out}/d3d_stripes.bin)
  set(d3d_cart ${d3d_out}/d3d_stripes.bin)
endif()
add_test(NAME wine_d3d_display
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/d3d_display.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine ${d3d_cart})
set_tests_properties(wine_d3d_display PROPERTIES TIMEOUT 900)
