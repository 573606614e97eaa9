# Test cartridges assembled at build time; the page fill is done by the tests.
find_program(DRAVIK_Z80ASM z80asm)
if(TARGET test_sms AND DRAVIK_Z80ASM)
  set(src ${CMAKE_SOURCE_DIR}/tests/sms/roms)
  set(out ${CMAKE_BINARY_DIR}/tests/sms/roms)
  file(MAKE_DIRECTORY ${out})
  set(bins "")
  foreach(name irq_timing mapper_ram frame_flag)
    add_custom_command(OUTPUT ${out}/${name}.bin
      COMMAND ${DRAVIK_Z80ASM} -o ${out}/${name}.bin ${src}/${name}.asm
      DEPENDS ${src}/${name}.asm VERBATIM)
    list(APPEND bins ${out}/${name}.bin)
  endforeach()
  add_custom_target(sms_test_roms DEPENDS ${bins})
  add_dependencies(test_sms sms_test_roms mdrun)
  target_compile_definitions(test_sms PRIVATE DRAVIK_SMS_TEST_ROMS="${out}" DRAVIK_MDRUN="$<TARGET_FILE:mdrun>")
endif()
