# Test cartridges assembled at build time; the machine tests run them through mdrun.
find_program(DRAVIK_M68K_AS m68k-linux-gnu-as)
find_program(DRAVIK_M68K_LD m68k-linux-gnu-ld)
find_program(DRAVIK_M68K_OBJCOPY m68k-linux-gnu-objcopy)
find_program(DRAVIK_Z80ASM z80asm)
if(TARGET test_md AND DRAVIK_M68K_AS AND DRAVIK_M68K_LD AND DRAVIK_M68K_OBJCOPY AND DRAVIK_Z80ASM)
  set(src ${CMAKE_SOURCE_DIR}/tests/md/roms)
  set(out ${CMAKE_BINARY_DIR}/tests/md/roms)
  file(MAKE_DIRECTORY ${out})
  add_custom_command(OUTPUT ${out}/sound_z80.bin
    COMMAND ${DRAVIK_Z80ASM} -o ${out}/sound_z80.bin ${src}/sound_z80.asm
    DEPENDS ${src}/sound_z80.asm VERBATIM)
  add_custom_command(OUTPUT ${out}/machine_test.bin
    COMMAND ${DRAVIK_M68K_AS} -m68000 -I ${out} -o ${out}/machine_test.o ${src}/machine_test.s
    COMMAND ${DRAVIK_M68K_LD} -Ttext=0 -e 0 -o ${out}/machine_test.elf ${out}/machine_test.o
    COMMAND ${DRAVIK_M68K_OBJCOPY} -O binary ${out}/machine_test.elf ${out}/machine_test.bin
    DEPENDS ${src}/machine_test.s ${out}/sound_z80.bin VERBATIM)
  add_custom_target(md_test_roms DEPENDS ${out}/machine_test.bin)
  add_dependencies(test_md md_test_roms mdrun)
  target_compile_definitions(test_md PRIVATE DRAVIK_MD_TEST_ROMS="${out}" DRAVIK_MDRUN="$<TARGET_FILE:mdrun>")
endif()
