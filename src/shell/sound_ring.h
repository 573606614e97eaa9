// The sound output ring: 8 segments of one frame each, played in a loop by the host; its
// play position is the clock of sound pacing.
#pragma once
#include "common/types.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"

// Computes SndSamplesPerFrame and creates the silent, stopped ring. 1 ring made, 0 no sound.
// A machine's power-on reaches it, SndRelease and SndSilence through SndOutputHost
// (sound/mixer.h).
int SndInit();
void SndRelease();
// Stops the ring and fills it with silence (before menus, dialogs, moves, display switches).
void SndSilence();

constexpr u32 SndRingSegments = 8;

extern u8 SndWriteSegment;  // the segment the next frame goes to (the caller steps it)
extern u8 SndPlaySegment;   // the segment that held the play position when last read
extern u32 SndSilenced;     // 1 from creation or silence until the main loop restarts the ring

// Starts the ring from segment 0 and resets both segment numbers.
void SndRestart();
// Recovers buffers lost to another application and plays again.
void SndRestoreLost();
// Copies one frame into segment SndWriteSegment.
void SndWriteFrame(const u32* samples);
// The same, unless that segment is being played or already committed: then the frame is
// dropped and SndWriteSegment stepped back so the caller's increment leaves it unchanged.
void SndWriteFrameTimed(const u32* samples);
// Sets SndPlaySegment from the play position.
void SndReadPlaySegment();
// True while a ring exists.
bool SndRingPresent();
// The sound off in effect: the player's mute, or no ring although sound is wanted (no device,
// or it failed). Only the player's choice is a setting: the rest holds while no ring starts.
bool SndMuted();

// The timed write's test: the write segment lies from the play cursor's segment forward
// to the write cursor's segment inclusive.
bool SndSegmentBusy(u8 writeSegment, u8 playCursorSegment, u8 writeCursorSegment);
