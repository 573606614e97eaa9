/*
 * Holds the shared pad and pointer state; the reset writes 0xFF to every pad but leaves
 * InpMouseCaptured and InpSmsPaddle as they are.
 */
#include "session/input.h"

#include <cstring>

u8 InpPadState[InpSlotCount][2] = {
    {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF},
    {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF},
};
s32 InpPointerX = 0;
s32 InpPointerY = 0;
u8 InpPointerButton = 0;
u8 InpMouseCaptured = 0;
u8 InpSmsPaddle[2];

void InpResetState() {
    memset(InpPadState, 0xFF, sizeof(InpPadState));
    InpPointerX = 0;
    InpPointerY = 0;
    InpPointerButton = 0;
}
