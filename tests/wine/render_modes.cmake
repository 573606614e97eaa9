# The picture of every DirectDraw render mode, with the shared demo cartridge when it is
# there (included by this folder's CMakeLists.txt once the wine tools are found).
set(render_modes_cart "")
if(EXISTS "${DRAVIK_SHARED_DIR}/roms/mdtest.md")
  set(render_modes_cart "${DRAVIK_SHARED_DIR}/roms/mdtest.md")
endif()
add_test(NAME wine_render_modes
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/render_modes.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine ${render_modes_cart})
set_tests_properties(wine_render_modes PROPERTIES TIMEOUT 900)
