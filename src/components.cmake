# The portable components of the core, each a static library. A component lists the
# components whose globals or functions it uses (cycles are allowed between static libraries).
dravik_component(common  PATTERNS common/*.cpp)
dravik_component(config  PATTERNS shell/config*.cpp DEPS common)
dravik_component(zip     PATTERNS shell/zip*.cpp shell/inflate*.cpp shell/builtin*.cpp DEPS common)
dravik_component(input   PATTERNS shell/input*.cpp DEPS common config)
dravik_component(m68k    PATTERNS cpu/m68k/*.cpp DEPS common)
dravik_component(z80     PATTERNS cpu/z80/*.cpp DEPS common)
dravik_component(vdp     PATTERNS md/vdp/*.cpp DEPS common config m68k)
dravik_component(sound   PATTERNS sound/*.cpp DEPS common config)
dravik_component(video   PATTERNS video/*.cpp DEPS common config zip vdp)
dravik_component(addons  PATTERNS sms/*.cpp mcd/*.cpp mars/*.cpp media/*.cpp net/*.cpp DEPS common)
dravik_component(md      PATTERNS md/*.cpp md/memmap/*.cpp md/io/*.cpp md/cart/*.cpp DEPS common config input m68k z80 vdp sound addons)
dravik_component(shell   PATTERNS shell/machine*.cpp shell/main_loop*.cpp shell/pacing*.cpp shell/sound_ring*.cpp shell/startup*.cpp shell/sys*.cpp DEPS common config zip input video md sound addons)
