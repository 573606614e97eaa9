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

# The YM2612 timer cartridge, run past the frame at which a stopped timer's time used to
# overflow; it needs no Z80 program.
if(TARGET test_md AND DRAVIK_M68K_TOOLS)
  set(out ${CMAKE_BINARY_DIR}/tests/md/roms)
  dravik_m68k_program(SOURCE ${CMAKE_SOURCE_DIR}/tests/md/roms/timer_test.s OUTPUT ${out}/timer_test.bin)
  add_custom_target(md_timer_rom DEPENDS ${out}/timer_test.bin)
  add_dependencies(test_md md_timer_rom mdrun)
  target_compile_definitions(test_md PRIVATE DRAVIK_TIMER_ROM="${out}/timer_test.bin"
    DRAVIK_TIMER_MDRUN="$<TARGET_FILE:mdrun>")
endif()

# The SVP and Pico test cartridges: SSP1601 code through our own assembler, wrapped in
# a 68000 program.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET test_md AND DRAVIK_M68K_TOOLS AND Python3_Interpreter_FOUND)
  set(out ${CMAKE_BINARY_DIR}/tests/md/roms)
  file(MAKE_DIRECTORY ${out})
  set(ssp_as ${CMAKE_SOURCE_DIR}/tools/ssp_as/ssp_as.py)
  add_custom_command(OUTPUT ${out}/svp_test_ssp.bin
    COMMAND ${Python3_EXECUTABLE} ${ssp_as} ${CMAKE_SOURCE_DIR}/tests/md/svp/svp_test.ssp -o ${out}/svp_test_ssp.bin
    DEPENDS ${ssp_as} ${CMAKE_SOURCE_DIR}/tests/md/svp/svp_test.ssp VERBATIM)
  # Every SSP1601 instruction form, run both ways by the dispatch test.
  add_custom_command(OUTPUT ${out}/svp_dispatch_ssp.bin
    COMMAND ${Python3_EXECUTABLE} ${ssp_as} ${CMAKE_SOURCE_DIR}/tests/md/svp/svp_dispatch.ssp -o ${out}/svp_dispatch_ssp.bin
    DEPENDS ${ssp_as} ${CMAKE_SOURCE_DIR}/tests/md/svp/svp_dispatch.ssp VERBATIM)
  dravik_m68k_program(SOURCE ${CMAKE_SOURCE_DIR}/tests/md/svp/svp_test.s OUTPUT ${out}/svp_test.bin
    INCLUDE ${out} DEPENDS ${out}/svp_test_ssp.bin)
  dravik_m68k_program(SOURCE ${CMAKE_SOURCE_DIR}/tests/md/pico/pico_test.s OUTPUT ${out}/pico_test.bin)
  add_custom_target(md_addon_roms DEPENDS ${out}/svp_test.bin ${out}/pico_test.bin ${out}/svp_dispatch_ssp.bin)
  add_dependencies(test_md md_addon_roms mdrun)
  target_compile_definitions(test_md PRIVATE DRAVIK_ADDON_ROMS="${out}" DRAVIK_ADDON_MDRUN="$<TARGET_FILE:mdrun>"
    DRAVIK_PYTHON="${Python3_EXECUTABLE}")
endif()
