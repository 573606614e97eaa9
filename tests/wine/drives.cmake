# Real-drive and MP3 paths through a probe: a test ASPI library, no CD-ROM drive, and an MP3
# made by lame decoded through wine's codec manager.
add_test(NAME wine_drives
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/drives.sh ${DRAVIK_EXE} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/wine)
set_tests_properties(wine_drives PROPERTIES TIMEOUT 600)
