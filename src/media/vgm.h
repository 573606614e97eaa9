// VGM sound log: hooks called by the sound chips and the frame routines.
#pragma once
#include <cstdio>
#include "common/types.h"

extern FILE* VgmFile;  // open log, none while not logging

void VgmLogYm2612();
void VgmLogPsg();
void VgmLogYm2413();
// The Game Gear stereo register (GgStereoWriteLatch) before it takes effect.
void VgmLogGgStereo();
void VgmEndFrame();
