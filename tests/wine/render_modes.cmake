# The no-machine picture in every DirectDraw render mode (included by this folder's
# CMakeLists.txt once the wine tools are found).
add_test(NAME wine_render_modes
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/render_modes.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine)
set_tests_properties(wine_render_modes PROPERTIES TIMEOUT 900)
