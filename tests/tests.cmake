# Native test programs: name, the folders of tests/ they gather, the components they link.
dravik_test(common DIRS common DEPS common)
# The opener's look before its open goes through the test's own stat, which can hand the
# name to another file in between.
if(NOT DRAVIK_WINDOWS)
  target_link_options(test_common PRIVATE -Wl,--wrap=stat)
endif()
dravik_test(config DIRS play/config DEPS config common)
dravik_test(zip    DIRS common/zip DEPS zip common)
dravik_test(m68k   DIRS cpu/m68k DEPS m68k flat_maps common)
dravik_test(z80    DIRS cpu/z80 DEPS z80 flat_maps common)
# The interpreter's own test programs, assembled from tests/cpu/z80/programs into
# generated/z80 when z80asm is installed (the tests that need them skip otherwise).
find_program(DRAVIK_Z80ASM z80asm)
if(TARGET test_z80 AND DRAVIK_Z80ASM)
  file(GLOB programs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/cpu/z80/programs/*.asm")
  set(outputs "")
  foreach(src ${programs})
    get_filename_component(name ${src} NAME_WE)
    set(out ${CMAKE_BINARY_DIR}/generated/z80/${name}.bin)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/z80
      COMMAND ${DRAVIK_Z80ASM} -o ${out} ${src}
      DEPENDS ${src} VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(z80-test-programs DEPENDS ${outputs})
  add_dependencies(test_z80 z80-test-programs)
  target_compile_definitions(test_z80 PRIVATE DRAVIK_Z80_PROGRAMS="${CMAKE_BINARY_DIR}/generated/z80")
endif()
dravik_test(m68k_lockstep DIRS cpu/m68k_lockstep DEPS m68k_lockstep m68k flat_maps common)
if(TARGET test_m68k_lockstep AND DRAVIK_M68K_TOOLS AND NOT DRAVIK_WINDOWS)
  add_dependencies(test_m68k_lockstep m68k-test-programs)
endif()
dravik_test(sh2    DIRS cpu/sh2 DEPS sh2 common)
dravik_sh2_test_programs(test_sh2)
if(TARGET test_sh2)
  target_compile_definitions(test_sh2 PRIVATE DRAVIK_SH_OBJDUMP="${DRAVIK_SH_OBJDUMP}"
    DRAVIK_SH2_THREADED=$<BOOL:${DRAVIK_SH2_THREADED}>)
  # The SH-2 tests again over the dispatch form the tree does not build: the interpreter's
  # sources compiled in that form, linked ahead of the tree's own so that they answer for it.
  if(DRAVIK_SH2_THREADED)
    set(form loop)
    set(threaded 0)
  else()
    set(form threaded)
    set(threaded 1)
  endif()
  get_target_property(sources dravik_sh2 SOURCES)
  add_library(dravik_sh2_${form} STATIC ${sources})
  target_include_directories(dravik_sh2_${form} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(dravik_sh2_${form} PRIVATE ${DRAVIK_CXX_FLAGS} ${DRAVIK_HOT_FLAGS})
  target_compile_definitions(dravik_sh2_${form} PRIVATE DRAVIK_SH2_THREADED=${threaded})
  get_target_property(sources test_sh2 SOURCES)
  add_executable(test_sh2_${form} ${sources})
  target_include_directories(test_sh2_${form} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  get_target_property(definitions test_sh2 COMPILE_DEFINITIONS)
  list(FILTER definitions EXCLUDE REGEX "^DRAVIK_SH2_THREADED=")
  target_compile_definitions(test_sh2_${form} PRIVATE ${definitions} DRAVIK_SH2_THREADED=${threaded})
  set(libs dravik_sh2_${form})
  foreach(c ${DRAVIK_COMPONENTS})
    list(APPEND libs dravik_${c})
  endforeach()
  target_link_libraries(test_sh2_${form} PRIVATE -Wl,--start-group ${libs} -Wl,--end-group GTest::gtest_main)
  if(TARGET sh2-test-programs)
    add_dependencies(test_sh2_${form} sh2-test-programs)
  endif()
  if(DRAVIK_WINDOWS)
    set_property(GLOBAL APPEND PROPERTY DRAVIK_WINDOWS_TESTS test_sh2_${form})
  else()
    gtest_discover_tests(test_sh2_${form} TEST_PREFIX "${form}." DISCOVERY_TIMEOUT 60)
  endif()
endif()
dravik_test(vdp    DIRS md/vdp DEPS vdp m68k config common)
dravik_test(sound  DIRS sound DEPS sound config common)
dravik_test(video  DIRS video DEPS video vdp m68k zip config input mcd common)
dravik_test(md     DIRS md md/memmap md/io md/cart md/svp md/pico DEPS md shell video zip m68k z80 vdp sound input mcd config common)
include(${CMAKE_SOURCE_DIR}/tests/md/roms/roms.cmake OPTIONAL)
# The disc cases of these two name FIFOs, whose open waits for a writer: a watch comes as one,
# and should it not, the case ends at its bound rather than holding the run.
dravik_test(play   DIRS play/machine play/cart play/sram play/open DEPS play shell md video zip m68k z80 vdp sound input mcd sms config common
  TIMEOUT 600)
dravik_test(shell  DIRS shell/machine shell/pacing shell/ring shell/cart shell/sram shell/cmdline shell/input shell/commands shell/settings DEPS shell md video zip m68k z80 vdp sound input mcd sms config common)
include(${CMAKE_SOURCE_DIR}/tests/shell/cart/programs.cmake OPTIONAL)
dravik_test(mcd    DIRS mcd mcd/disc DEPS mcd md shell video zip m68k z80 vdp sound input config common
  TIMEOUT 600)
include(${CMAKE_SOURCE_DIR}/tests/mcd/roms/roms.cmake OPTIONAL)
dravik_test(media  DIRS media DEPS media shell md video zip m68k z80 vdp sound input config common)
include(${CMAKE_SOURCE_DIR}/tests/media/roms/roms.cmake OPTIONAL)
add_test(NAME mdrun_cheat COMMAND ${CMAKE_SOURCE_DIR}/tests/media/mdrun_cheat.sh $<TARGET_FILE:mdrun>
         ${DRAVIK_SHARED_DIR}/roms/mdtest.md ${DRAVIK_SHARED_DIR}/roms/smstest.sms)
add_test(NAME mdrun_state COMMAND ${CMAKE_SOURCE_DIR}/tests/media/mdrun_state.sh $<TARGET_FILE:mdrun>
         ${DRAVIK_SHARED_DIR}/roms/mdtest.md ${DRAVIK_SHARED_DIR}/roms/smstest.sms
         ${DRAVIK_SHARED_DIR}/roms/ggtest.gg ${DRAVIK_SHARED_DIR}/roms/sgtest.sg)
add_test(NAME mdrun_state_model COMMAND ${CMAKE_SOURCE_DIR}/tests/media/mdrun_state_model.sh $<TARGET_FILE:mdrun>
         ${DRAVIK_SHARED_DIR}/roms/ggtest.gg ${DRAVIK_SHARED_DIR}/roms/smstest.sms ${DRAVIK_SHARED_DIR}/roms/sgtest.sg)
# The machine, sound-log and resume test cartridges: the Z80 running its program, a YM2612
# timer, a DAC streamed through the latched data port, every frame ending inside a transfer.
if(TARGET md_test_roms AND TARGET media_test_roms)
  add_test(NAME mdrun_state_carts COMMAND ${CMAKE_SOURCE_DIR}/tests/media/mdrun_state.sh $<TARGET_FILE:mdrun>
           ${CMAKE_BINARY_DIR}/tests/md/roms/machine_test.bin ${CMAKE_BINARY_DIR}/tests/media/roms/sound_log.bin
           ${CMAKE_BINARY_DIR}/tests/media/roms/resume_dma.bin)
endif()
# The SVP and Pico cartridges of the machine tests, when their tools are there.
if(TARGET md_addon_roms)
  add_test(NAME mdrun_state_svp COMMAND ${CMAKE_SOURCE_DIR}/tests/media/mdrun_state.sh $<TARGET_FILE:mdrun>
           ${CMAKE_BINARY_DIR}/tests/md/roms/svp_test.bin ${CMAKE_BINARY_DIR}/tests/md/roms/pico_test.bin)
endif()
if(TARGET mcd_test_roms)
  add_test(NAME mdrun_state_mcd COMMAND ${CMAKE_SOURCE_DIR}/tests/media/mdrun_state.sh $<TARGET_FILE:mdrun>
           bios:${CMAKE_BINARY_DIR}/tests/mcd/roms/stub_bios.bin)
  if(DRAVIK_SH2_TOOLS)
    add_test(NAME mdrun_state_mcd_mars COMMAND ${CMAKE_SOURCE_DIR}/tests/media/mdrun_state.sh $<TARGET_FILE:mdrun>
             bios:${CMAKE_BINARY_DIR}/tests/mcd/roms/stub_mars_bios.bin)
  endif()
endif()
# Every include under src/ keeps the order of layers in src/layers.txt, and the check
# catches each kind of break in a small tree of its own.
add_test(NAME layers COMMAND ${CMAKE_COMMAND} -DCHECK=${CMAKE_SOURCE_DIR}/src -DTABLE=${CMAKE_SOURCE_DIR}/src/layers.txt
         -P ${CMAKE_SOURCE_DIR}/cmake/layers.cmake)
add_test(NAME layers_self_test COMMAND ${CMAKE_COMMAND} -DSELF_TEST=${CMAKE_BINARY_DIR}/layers_test
         -P ${CMAKE_SOURCE_DIR}/cmake/layers.cmake)
# The configure step's check for sources that belong to no component.
add_test(NAME orphan_sources COMMAND ${CMAKE_COMMAND} -DSELF_TEST=${CMAKE_BINARY_DIR}/orphan_sources_test
         -P ${CMAKE_SOURCE_DIR}/cmake/orphan_sources.cmake)
# The configure step's check that a program held below a folder (mdrun below the shell)
# links nothing of it.
add_test(NAME link_check_self_test COMMAND ${CMAKE_COMMAND} -DSELF_TEST=${CMAKE_BINARY_DIR}/link_check_test
         -P ${CMAKE_SOURCE_DIR}/cmake/link_check.cmake)
dravik_test(net    DIRS net DEPS net shell md video zip m68k z80 vdp sound input config common)
dravik_test(sms    DIRS sms DEPS sms md shell video zip m68k z80 vdp sound input config sys common)
include(${CMAKE_SOURCE_DIR}/tests/sms/roms/roms.cmake OPTIONAL)
dravik_test(avi    DIRS media/avi DEPS media shell md video zip m68k z80 vdp sound input config common)
dravik_test(mars   DIRS mars DEPS mars shell md video zip m68k z80 sh2 vdp sound input config common)
include(${CMAKE_SOURCE_DIR}/tests/mars/programs/mars_programs.cmake)
if(TARGET mars_test_programs)
  add_test(NAME mdrun_state_mars COMMAND ${CMAKE_SOURCE_DIR}/tests/media/mdrun_state.sh $<TARGET_FILE:mdrun>
           ${CMAKE_BINARY_DIR}/tests/mars/programs/boot.32x)
endif()
# The sector cache and its worker thread under ThreadSanitizer, with the track list and the
# MP3 scan the worker reads through, and the messages it hands to the main thread.
if(NOT DRAVIK_WINDOWS)
  add_executable(test_cd_tsan tests/mcd/disc/cache_worker_test.cpp tests/mcd/tsan/stand_ins.cpp
                 tests/mcd/tsan/worker_message_test.cpp
                 src/mcd/disc/cd_cache.cpp src/mcd/disc/cd_worker_posix.cpp src/mcd/disc/cd_messages.cpp
                 src/mcd/disc/cd_track_list.cpp src/mcd/disc/cd_cue_sheet.cpp src/mcd/disc/cd_bare_image.cpp src/mcd/disc/cd_toc.cpp src/mcd/disc/cd_folder_posix.cpp
                 src/mcd/disc/mp3_info.cpp src/mcd/disc/mp3_sector.cpp src/mcd/disc/mp3_acm_posix.cpp
                 src/common/strfmt.cpp src/common/file_open_posix.cpp)
  target_include_directories(test_cd_tsan PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(test_cd_tsan PRIVATE -fsanitize=thread -g -O1)
  target_link_options(test_cd_tsan PRIVATE -fsanitize=thread)
  target_link_libraries(test_cd_tsan PRIVATE GTest::gtest_main)
  add_test(NAME cd_cache_tsan COMMAND test_cd_tsan)
  set_tests_properties(cd_cache_tsan PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:exitcode=66")
endif()

# The machines alone: a program linked from the machines', the processors', the sound chips'
# and the bottom folders' libraries only, their archives named without the components'
# dependencies, so that a symbol any of them takes from the shell, the display, the
# recorders or netplay fails the link. It then powers on each machine with its program.
set(alone_libs md mcd mars sms vdp sound m68k m68k_lockstep z80 sh2 session zip common)
set(alone_archives "")
foreach(l ${alone_libs})
  list(APPEND alone_archives $<TARGET_FILE:dravik_${l}>)
endforeach()
add_executable(machines_alone ${CMAKE_SOURCE_DIR}/tests/alone/machines_alone.cpp)
target_include_directories(machines_alone PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
target_compile_options(machines_alone PRIVATE ${DRAVIK_CXX_FLAGS})
find_package(Threads REQUIRED)
target_link_libraries(machines_alone PRIVATE -Wl,--start-group ${alone_archives} -Wl,--end-group Threads::Threads)
if(DRAVIK_WINDOWS)
  target_link_libraries(machines_alone PRIVATE msacm32)  # the Mega-CD's MP3 tracks
endif()
foreach(l ${alone_libs})
  add_dependencies(machines_alone dravik_${l})
endforeach()
set(alone_runs md ${DRAVIK_SHARED_DIR}/roms/mdtest.md sms ${DRAVIK_SHARED_DIR}/roms/smstest.sms
    gg ${DRAVIK_SHARED_DIR}/roms/ggtest.gg sms ${DRAVIK_SHARED_DIR}/roms/sgtest.sg)
if(TARGET md_addon_roms)
  list(APPEND alone_runs svp ${CMAKE_BINARY_DIR}/tests/md/roms/svp_test.bin pico ${CMAKE_BINARY_DIR}/tests/md/roms/pico_test.bin)
  add_dependencies(machines_alone md_addon_roms)
endif()
if(TARGET mars_test_programs)
  list(APPEND alone_runs 32x ${CMAKE_BINARY_DIR}/tests/mars/programs/boot.32x)
  add_dependencies(machines_alone mars_test_programs)
endif()
if(TARGET mcd_test_roms)
  list(APPEND alone_runs mcd ${CMAKE_BINARY_DIR}/tests/mcd/roms/stub_bios.bin)
  add_dependencies(machines_alone mcd_test_roms)
endif()
add_test(NAME machines_alone COMMAND machines_alone ${alone_runs})
