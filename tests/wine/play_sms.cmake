# Playing Master System and Game Gear games under wine against the headless runner.
if(TARGET mdrun AND EXISTS "${DRAVIK_SHARED_DIR}/roms/smstest.sms" AND EXISTS "${DRAVIK_SHARED_DIR}/roms/ggtest.gg")
  add_test(NAME wine_play_sms
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_sms.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            $<TARGET_FILE:mdrun> ${DRAVIK_SHARED_DIR}/roms/smstest.sms ${DRAVIK_SHARED_DIR}/roms/ggtest.gg)
  set_tests_properties(wine_play_sms PROPERTIES TIMEOUT 900)
endif()
