# libFuzzer targets: built with clang (address and undefined-behaviour sanitizers) from the
# sources named, and run briefly as a test over a corpus of their own plus the seed folders.
# Native only; without clang the target is left out with a note.
#   dravik_fuzz_target(NAME fuzz_x WHAT "text" SOURCES ... [INCLUDES dirs] [DEPENDS files]
#                      [OUTPUTS seeds the target makes] [SEEDS folders] [SECONDS n])
find_program(DRAVIK_CLANGXX NAMES clang++-14 clang++)
function(dravik_fuzz_target)
  cmake_parse_arguments(F "" "NAME;WHAT;SECONDS" "SOURCES;INCLUDES;DEPENDS;OUTPUTS;SEEDS" ${ARGN})
  if(DRAVIK_WINDOWS)
    return()
  endif()
  if(NOT DRAVIK_CLANGXX)
    message(STATUS "clang++ not found: the ${F_WHAT} fuzz target is not built")
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 10)
  endif()
  set(exe ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME})
  set(includes -I${CMAKE_SOURCE_DIR}/src -I${CMAKE_BINARY_DIR}/generated)
  foreach(dir ${F_INCLUDES})
    list(APPEND includes -I${dir})
  endforeach()
  add_custom_command(
    OUTPUT ${exe}
    COMMAND ${DRAVIK_CLANGXX} -std=c++20 -O1 -g -fno-exceptions -fno-rtti
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            ${includes} ${F_SOURCES} -o ${exe}
    DEPENDS ${F_SOURCES} ${F_DEPENDS}
    COMMENT "Building the ${F_WHAT} fuzz target with clang"
    VERBATIM)
  add_custom_target(${F_NAME} ALL DEPENDS ${exe} ${F_OUTPUTS})
  # The run's findings go to a corpus of its own, so the seeds stay as they are.
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${F_NAME} COMMAND ${exe} -max_total_time=${F_SECONDS} -rss_limit_mb=2048 -timeout=10
           -print_final_stats=1 ${corpus} ${F_SEEDS})
  set_tests_properties(${F_NAME} PROPERTIES TIMEOUT 120)
endfunction()
