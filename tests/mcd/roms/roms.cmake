# The Mega-CD test images assembled at build time: the boot program packaged as a stub
# BIOS and as a cartridge, each carrying the reporting sub-CPU program.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET test_mcd AND DRAVIK_M68K_TOOLS AND Python3_Interpreter_FOUND)
  set(src ${CMAKE_SOURCE_DIR}/tests/mcd/roms)
  set(out ${CMAKE_BINARY_DIR}/tests/mcd/roms)
  file(MAKE_DIRECTORY ${out})
  dravik_m68k_program(SOURCE ${src}/mcd_boot.s OUTPUT ${out}/mcd_boot.bin)
  dravik_m68k_program(SOURCE ${src}/sub_report.s OUTPUT ${out}/sub_report.bin)
  foreach(kind bios cart)
    add_custom_command(OUTPUT ${out}/stub_${kind}.bin
      COMMAND ${Python3_EXECUTABLE} ${src}/make_image.py --kind ${kind} ${out}/mcd_boot.bin
        ${out}/sub_report.bin ${out}/stub_${kind}.bin
      DEPENDS ${src}/make_image.py ${out}/mcd_boot.bin ${out}/sub_report.bin VERBATIM)
  endforeach()
  # The same boot program with the sub program that reads a disc sector.
  dravik_m68k_program(SOURCE ${src}/sub_disc.s OUTPUT ${out}/sub_disc.bin)
  add_custom_command(OUTPUT ${out}/stub_disc_bios.bin
    COMMAND ${Python3_EXECUTABLE} ${src}/make_image.py --kind bios ${out}/mcd_boot.bin
      ${out}/sub_disc.bin ${out}/stub_disc_bios.bin
    DEPENDS ${src}/make_image.py ${out}/mcd_boot.bin ${out}/sub_disc.bin VERBATIM)
  set(roms ${out}/stub_bios.bin ${out}/stub_cart.bin ${out}/stub_disc_bios.bin)
  # With the 32X plugged in: a stub BIOS that starts it and hands the SH-2s their program.
  if(DRAVIK_SH2_TOOLS)
    dravik_sh2_program(SOURCE ${src}/mars_sh2.s OUTPUT ${out}/mars_sh2.bin ORIGIN 0x06000000)
    dravik_m68k_program(SOURCE ${src}/mcd_mars.s OUTPUT ${out}/stub_mars_bios.bin INCLUDE ${out}
      DEPENDS ${out}/mars_sh2.bin)
    list(APPEND roms ${out}/stub_mars_bios.bin)
    target_compile_definitions(test_mcd PRIVATE DRAVIK_MCD_MARS_BIOS="${out}/stub_mars_bios.bin")
  endif()
  add_custom_target(mcd_test_roms DEPENDS ${roms})
  add_dependencies(test_mcd mcd_test_roms mdrun)
  target_compile_definitions(test_mcd PRIVATE DRAVIK_MCD_TEST_ROMS="${out}" DRAVIK_MDRUN="$<TARGET_FILE:mdrun>")
endif()
