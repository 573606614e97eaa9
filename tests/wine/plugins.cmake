# Render plug-ins under wine (included by this folder's CMakeLists.txt once the wine tools
# are found): the test plug-in is built by the case itself with the Windows cross compiler.
find_program(DRAVIK_TOOL_mingw_gxx i686-w64-mingw32-g++)
if(DRAVIK_TOOL_mingw_gxx AND EXISTS "${DRAVIK_SHARED_DIR}/roms/mdtest.md")
  add_test(NAME wine_plugins
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/plugins.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine ${DRAVIK_SHARED_DIR}/roms/mdtest.md)
  set_tests_properties(wine_plugins PROPERTIES TIMEOUT 600)
endif()
