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
  add_custom_target(mcd_test_roms DEPENDS ${out}/stub_bios.bin ${out}/stub_cart.bin)
  add_dependencies(test_mcd mcd_test_roms mdrun)
  target_compile_definitions(test_mcd PRIVATE DRAVIK_MCD_TEST_ROMS="${out}" DRAVIK_MDRUN="$<TARGET_FILE:mdrun>")
endif()
