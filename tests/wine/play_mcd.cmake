# The Mega-CD under wine with the tests' stub BIOS and cartridge (built with the m68k tools).
if(TARGET mcd_test_roms)
  set(mcd_roms ${CMAKE_BINARY_DIR}/tests/mcd/roms)
  add_test(NAME wine_play_mcd
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/play_mcd.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            ${mcd_roms}/stub_bios.bin ${mcd_roms}/stub_cart.bin)
  set_tests_properties(wine_play_mcd PROPERTIES TIMEOUT 600)
endif()
