# SH-2 programs assembled at build time with Debian's binutils-sh-elf (tests and benchmarks).
# DRAVIK_SH2_TOOLS is true when the assembler, linker and objcopy are all installed;
# DRAVIK_SH_OBJDUMP names the disassembler the opcode-table test holds the table against.
find_program(DRAVIK_SH_AS sh-elf-as)
find_program(DRAVIK_SH_LD sh-elf-ld)
find_program(DRAVIK_SH_OBJCOPY sh-elf-objcopy)
find_program(DRAVIK_SH_OBJDUMP sh-elf-objdump)
if(DRAVIK_SH_AS AND DRAVIK_SH_LD AND DRAVIK_SH_OBJCOPY)
  set(DRAVIK_SH2_TOOLS ON)
else()
  set(DRAVIK_SH2_TOOLS OFF)
endif()

# Assembles SOURCE (SH-2, big-endian) into the flat binary OUTPUT linked at ORIGIN.
function(dravik_sh2_program)
  cmake_parse_arguments(P "" "SOURCE;OUTPUT;ORIGIN" "DEPENDS" ${ARGN})
  if(NOT P_ORIGIN)
    set(P_ORIGIN 0)
  endif()
  get_filename_component(out_dir ${P_OUTPUT} DIRECTORY)
  get_filename_component(name ${P_OUTPUT} NAME_WE)
  add_custom_command(OUTPUT ${P_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${DRAVIK_SH_AS} -isa=sh2 -big -o ${out_dir}/${name}.o ${P_SOURCE}
    COMMAND ${DRAVIK_SH_LD} -EB -Ttext=${P_ORIGIN} -e _start -o ${out_dir}/${name}.elf ${out_dir}/${name}.o
    COMMAND ${DRAVIK_SH_OBJCOPY} -O binary ${out_dir}/${name}.elf ${P_OUTPUT}
    DEPENDS ${P_SOURCE} ${P_DEPENDS} VERBATIM)
endfunction()

# Assembles every tests/cpu/sh2/programs/*.s into generated/sh2/NAME.bin, linked at
# 0x06000000 (SDRAM), and makes TARGET depend on them.
function(dravik_sh2_test_programs target)
  if(NOT DRAVIK_SH2_TOOLS OR NOT TARGET ${target})
    return()
  endif()
  file(GLOB programs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/cpu/sh2/programs/*.s")
  set(outputs "")
  foreach(src ${programs})
    get_filename_component(name ${src} NAME_WE)
    set(out ${CMAKE_BINARY_DIR}/generated/sh2/${name}.bin)
    dravik_sh2_program(SOURCE ${src} OUTPUT ${out} ORIGIN 0x06000000)
    list(APPEND outputs ${out})
  endforeach()
  if(NOT TARGET sh2-test-programs)
    add_custom_target(sh2-test-programs DEPENDS ${outputs})
  endif()
  add_dependencies(${target} sh2-test-programs)
endfunction()
