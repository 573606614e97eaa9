# The 32X test cartridge: SH-2 code assembled and linked for SDRAM, included by the
# 68000 side, which carries the header the built-in boot code loads it by.
if(TARGET test_mars AND DRAVIK_M68K_TOOLS AND DRAVIK_SH2_TOOLS)
  set(src ${CMAKE_SOURCE_DIR}/tests/mars/programs)
  set(out ${CMAKE_BINARY_DIR}/tests/mars/programs)
  dravik_sh2_program(SOURCE ${src}/boot_sh2.s OUTPUT ${out}/boot_sh2.bin ORIGIN 0x06000000)
  dravik_m68k_program(SOURCE ${src}/boot_m68k.s OUTPUT ${out}/boot.32x INCLUDE ${out} DEPENDS ${out}/boot_sh2.bin)
  # SH-2 code on its own, loaded straight into SDRAM by the tests.
  dravik_sh2_program(SOURCE ${src}/self_modify.s OUTPUT ${out}/self_modify.bin ORIGIN 0x06000000)
  dravik_sh2_program(SOURCE ${src}/dreq_irq.s OUTPUT ${out}/dreq_irq.bin ORIGIN 0x06000000)
  dravik_sh2_program(SOURCE ${src}/wait_loops.s OUTPUT ${out}/wait_loops.bin ORIGIN 0x06000000)
  dravik_sh2_program(SOURCE ${src}/frame_buffer.s OUTPUT ${out}/frame_buffer.bin ORIGIN 0x06000000)
  add_custom_target(mars_test_programs DEPENDS ${out}/boot.32x ${out}/self_modify.bin ${out}/dreq_irq.bin
    ${out}/wait_loops.bin ${out}/frame_buffer.bin)
  add_dependencies(test_mars mars_test_programs mdrun)
  target_compile_definitions(test_mars PRIVATE DRAVIK_MARS_PROGRAMS="${out}" DRAVIK_MDRUN="$<TARGET_FILE:mdrun>")
endif()
