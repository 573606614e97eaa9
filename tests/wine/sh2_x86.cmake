# The Windows build's SH-2 interpreter, whose hottest routines are written by hand for
# 32-bit x86: its per-instruction harness under wine, and its mdrun.exe against the native
# mdrun on the 32X cartridges (built with the m68k and SH-2 tools).
if(TARGET mars_test_programs AND TARGET mars_bench_cart AND TARGET mdrun AND EXISTS "${DRAVIK_SHARED_DIR}/testdata/sh4")
  add_test(NAME wine_sh2_x86
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/sh2_x86.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            ${DRAVIK_SHARED_DIR}/testdata/sh4 $<TARGET_FILE:mdrun>
            ${CMAKE_BINARY_DIR}/bench/mars/busy/busy.32x ${CMAKE_BINARY_DIR}/bench/mars/poll/poll.32x
            ${CMAKE_BINARY_DIR}/tests/mars/programs/boot.32x)
  set_tests_properties(wine_sh2_x86 PROPERTIES TIMEOUT 900)
endif()
