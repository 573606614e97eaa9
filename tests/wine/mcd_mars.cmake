# The Mega-CD with the 32X under wine: the tests' stub BIOS that starts the 32X (built with
# the m68k and SH-2 tools).
if(TARGET mcd_test_roms AND DRAVIK_SH2_TOOLS)
  add_test(NAME wine_mcd_mars
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/mcd_mars.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            ${CMAKE_BINARY_DIR}/tests/mcd/roms/stub_mars_bios.bin)
  set_tests_properties(wine_mcd_mars PROPERTIES TIMEOUT 600)
endif()
