# Three programs in one netplay session, through the dialogs.
if(EXISTS "${DRAVIK_SHARED_DIR}/roms/mdtest.md" AND TARGET osd-text)
  add_test(NAME wine_netplay
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/netplay.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine ${DRAVIK_SHARED_DIR}/roms/mdtest.md
            $<TARGET_FILE:osd-text>)
  set_tests_properties(wine_netplay PROPERTIES TIMEOUT 1200)
endif()
