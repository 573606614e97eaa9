// WAV recorder: the sound output, as it goes to the sound device, as a 16-bit stereo PCM
// file (a 44-byte header, then the samples, left first).
#pragma once
#include <cstdio>
#include "common/types.h"

// The recorder's own messages (Windows-1251): it stopped at its format's limit (also the stop
// command's message), or stopped because its file could not be written (a full disk).
extern const char WavTextStopped[];
extern const char WavTextWriteError[];

extern FILE* WavFile;     // open recording, none while not recording
extern u32 WavDataBytes;  // sample bytes written so far

// The save dialog (its path goes into WAVFilesPath), then WavStartFile; false on cancel
// or when the file cannot be made.
bool WavStart();
// Creates the file with the header of the output format (CurrentWaveFormat) and zero sizes.
bool WavStartFile(const char* path);
// Appends the frame's SndSamplesPerFrame pairs of SndFrameSamples. A recording that would
// pass the format's 32-bit sizes is stopped instead, with the stop message; one whose write
// fails (a full disk) is stopped with the write-error message.
void WavWriteFrame();
// Writes both sizes and closes the file (nothing when none is open). False when the
// recording lost bytes: a write failed now or while it ran (it then stopped by itself).
bool WavStop();
