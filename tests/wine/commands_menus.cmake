# The menus and every menu command of the running program (included by this folder's
# CMakeLists.txt once the wine tools are found); the probe is built by the case itself.
find_program(DRAVIK_TOOL_mingw_gxx i686-w64-mingw32-g++)
if(DRAVIK_TOOL_mingw_gxx)
  if(NOT EXISTS "${DRAVIK_SHARED_CART}")
    dravik_wine_missing(wine_commands_menus "the shared cartridge ${DRAVIK_SHARED_CART}")
  else()
    add_test(NAME wine_commands_menus
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/commands_menus.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine ${DRAVIK_SHARED_CART})
    set_tests_properties(wine_commands_menus PROPERTIES TIMEOUT 1800)
  endif()
endif()
