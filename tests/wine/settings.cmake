# The settings sheet under wine (included by this folder's CMakeLists.txt once the wine
# tools are found); the probe that drives it is built by the case with the cross compiler.
find_program(DRAVIK_TOOL_mingw_gxx i686-w64-mingw32-g++)
if(DRAVIK_TOOL_mingw_gxx)
  add_test(NAME wine_settings COMMAND ${CMAKE_CURRENT_LIST_DIR}/settings.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine)
  set_tests_properties(wine_settings PROPERTIES TIMEOUT 600)
  # Several windows from one program folder: the first start's question, and the settings
  # each window keeps.
  add_test(NAME wine_settings_windows_first_run
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/settings_windows.sh first_run ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            ${CMAKE_SOURCE_DIR}/tests/play/config/defaults.ini)
  add_test(NAME wine_settings_windows
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/settings_windows.sh settings ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine)
  set_tests_properties(wine_settings_windows_first_run wine_settings_windows PROPERTIES TIMEOUT 900)
endif()
