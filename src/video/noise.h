// The no-machine screen: grey television noise, or black when StaticDisabled is set.
#pragma once
#include "common/types.h"
#include "video/present.h"  // VidTarget

extern u8* VidNoiseData;         // "STATIC_8.RAW": 17024 grey levels 0..31
extern u16 VidGreyRamps[2][32];  // normal and dark ramp in the pixel format
constexpr u32 VidNoiseSize = 17024;

// The initialisation of MachineNone: loads the picture once, sets the frame rate for the
// region, stores region and rate index, re-creates the sound ring. Returns 1.
int VidStaticInit(u8 country, u8 waveFormat, int force);
// Builds both ramps for a pixel format (RGB565 or RGB555; other formats leave them alone).
void VidBuildGreyRamps(u8 pixelFormat);
// Draws the noise (or black) into the target in its layout (normal size, else 640 x 480
// with the odd lines darker in Scanlines and TV) and returns the part that holds it; empty
// when nothing is drawn (no picture, no target).
VidRect VidDrawStatic(const VidTarget& target);
