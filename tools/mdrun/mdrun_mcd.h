// The Mega-CD in the headless runner: started from a BIOS file (the region's BIOS
// setting), optionally with the loaded cartridge in the Mega-CD's cartridge mode.
#pragma once
#include <cstdio>

#include "common/types.h"

// After the settings' defaults: the machine powered on and reset. With `cartridge` the
// image is loaded as a Mega Drive cartridge first and shown to the Mega-CD (cartridge
// mode); `loadCartridge` is the runner's own loader. False with a message on stderr.
bool MdRunStartMegaCd(const char* bios, const char* cartridge, u8 region, bool (*loadCartridge)(const char*));
// The sub side after the console's RAM: PRG-RAM (512 KB), then Word RAM (256 KB) in the
// layout of its current mode (2M linear, or 1M bank 0 then bank 1).
bool MdRunWriteMegaCdRam(FILE* f);
void MdRunStopMegaCd();
