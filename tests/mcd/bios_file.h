// A Mega-CD BIOS file for the tests that start the machine as the program does: the whole
// 128 KB, whose first instruction branches to itself, named for every region while it lives.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "mcd/mcd.h"
#include "session/settings.h"

struct McdBiosFile {
    ScratchFolder scratch{"bios"};
    const std::string path = scratch.path + "/bios.bin";
    McdBiosFile() {
        std::vector<u8> bios(McdBiosSize, 0);
        bios[0] = 0x60;  // "bra.s *" at 0, where the reset vector's PC (0) leads
        bios[1] = 0xFE;
        if (!scratch.path.empty() && WriteWholeFile(path, bios)) Choose();
    }
    // Named again after the settings' defaults have named the program's own.
    void Choose() const {
        for (char* key : {SCDUSABIOS, SCDJAPBIOS, SCDEURBIOS})
            snprintf(key, sizeof SCDUSABIOS, "%s", path.c_str());
    }
    ~McdBiosFile() { SCDUSABIOS[0] = SCDJAPBIOS[0] = SCDEURBIOS[0] = 0; }
    McdBiosFile(const McdBiosFile&) = delete;
    McdBiosFile& operator=(const McdBiosFile&) = delete;
};
