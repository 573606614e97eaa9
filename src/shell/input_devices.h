// Keyboard, mouse and joystick state as the pad mapping and the settings sheet read it,
// and the portable rules that turn a joystick's axes, hats and buttons into 64 virtual
// buttons. The DirectInput glue (dinput_win32.cpp) fills the records:
//   WinMain after the display is up: InpInit() (0: shut down); at exit InpShutdown().
//   Main loop, once per emulated frame batch: InpPollKeyboard(); InpPollMouse();
//   InpPollJoysticks(); then InpMapPads() (pad_map.h).
//   F12 and the mouse-capture command: InpToggleMouseCapture().
//   Window restored: InpReacquireKeyboard(). Assignment loops: InpSetCooperativeLevel.
#pragma once
#include "common/types.h"
#include "session/input.h"  // InpMouseCaptured

enum {
    InpMaxJoysticks = 16,
    InpAxisCount = 8,  // X, Y, Z, Rx, Ry, Rz, slider 0, slider 1
    InpHatCount = 4,
    InpJoystickButtons = 32,
    InpVirtualButtonCount = 64,
    InpNoButton = 128,  // a button setting that names nothing
    InpJoystickNameSize = 264,
};

extern u8 InpKeyState[256];  // by DirectInput key code; nonzero while down
// 0 after a poll that could not read the keyboard (lost to another window, acquired again
// for the next poll): InpKeyState is cleared then and says nothing of what is down.
extern u8 InpKeyboardRead;

struct InpMouseRecord {
    s32 x, y, z;    // movement since the last read
    u8 buttons[4];  // nonzero while down
};
extern InpMouseRecord InpMouseState;
// InpMouseCaptured (the mouse acquired for the emulated devices): session/input.h.

// The joystick state record as the device reports it (80 bytes).
struct InpJoystickStateRecord {
    s32 axes[InpAxisCount];
    u32 hats[InpHatCount];  // hundredths of a degree; 36,000 or more is centred
    u8 buttons[InpJoystickButtons];
};
static_assert(sizeof(InpJoystickStateRecord) == 80, "the device's state layout");

extern u8 InpJoystickCount;                   // devices created, in enumeration order
extern u8 InpJoystickFlags[InpMaxJoysticks];  // bits 0-1 axes found (2 max), bits 2-5 hats
extern u8 InpJoystickAxes[InpMaxJoysticks];   // bit k: axis k present
extern InpJoystickStateRecord InpJoystickState[InpMaxJoysticks];
extern u8 InpVirtualButtons[InpMaxJoysticks][InpVirtualButtonCount];
extern char InpJoystickNames[InpMaxJoysticks][InpJoystickNameSize];

// Building a joystick's description during enumeration.
void InpJoystickBegin(int j, u8 buttonCount);
// 70 % of the way from the centre of the range to either end.
void InpAxisThresholds(s32 min, s32 max, s32* low, s32* high);
void InpJoystickAddAxis(int j, int axis, s32 min, s32 max);
void InpJoystickAddHat(int j, int hat);
// Clears the flags of a joystick that is not usable (fewer than two axes and no hat) and
// names a usable one: "%d. " + product, or "%d. Joystick %d" without a product name.
void InpJoystickFinish(int j, const char* productName);
bool InpJoystickUsable(int j);
// The joystick a slot's source number selects (n >= 2: joystick n - 2), or -1 when it is
// the keyboard, the mouse, or a joystick that does not exist or is unusable.
int InpSourceJoystick(u8 source);

// Fills the virtual buttons of joystick j from InpJoystickState[j].
void InpJoystickToButtons(int j);

// Captures the mouse exclusively when it is free, else releases it; clears the mouse state.
void InpToggleMouseCapture();
// The device side of the capture (DirectInput on Windows); true when it took effect.
bool InpDeviceAcquireMouse(bool acquire);

// The DirectInput glue (Windows program only).
int InpInit();
void InpShutdown();
void InpPollKeyboard();
void InpPollMouse();
void InpPollJoysticks();
void InpSetCooperativeLevel(bool foreground);
void InpReacquireKeyboard();
