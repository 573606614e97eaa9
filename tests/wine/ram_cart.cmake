# The RAM-cartridge dialogs on the Mega-CD with the tests' stub BIOS, through their control ids.
if(TARGET mcd_test_roms)
  add_test(NAME wine_ram_cart
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/ram_cart.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            ${CMAKE_BINARY_DIR}/tests/mcd/roms/stub_bios.bin)
  set_tests_properties(wine_ram_cart PROPERTIES TIMEOUT 600)
endif()
