# ./run.sh on a machine without a display says that one is needed and fails.
add_test(NAME run_sh_without_display COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_sh_without_display.sh ${CMAKE_SOURCE_DIR}/run.sh)
