// The pad mapping: keys, joystick virtual buttons and the mouse into the pad state the
// emulated controller ports read (InpPadState, InpPointerX/Y/Button of session/input.h).
// The main loop calls InpMapPads once per poll, after the devices were read
// (input_devices.h) and before netplay replaces remote players' slots.
#pragma once
#include "common/types.h"
#include "session/input.h"  // InpSmsPaddle

// Rebuilds InpPadState from nothing (active low) and moves the pointer.
void InpMapPads();
// Every key, joystick button and mouse button that is down at the next InpMapPads reads as
// released until it has been let go: a key held when a dialog, a box or the menu closes, or
// when a machine is switched on, acts only once it is pressed again. The Enter that confirms
// the open dialog is the Master System's Pause and the Mega Drive's Start.
void InpRequireRelease();
// InpSmsPaddle, the paddles the Master System ports read: input.h.
// Whether slot s (0..7 in the order 1, 2, 1b, 1c, 1d, 2b, 2c, 2d) is read with this
// MultiTapType.
bool InpSlotActive(int slot, u8 multiTap);
