// Decoded player input shared by the machines: written once per frame by the
// shell before the frame runs, read by the controller-port models.
#pragma once
#include "common/types.h"

// Player slots in this order: 1, 2, 1b, 1c, 1d, 2b, 2c, 2d.
enum InpSlot : u8 {
    InpSlot1 = 0,
    InpSlot2,
    InpSlot1b,
    InpSlot1c,
    InpSlot1d,
    InpSlot2b,
    InpSlot2c,
    InpSlot2d,
    InpSlotCount
};

// Active low: a clear bit means pressed.
// Byte 0: Up 0x01, Down 0x02, Left 0x04, Right 0x08, B 0x10, C 0x20, A 0x40, Start 0x80.
// Byte 1: Z 0x01, Y 0x02, X 0x04, Mode 0x08.
enum : u8 {
    InpUp = 0x01,
    InpDown = 0x02,
    InpLeft = 0x04,
    InpRight = 0x08,
    InpB = 0x10,
    InpC = 0x20,
    InpA = 0x40,
    InpStart = 0x80,
    InpZ = 0x01,
    InpY = 0x02,
    InpX = 0x04,
    InpMode = 0x08,
};
extern u8 InpPadState[InpSlotCount][2];

// Light guns and the Pico pen: position in 320 x 240 picture coordinates;
// mouse: movement of the last poll; paddle: 0..255 in InpPointerX.
extern s32 InpPointerX;
extern s32 InpPointerY;
extern u8 InpPointerButton;  // 1 while the pen (mouse button 0) is pressed
extern u8 InpMouseCaptured;  // the mouse is acquired exclusively for the emulated devices
// Paddle positions 0..255 of the Master System ports, kept between polls.
extern u8 InpSmsPaddle[2];

// All buttons released in every slot, pointer at rest.
void InpResetState();
