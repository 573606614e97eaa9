# An AVI recording made by the program under wine, read back by the project's decoder.
if(TARGET qgv1-decode AND EXISTS "${DRAVIK_SHARED_DIR}/roms/mdtest.md")
  add_test(NAME wine_record_avi
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/record_avi.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            $<TARGET_FILE:qgv1-decode> ${DRAVIK_SHARED_DIR}/roms/mdtest.md)
  set_tests_properties(wine_record_avi PROPERTIES TIMEOUT 600)
endif()
