// CP/M exerciser runner shared by the z80-zex tool and the Z80 benchmark.
#pragma once
#include "common/types.h"

struct ZexResult {
    long okGroups;
    long errorGroups;
    u64 tstates;
    double seconds;
    bool finished;
};

// Loads the .com file at 0x0100 and runs it to its end; echo prints its output.
// Returns 0 only when it finished and every group printed "OK".
int ZexRun(const char* path, bool echo, ZexResult* result);
