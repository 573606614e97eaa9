# Test cartridges assembled at build time; the machine tests run them through mdrun.
find_program(DRAVIK_Z80ASM z80asm)
if(TARGET test_md AND DRAVIK_M68K_TOOLS AND DRAVIK_Z80ASM)
  set(src ${CMAKE_SOURCE_DIR}/tests/md/roms)
  set(out ${CMAKE_BINARY_DIR}/tests/md/roms)
  file(MAKE_DIRECTORY ${out})
  add_custom_command(OUTPUT ${out}/sound_z80.bin
    COMMAND ${DRAVIK_Z80ASM} -o ${out}/sound_z80.bin ${src}/sound_z80.asm
    DEPENDS ${src}/sound_z80.asm VERBATIM)
  dravik_m68k_program(SOURCE ${src}/machine_test.s OUTPUT ${out}/machine_test.bin INCLUDE ${out}
    DEPENDS ${out}/sound_z80.bin)
  add_custom_target(md_test_roms DEPENDS ${out}/machine_test.bin)
  add_dependencies(test_md md_test_roms mdrun)
  target_compile_definitions(test_md PRIVATE DRAVIK_MD_TEST_ROMS="${out}" DRAVIK_MDRUN="$<TARGET_FILE:mdrun>")
endif()
