# dravik_check_orphans(<source folder> <owned files...>): fails loudly, naming them, when a
# source file under the folder (.cpp .cc .c .rc) is none of the owned files: a component's
# patterns that miss a file would otherwise leave it silently unbuilt.
function(dravik_check_orphans src)
  set(depends "")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(depends CONFIGURE_DEPENDS)
  endif()
  file(GLOB_RECURSE all ${depends} LIST_DIRECTORIES false
    "${src}/*.cpp" "${src}/*.cc" "${src}/*.c" "${src}/*.rc")
  if(ARGN)
    list(REMOVE_ITEM all ${ARGN})
  endif()
  if(all)
    set(orphans "")
    foreach(f ${all})
      file(RELATIVE_PATH f "${src}/.." "${f}")
      string(APPEND orphans "\n  ${f}")
    endforeach()
    message(FATAL_ERROR "Sources that belong to no component (add them to src/components.cmake):${orphans}")
  endif()
endfunction()

# As a test: cmake -DCHECK=<folder> [-DOWNED=<files>] -P orphan_sources.cmake runs the check
# alone; -DSELF_TEST=<scratch folder> makes a small tree and expects the check to pass with
# every file owned and to fail, naming the file, with one left out.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(DEFINED CHECK)
    dravik_check_orphans("${CHECK}" ${OWNED})
  elseif(DEFINED SELF_TEST)
    file(REMOVE_RECURSE "${SELF_TEST}")
    set(tree "${SELF_TEST}/src")
    file(WRITE "${tree}/a/one.cpp" "")
    file(WRITE "${tree}/a/b/two.cpp" "")
    file(WRITE "${tree}/r/three.rc" "")
    file(WRITE "${tree}/a/notes.h" "")
    set(all "${tree}/a/one.cpp;${tree}/a/b/two.cpp;${tree}/r/three.rc")
    execute_process(COMMAND ${CMAKE_COMMAND} -DCHECK=${tree} "-DOWNED=${all}" -P ${CMAKE_CURRENT_LIST_FILE}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "orphan check failed on a tree whose files are all owned:\n${out}")
    endif()
    list(REMOVE_ITEM all "${tree}/a/b/two.cpp")
    execute_process(COMMAND ${CMAKE_COMMAND} -DCHECK=${tree} "-DOWNED=${all}" -P ${CMAKE_CURRENT_LIST_FILE}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(rc EQUAL 0 OR NOT out MATCHES "src/a/b/two.cpp")
      message(FATAL_ERROR "orphan check let an unowned source through:\n${out}")
    endif()
    file(REMOVE_RECURSE "${SELF_TEST}")
  else()
    message(FATAL_ERROR "orphan_sources.cmake: give CHECK or SELF_TEST")
  endif()
endif()
