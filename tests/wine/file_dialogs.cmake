# The recorders' and the save states' file dialogs under wine.
if(EXISTS "${DRAVIK_SHARED_DIR}/roms/mdtest.md")
  add_test(NAME wine_file_dialogs
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/file_dialogs.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            ${DRAVIK_SHARED_DIR}/roms/mdtest.md)
  set_tests_properties(wine_file_dialogs PROPERTIES TIMEOUT 600)
endif()
