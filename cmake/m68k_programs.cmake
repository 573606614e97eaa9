# 68000 programs assembled at build time with Debian's cross binutils (tests and tools).
# DRAVIK_M68K_TOOLS is true when the assembler, linker and objcopy are all installed.
find_program(DRAVIK_M68K_AS m68k-linux-gnu-as)
find_program(DRAVIK_M68K_LD m68k-linux-gnu-ld)
find_program(DRAVIK_M68K_OBJCOPY m68k-linux-gnu-objcopy)
if(DRAVIK_M68K_AS AND DRAVIK_M68K_LD AND DRAVIK_M68K_OBJCOPY)
  set(DRAVIK_M68K_TOOLS ON)
else()
  set(DRAVIK_M68K_TOOLS OFF)
endif()

# Assembles SOURCE into the flat binary OUTPUT, linked at ORIGIN (default 0, a cartridge)
# with entry ENTRY (default 0); INCLUDE adds an assembler include folder, DEPENDS more inputs.
function(dravik_m68k_program)
  cmake_parse_arguments(P "" "SOURCE;OUTPUT;ORIGIN;ENTRY;INCLUDE" "DEPENDS" ${ARGN})
  if(NOT P_ORIGIN)
    set(P_ORIGIN 0)
  endif()
  if(NOT P_ENTRY)
    set(P_ENTRY 0)
  endif()
  set(include_args "")
  if(P_INCLUDE)
    set(include_args -I ${P_INCLUDE})
  endif()
  get_filename_component(out_dir ${P_OUTPUT} DIRECTORY)
  get_filename_component(name ${P_OUTPUT} NAME_WE)
  add_custom_command(OUTPUT ${P_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${DRAVIK_M68K_AS} -m68000 ${include_args} -o ${out_dir}/${name}.o ${P_SOURCE}
    COMMAND ${DRAVIK_M68K_LD} -Ttext=${P_ORIGIN} -e ${P_ENTRY} -o ${out_dir}/${name}.elf ${out_dir}/${name}.o
    COMMAND ${DRAVIK_M68K_OBJCOPY} -O binary ${out_dir}/${name}.elf ${P_OUTPUT}
    DEPENDS ${P_SOURCE} ${P_DEPENDS} VERBATIM)
endfunction()
