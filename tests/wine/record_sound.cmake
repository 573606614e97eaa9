# The sound recorders under wine against the frames the machine ran: a frame-counter
# cartridge assembled here when the 68000 tools exist.
if(DRAVIK_M68K_TOOLS)
  set(record_out ${CMAKE_BINARY_DIR}/tests/wine)
  dravik_m68k_program(SOURCE ${CMAKE_CURRENT_LIST_DIR}/record_frames.s OUTPUT ${record_out}/record_frames.bin)
  add_custom_target(wine_record_frames_cartridge ALL DEPENDS ${record_out}/record_frames.bin)
  add_test(NAME wine_record_sound
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/record_sound.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            ${record_out}/record_frames.bin)
  set_tests_properties(wine_record_sound PROPERTIES TIMEOUT 900)
endif()
