# The pad tests' own program, assembled at build time (the test skips without z80asm).
find_program(DRAVIK_Z80ASM z80asm)
if(TARGET test_shell AND DRAVIK_Z80ASM)
  set(out ${CMAKE_BINARY_DIR}/tests/shell/cart)
  file(MAKE_DIRECTORY ${out})
  add_custom_command(OUTPUT ${out}/pause_count.sms
    COMMAND ${DRAVIK_Z80ASM} -o ${out}/pause_count.sms ${CMAKE_CURRENT_LIST_DIR}/pause_count.asm
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/pause_count.asm VERBATIM)
  add_custom_target(shell_test_programs DEPENDS ${out}/pause_count.sms)
  add_dependencies(test_shell shell_test_programs)
  target_compile_definitions(test_shell PRIVATE DRAVIK_SHELL_TEST_PROGRAMS="${out}")
endif()
