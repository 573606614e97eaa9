// The YM2612 in save states: its two parts' register files as the file holds them, and the
// replay that brings a loaded register file back into the channels.
#include <cstring>
#include <initializer_list>

#include "common/state_cursor.h"
#include "sound/ym2612.h"

void Ym2612StateWalk(StateCursor& k) {
    k.Bytes(Ym2612State.regsPart1, 256);
    k.Bytes(Ym2612State.regsPart2, 256);
}

void Ym2612WriteRegister(u8 part, u8 reg, u8 value) {
    Ym2612WriteLatch.port = part ? 2 : 0;
    Ym2612WriteLatch.data = reg;
    Ym2612WriteLatched();
    Ym2612WriteLatch.port = part ? 3 : 1;
    Ym2612WriteLatch.data = value;
    Ym2612WriteLatched();
}

void Ym2612StateReplay() {
    const u8* files[2] = {Ym2612State.regsPart1, Ym2612State.regsPart2};
    u8 saved[2][256];
    memcpy(saved[0], files[0], 256);
    memcpy(saved[1], files[1], 256);
    for (u8 v : {0, 4, 1, 5, 2, 6}) Ym2612WriteRegister(0, 0x28, v);
    for (u8 r : {0x22, 0x27, 0x2B}) Ym2612WriteRegister(0, r, saved[0][r]);
    for (u32 r = 0x30; r <= 0x9E; r++)
        if ((r & 3) != 3)
            for (u8 p = 0; p < 2; p++) Ym2612WriteRegister(p, (u8)r, saved[p][r]);
    for (u32 r = 0xA4; r <= 0xA6; r++)
        for (u8 p = 0; p < 2; p++) Ym2612WriteRegister(p, (u8)r, saved[p][r]);
    for (u32 r = 0xA0; r <= 0xA2; r++)
        for (u8 p = 0; p < 2; p++) Ym2612WriteRegister(p, (u8)r, saved[p][r]);
    for (u32 r = 0xAC; r <= 0xAE; r++) Ym2612WriteRegister(0, (u8)r, saved[0][r]);
    for (u32 r = 0xA8; r <= 0xAA; r++) Ym2612WriteRegister(0, (u8)r, saved[0][r]);
    for (u32 r = 0xB0; r <= 0xB6; r++)
        if ((r & 3) != 3)
            for (u8 p = 0; p < 2; p++) Ym2612WriteRegister(p, (u8)r, saved[p][r]);
    // The key-offs leave their mark in the register file: put back what the file held, so a
    // state saved again right after a load is the same file.
    memcpy(Ym2612State.regsPart1, saved[0], 256);
    memcpy(Ym2612State.regsPart2, saved[1], 256);
}
