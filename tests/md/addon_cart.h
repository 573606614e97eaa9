// Runs a test cartridge of the add-ons (SVP, Pico) through mdrun and reads back
// the work RAM it leaves.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/types.h"

struct AddonRam {
    std::vector<u8> ram;  // 64 KB work RAM, then 8 KB Z80 RAM
    u32 l(u32 o) const { return ReadBe32(&ram[o]); }
    u16 w(u32 o) const { return ReadBe16(&ram[o]); }
    u8 b(u32 o) const { return ram[o]; }
};

inline std::string AddonPath(const std::string& name) {
    return std::string(DRAVIK_BINARY_DIR) + "/md_addon_" + name;
}

// False when mdrun fails or leaves a dump of the wrong size.
inline bool RunAddonCart(const char* rom, const std::string& name, const std::string& args, AddonRam* out) {
#ifdef DRAVIK_ADDON_ROMS
    std::string ram = AddonPath(name + ".ram");
    std::remove(ram.c_str());
    std::string cmd = std::string("\"") + DRAVIK_ADDON_MDRUN + "\" \"" + DRAVIK_ADDON_ROMS + "/" + rom +
                      "\" " + args + " --dump-ram \"" + ram + "\" 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return false;
    FILE* f = fopen(ram.c_str(), "rb");
    if (!f) return false;
    out->ram.assign(0x12000, 0);
    size_t got = fread(out->ram.data(), 1, out->ram.size(), f);
    bool more = fgetc(f) != EOF;
    fclose(f);
    return got == out->ram.size() && !more;
#else
    (void)rom, (void)name, (void)args, (void)out;
    return false;
#endif
}
