// The machine globals the sound chips are linked to, standing in for the Mega Drive machine,
// which this test program does not link, and log hooks that count their calls.
#include "sound_test_util.h"

u32 MdLine;
u32 MdLinesPerFrame = 262;
MdZ80BusStateRecord MdZ80BusState;
u32 LogTestYm2612Calls;
u32 LogTestPsgCalls;
u32 LogTestYm2413Calls;
const SndLogHooks SoundTestLog = {
    [] { LogTestPsgCalls++; },    nullptr, [] { LogTestYm2413Calls++; },
    [] { LogTestYm2612Calls++; }, nullptr, nullptr,
};
