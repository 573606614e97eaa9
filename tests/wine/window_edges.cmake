# A window partly past the screen's edges (included by this folder's CMakeLists.txt once the
# wine tools are found).
add_test(NAME wine_window_edges COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_edges.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine)
set_tests_properties(wine_window_edges PROPERTIES TIMEOUT 600)
