# The portable components of the core, each a static library. A component lists the
# components whose globals or functions it uses, all of them below it: the libraries form no
# cycle. What a lower one reaches above it goes through a link that the shell binds
# (shell/links.h).
dravik_component(common  PATTERNS common/*.cpp)
# What the machines and every layer above them read of the running program: the session
# state, the settings the machines read, the pads.
dravik_component(session PATTERNS session/*.cpp DEPS common)
# The shell's own main-loop state, and the native stand-ins of the window's refreshes.
dravik_component(sys     PATTERNS shell/sys*.cpp DEPS common session)
# The settings file, Dravik.ini: its key table, defaults, reader and writer.
dravik_component(config  PATTERNS play/config*.cpp DEPS common session video media net)
dravik_component(zip     PATTERNS common/zip/*.cpp DEPS common)
dravik_component(input   PATTERNS shell/input*.cpp shell/pad_map*.cpp DEPS common session config)
dravik_component(m68k    PATTERNS cpu/m68k/*.cpp DEPS common)
dravik_component(z80     PATTERNS cpu/z80/*.cpp DEPS common)
# The call-return form of the 68000 and the lock-step run of the Mega-CD's two 68000s.
dravik_component(m68k_lockstep PATTERNS cpu/m68k_lockstep/*.cpp DEPS common m68k)
dravik_component(sh2     PATTERNS cpu/sh2/*.cpp DEPS common)
target_compile_definitions(dravik_sh2 PRIVATE DRAVIK_SH2_THREADED=$<BOOL:${DRAVIK_SH2_THREADED}>)
# Cache-line starts (DRAVIK_HOT_FLAGS) for the interpreters, the SSP1601's dispatch, and the
# line renderers, picture conversions and sound chips' sample loops that every frame runs
# through: without them the Pico's busy run, bound by the renderer, lost some 5%.
foreach(c m68k z80 m68k_lockstep sh2)
  target_compile_options(dravik_${c} PRIVATE ${DRAVIK_HOT_FLAGS})
endforeach()
set(hot md/svp/svp_run.cpp md/vdp/vdp_render.cpp sms/sms_render.cpp sms/sms_tms.cpp video/convert.cpp
  video/convert_32x.cpp md/pico/pico_adpcm.cpp sound/psg.cpp sound/ym2612_render.cpp sound/ym2413_render.cpp)
list(TRANSFORM hot PREPEND ${CMAKE_SOURCE_DIR}/src/)
set_source_files_properties(${hot} PROPERTIES COMPILE_OPTIONS "${DRAVIK_HOT_FLAGS}")
dravik_component(vdp     PATTERNS md/vdp/*.cpp DEPS common m68k)
dravik_component(sound   PATTERNS sound/*.cpp DEPS common session)
dravik_component(video   PATTERNS video/*.cpp DEPS common session zip vdp sound sms mars mcd)
# The Master System family: its VDP, memory map, ports, EEPROM and set-up.
dravik_component(sms     PATTERNS sms/*.cpp DEPS common session zip z80 vdp sound md)
# The 32X: its memory maps, registers, frame and start-up around the two SH-2s.
dravik_component(mars    PATTERNS mars/*.cpp DEPS common session m68k z80 sh2 vdp sound md)
# Recorders, pictures, cheats and states: the VGM log, WAV, AVI, screenshots, cheat codes.
dravik_component(media   PATTERNS media/*.cpp DEPS common session m68k z80 sh2 vdp sound md sms mars mcd video)
# Netplay: the session over the platform's sockets.
dravik_component(net     PATTERNS net/*.cpp DEPS common session md video)
if(DRAVIK_WINDOWS)
  target_link_libraries(dravik_net PUBLIC ws2_32)
endif()
dravik_component(md      PATTERNS md/*.cpp md/memmap/*.cpp md/io/*.cpp md/cart/*.cpp md/svp/*.cpp md/pico/*.cpp DEPS common session m68k z80 vdp sound)
# The Mega-CD: both 68000 maps, gate array, Word RAM, graphics ASIC, frame and start-up.
dravik_component(mcd     PATTERNS mcd/*.cpp mcd/disc/*.cpp DEPS common session m68k m68k_lockstep z80 vdp sound md mars)
if(DRAVIK_WINDOWS)
  target_link_libraries(dravik_mcd PUBLIC msacm32)
endif()
# What a player opens and runs: the machine selected, powered on, reset and run, a cartridge
# or a disc opened by its kind, their battery RAM's files, and the links these answer
# without the shell.
dravik_component(play    PATTERNS play/machine*.cpp play/cart_load*.cpp play/open_file*.cpp play/sram_files*.cpp
  play/disc_insert*.cpp play/play_links*.cpp DEPS common session config zip video md mcd mars sms sound net)
dravik_component(shell   PATTERNS shell/links*.cpp shell/main_loop*.cpp shell/alt_key*.cpp shell/key_repeat*.cpp shell/pacing*.cpp shell/sound_ring*.cpp shell/startup*.cpp shell/file_dialog*.cpp shell/cmdline*.cpp
  shell/commands*.cpp shell/menu_checks*.cpp shell/window_geometry*.cpp shell/history*.cpp shell/title*.cpp
  shell/modal*.cpp shell/settings*.cpp shell/cheat_dialog*.cpp shell/ram_cart*.cpp DEPS common sys config play zip input video md mcd sound net sms media)
