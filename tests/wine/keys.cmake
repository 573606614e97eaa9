# The shortcut keys as a player presses them, on both displays (included by this folder's
# CMakeLists.txt once the wine tools are found); the probe is built by the case itself.
find_program(DRAVIK_TOOL_mingw_gxx i686-w64-mingw32-g++)
if(DRAVIK_TOOL_mingw_gxx)
  if(NOT EXISTS "${DRAVIK_SHARED_CART}")
    dravik_wine_missing(wine_keys "the shared cartridge ${DRAVIK_SHARED_CART}")
  elseif(NOT TARGET osd-text)
    dravik_wine_missing(wine_keys "the message tool osd-text")
  else()
    add_test(NAME wine_keys COMMAND ${CMAKE_CURRENT_LIST_DIR}/keys.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine ${DRAVIK_SHARED_CART}
             $<TARGET_FILE:osd-text>)
    set_tests_properties(wine_keys PROPERTIES TIMEOUT 1200)
  endif()
endif()
