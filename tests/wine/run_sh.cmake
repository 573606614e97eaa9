# ./run.sh on a machine without a display says that one is needed and fails.
add_test(NAME run_sh_without_display COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_sh_without_display.sh ${CMAKE_SOURCE_DIR}/run.sh)
# ./run.sh given a file that is not there fails naming it and starts nothing.
add_test(NAME run_sh_file COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_sh_file.sh ${CMAKE_SOURCE_DIR}/run.sh ${CMAKE_BINARY_DIR}/wine)
# Starting more windows with ./run.sh leaves the ones running unharmed.
add_test(NAME wine_run_sh_windows
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_sh_windows.sh ${CMAKE_SOURCE_DIR}/run.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine)
set_tests_properties(wine_run_sh_windows PROPERTIES TIMEOUT 600)
# ./run.sh --xvfb without a display starts the program on a virtual display of its own,
# where a dialog closes at once; the desktop's wine prefix stays as the player set it.
add_test(NAME run_sh_xvfb COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_sh_xvfb.sh ${CMAKE_SOURCE_DIR}/run.sh ${CMAKE_BINARY_DIR}/wine)
set_tests_properties(run_sh_xvfb PROPERTIES TIMEOUT 900)
