# GoogleTest for the Windows tree, built from the source Debian's googletest package puts in
# /usr/src/googletest (there is no MinGW build of it). Without the source the Windows tree builds no tests and says so.
set(DRAVIK_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source, for the Windows tree's tests")
if(NOT EXISTS "${DRAVIK_GTEST_SOURCE}/googletest/CMakeLists.txt")
  message(WARNING "No GoogleTest source in ${DRAVIK_GTEST_SOURCE} (apt-get install googletest): "
                  "the Windows tree builds no tests")
  return()
endif()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${DRAVIK_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's hook for the platform, before its own: a Notification without std::mutex, which
# the compiler's win32 thread model lacks.
target_include_directories(gtest BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/cmake/gtest_custom)
if(NOT TARGET GTest::gtest_main)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
# The tests that use zlib (libz-mingw-w64-dev) link it in, as the rest: no DLL beside them.
set(ZLIB_USE_STATIC_LIBS ON)

# The program's window, menus, dialogs and sound device are not in the core's libraries (only
# Dravik.exe has them): the tests take the native tree's stand-ins for them, as mdrun.exe does.
add_library(dravik_window_stand_ins STATIC
  ${CMAKE_SOURCE_DIR}/src/shell/commands_posix.cpp ${CMAKE_SOURCE_DIR}/src/shell/sys_posix.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/settings_posix.cpp ${CMAKE_SOURCE_DIR}/src/shell/input_devices_posix.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/sound_ring_posix.cpp ${CMAKE_SOURCE_DIR}/src/shell/cheat_dialog_posix.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/ram_cart_posix.cpp ${CMAKE_SOURCE_DIR}/tests/win32/program_stand_ins.cpp)
target_include_directories(dravik_window_stand_ins PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
target_compile_options(dravik_window_stand_ins PRIVATE ${DRAVIK_CXX_FLAGS})

# The test files the Windows build leaves out, each with its reason.
set(DRAVIK_WINDOWS_TEST_EXCLUDED
  # They run the native tree's tools (chipplay, qgv1-decode, mdrun) and ffmpeg through a POSIX
  # shell and read their wait status.
  tests/sound/chipplay_test.cpp
  tests/media/avi/avi_tools_test.cpp
  # The POSIX socket layer's own behaviour, through BSD socket headers; the WinSock layer is
  # the wine netplay case's.
  tests/net/net_socket_test.cpp
  # The disc cases of the native mdrun, run through a POSIX shell.
  tests/mcd/disc/mdrun_disc_test.cpp
  # The recorder's start as the native stand-in of its dialog plays it (AviNativeChosenPath);
  # the Windows build starts through the dialog itself.
  tests/media/avi/avi_command_test.cpp
)
# The tests of a program its Windows runs leave out (GoogleTest patterns), each with its reason:
# program, pattern, reason.
set(DRAVIK_WINDOWS_TEST_SKIPPED
  # A full disk is a file-size limit (setrlimit), which Windows has no way to set.
  test_common FileReplace.CommitThatCannotCompleteFailsAndKeepsWhatWasThere "needs a file-size limit"
  test_config Config.FailedSaveKeepsOldFile "needs a file-size limit"
  test_play SramFixture.FailedWriteKeepsTheOldFile "needs a file-size limit"
  test_play SramFixture.SaveThatFailsAtTheEndSaysSoAndKeepsWhatWasThere "needs a file-size limit"
  test_media *.AFullDisk* "needs a file-size limit"
  test_media MdState.SlotSaveGoesToTheGamesSlotFileAndReplacesIt "needs a file-size limit"
  test_avi Recorder.AFullDiskEndsTheRecordingAndSaysSo "needs a file-size limit"
  test_avi Recorder.AFailedFrameWriteEndsTheRecordingWithThatFrame "needs a file-size limit"
  test_avi Recorder.AFailedIndexWriteAtTheCloseIsReported "needs a file-size limit"
  # They run native programs through a POSIX shell: the native mdrun, sh-elf-objdump, the SSP
  # assembler script, lame, sox and ffprobe.
  test_sh2 Sh2Table.UndefinedWordsAgreeWithTheDisassembler "runs sh-elf-objdump"
  test_sh2_loop Sh2Table.UndefinedWordsAgreeWithTheDisassembler "runs sh-elf-objdump"
  test_md MachineCartridge.* "runs the native mdrun"
  test_md FmTimerCartridge.* "runs the native mdrun"
  test_md PicoCartridge.* "runs the native mdrun"
  test_md SvpCartridge.* "runs the native mdrun"
  test_md SspAssembler.* "runs the SSP assembler script"
  test_mcd McdBoot.* "runs the native mdrun"
  test_mcd Mp3Info.* "makes its files with lame"
  test_mcd DiscCue.MissingTrackFilesAreNamedFirst "makes its folders through the shell"
  test_media Recorders.* "runs mdrun, sox and ffprobe"
  test_sms SmsCartridges.* "runs the native mdrun"
  # The drive's SCSI path is the native stand-in's (cd_ioctl_posix.cpp); the Windows build asks
  # the real drive through ASPI and IOCTL.
  test_mcd DriveSource.* "drives the native stand-in of the drive"
  test_mcd CdDriveInsert.TableOfContentsAndHeaderFromTheDrive "drives the native stand-in of the drive"
)
function(dravik_windows_test_files out)
  set(kept "")
  foreach(f ${ARGN})
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${f}")
    if(NOT rel IN_LIST DRAVIK_WINDOWS_TEST_EXCLUDED)
      list(APPEND kept ${f})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# The patterns of `program` in a list of program, pattern, reason triples.
function(dravik_windows_test_patterns out program)
  set(found "")
  set(rest ${ARGN})
  while(rest)
    list(POP_FRONT rest name pattern reason)
    if(name STREQUAL program)
      list(APPEND found "${pattern}")
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Once every test program is declared: the list the native tree runs under wine, one line a
# program: its name and the GoogleTest filter of its run, split by "|". Every test of a
# program runs in one process, so each fixture sets what its tests read.
function(dravik_windows_test_list)
  get_property(programs GLOBAL PROPERTY DRAVIK_WINDOWS_TESTS)
  set(lines "")
  foreach(p ${programs})
    target_link_libraries(${p} PRIVATE dravik_window_stand_ins)
    # M_PI and the like, which glibc gives the native tree by default.
    target_compile_definitions(${p} PRIVATE _USE_MATH_DEFINES)
    dravik_windows_test_patterns(skipped ${p} ${DRAVIK_WINDOWS_TEST_SKIPPED})
    set(filter "")
    foreach(pattern ${skipped})
      string(APPEND filter ":${pattern}")
    endforeach()
    if(filter)
      string(SUBSTRING "${filter}" 1 -1 filter)
      set(filter "-${filter}")
    endif()
    string(APPEND lines "${p}|${filter}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/windows_tests.txt "${lines}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL dravik_windows_test_list)
