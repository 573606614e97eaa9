# Full screen where the configured mode is not listed (included by this folder's
# CMakeLists.txt once the wine tools are found).
add_test(NAME wine_fullscreen_modes
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/fullscreen_modes.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine)
set_tests_properties(wine_fullscreen_modes PROPERTIES TIMEOUT 600)
