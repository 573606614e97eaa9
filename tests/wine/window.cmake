# The main window when things go wrong (included by this folder's CMakeLists.txt once the wine
# tools are found).
add_test(NAME wine_window COMMAND ${CMAKE_CURRENT_LIST_DIR}/window.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine)
set_tests_properties(wine_window PROPERTIES TIMEOUT 600)
