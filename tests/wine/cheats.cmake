# The cheat dialogs driven through their control identifiers.
if(EXISTS "${DRAVIK_SHARED_DIR}/roms/mdtest.md" AND EXISTS "${DRAVIK_SHARED_DIR}/roms/smstest.sms")
  add_test(NAME wine_cheats
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/cheats.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine ${DRAVIK_SHARED_DIR}/roms/mdtest.md
            ${DRAVIK_SHARED_DIR}/roms/smstest.sms)
  set_tests_properties(wine_cheats PROPERTIES TIMEOUT 600)
endif()
