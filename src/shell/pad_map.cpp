// Pad mapping for the Mega Drive and the Master System families.
#include "shell/pad_map.h"

#include <cstring>

#include "play/config.h"
#include "session/input.h"
#include "shell/input_devices.h"
#include "shell/sys.h"

namespace {

// Device types of ports 1 and 2 and the adaptor settings, as the configuration numbers them.
enum : u8 { TypeMouse = 3, TypeMenacer = 4, TypeJustifier = 5 };
enum : u8 { Tap4WayPlay = 4, TapJCart = 8 };

constexpr int Elements = 12;
// Up, Down, Left, Right, A, B, C, Start, X, Y, Z, Mode: byte and bit in the pad state.
constexpr u8 elementByte[Elements] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
constexpr u8 elementBit[Elements] = {InpUp, InpDown,  InpLeft, InpRight, InpA, InpB,
                                     InpC,  InpStart, InpX,    InpY,     InpZ, InpMode};
// Up, Down, Left, Right, first button, second button, Pause/Start.
constexpr int SmsElements = 7;
constexpr u8 smsBit[SmsElements] = {0x01, 0x02, 0x04, 0x08, 0x40, 0x10, 0x80};

struct SlotConfig {
    const u8* keys;
    const u8* buttons;
    const u8* source;
};
const SlotConfig slots[InpSlotCount] = {
    {Player1Keys, Player1Buttons, &Joystick1Using},    {Player2Keys, Player2Buttons, &Joystick2Using},
    {Player1bKeys, Player1bButtons, &Joystick1bUsing}, {Player1cKeys, Player1cButtons, &Joystick1cUsing},
    {Player1dKeys, Player1dButtons, &Joystick1dUsing}, {Player2bKeys, Player2bButtons, &Joystick2bUsing},
    {Player2cKeys, Player2cButtons, &Joystick2cUsing}, {Player2dKeys, Player2dButtons, &Joystick2dUsing},
};

// What was down when InpRequireRelease armed the next mapping, until it is let go.
struct HeldRecord {
    u8 keys[256];
    u8 buttons[InpMaxJoysticks][InpVirtualButtonCount];
    u8 mouse[sizeof InpMouseState.buttons];
};
HeldRecord held;
bool heldArmed = false;  // the next mapping takes what is down
bool heldAny = false;    // something is held still

// At the arm everything down is held; afterwards a thing stays held while it is down.
bool TrackHeld(u8* flags, const u8* down, size_t n, bool arm) {
    bool any = false;
    for (size_t i = 0; i < n; i++) {
        flags[i] = (arm || flags[i]) && down[i] != 0;
        any |= flags[i] != 0;
    }
    return any;
}

void UpdateHeld() {
    if (!heldArmed && !heldAny) return;
    // The window the dialog gave back its keyboard to may not have read it yet: what is down
    // is known at the first poll that did.
    if (!InpKeyboardRead) return;
    bool any = TrackHeld(held.keys, InpKeyState, sizeof held.keys, heldArmed);
    any |= TrackHeld(&held.buttons[0][0], &InpVirtualButtons[0][0], sizeof held.buttons, heldArmed);
    any |= TrackHeld(held.mouse, InpMouseState.buttons, sizeof held.mouse, heldArmed);
    heldArmed = false;
    heldAny = any;
}

bool KeyDown(u8 code) { return code != 0 && InpKeyState[code] != 0 && !held.keys[code]; }

// A button setting beyond the 64 virtual buttons (128 and anything else) names nothing.
bool ButtonDown(int joystick, u8 button) {
    return joystick >= 0 && button < InpVirtualButtonCount && InpVirtualButtons[joystick][button] != 0 &&
           !held.buttons[joystick][button];
}

bool MouseDown(int button) { return InpMouseState.buttons[button] != 0 && !held.mouse[button]; }

s32 Clamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

void ClampPointer() {
    InpPointerX = Clamp(InpPointerX, 0, 319);
    InpPointerY = Clamp(InpPointerY, 0, 239);
}

bool Pressed(int slot, u8 bit) { return (InpPadState[slot][0] & bit) != 0; }

// A mouse-driven device on slot 0 or 1.
void MouseDevice(int slot, u8 type) {
    u8* pad = InpPadState[slot];
    if (type == TypeMouse) {
        InpPointerX = InpMouseState.x;
        InpPointerY = InpMouseState.y;
        if (MouseDown(0)) pad[0] |= InpB;
        if (MouseDown(1)) pad[0] |= InpC;
        if (MouseDown(2)) pad[0] |= InpA;
    } else if (type == TypeMenacer || type == TypeJustifier) {
        InpPointerX += InpMouseState.x;
        InpPointerY += InpMouseState.y;
        if (MouseDown(0)) pad[0] |= InpC;
        if (MouseDown(1)) pad[0] |= InpB;
        if (MouseDown(2)) pad[0] |= InpA;
        ClampPointer();
    }
}

// The same devices steered by the slot's directions.
void DirectionDevice(int slot, u8 type) {
    if (type == TypeMouse) {
        InpPointerX = Pressed(slot, InpLeft) ? -5 : Pressed(slot, InpRight) ? 5 : 0;
        InpPointerY = Pressed(slot, InpUp) ? -5 : Pressed(slot, InpDown) ? 5 : 0;
    } else if (type == TypeMenacer || type == TypeJustifier) {
        if (Pressed(slot, InpLeft)) InpPointerX -= 5;
        if (Pressed(slot, InpRight)) InpPointerX += 5;
        if (Pressed(slot, InpUp)) InpPointerY -= 5;
        if (Pressed(slot, InpDown)) InpPointerY += 5;
        ClampPointer();
    }
}

void ReleaseMouseIfCaptured() {
    if (InpMouseCaptured) InpToggleMouseCapture();
}

void ResolveOpposites(u8& b) {
    if ((b & (InpUp | InpDown)) == (InpUp | InpDown)) b &= (u8)~InpDown;
    if ((b & (InpLeft | InpRight)) == (InpLeft | InpRight)) b &= (u8)~InpRight;
}

}  // namespace

bool InpSlotActive(int slot, u8 multiTap) {
    switch (slot) {
        case 0:
        case 1: return true;
        case 2:
        case 3: return multiTap == Tap4WayPlay || (multiTap & 1) || multiTap == TapJCart;
        case 4: return multiTap == Tap4WayPlay || (multiTap & 1);
        case 5:
        case 6:
        case 7: return (multiTap & 2) != 0;
        default: return false;
    }
}

void InpRequireRelease() { heldArmed = true; }

static void InpMapSmsPads();

void InpMapPads() {
    UpdateHeld();
    memset(InpPadState, 0, sizeof InpPadState);
    if (SysMachine == MachineMasterSystem) {
        InpMapSmsPads();
        return;
    }
    const u8 tap = MultiTapType;
    for (int s = 0; s < InpSlotCount; s++) {
        if (!InpSlotActive(s, tap)) continue;
        const SlotConfig& c = slots[s];
        // The J-Cart's pads take only directions, A, B, C and Start from the keyboard.
        int keyElements = tap == TapJCart && (s == 2 || s == 3) ? 8 : Elements;
        for (int e = 0; e < keyElements; e++)
            if (KeyDown(c.keys[e])) InpPadState[s][elementByte[e]] |= elementBit[e];
        int j = InpSourceJoystick(*c.source);
        if (j < 0) continue;
        for (int e = 0; e < Elements; e++)
            if (ButtonDown(j, c.buttons[e])) InpPadState[s][elementByte[e]] |= elementBit[e];
    }

    if (PicoPresence == 3) {
        InpPointerX += InpMouseState.x;
        InpPointerY += InpMouseState.y;
        InpPointerButton = MouseDown(0) ? 1 : 0;
        ClampPointer();
    } else {
        bool mouse1 = Joystick1Using == 1, mouse2 = Joystick2Using == 1;
        if (mouse1) MouseDevice(0, Joystick1Type);
        if (mouse2) MouseDevice(1, Joystick2Type);
        if (!mouse1 && !mouse2) {
            ReleaseMouseIfCaptured();
            DirectionDevice(0, Joystick1Type);
            DirectionDevice(1, Joystick2Type);
        }
    }

    for (auto& pad : InpPadState) {
        ResolveOpposites(pad[0]);
        pad[0] = (u8)~pad[0];
        pad[1] = (u8)~pad[1];
    }
}

// The Master System family's part (called by InpMapPads while that machine runs).
static void InpMapSmsPads() {
    enum : u8 { SmsPaddle = 2, SmsLightPhaser = 3 };
    const u8* keys[2] = {Player1MSKeys, Player2MSKeys};
    const u8* buttons[2] = {Player1MSButtons, Player2MSButtons};
    const u8 sources[2] = {Joystick1MSUsing, Joystick2MSUsing};
    const u8 types[2] = {Joystick1MSType, Joystick2MSType};
    for (int p = 0; p < 2; p++) {
        u8& pad = InpPadState[p][0];
        for (int e = 0; e < SmsElements; e++)
            if (KeyDown(keys[p][e])) pad |= smsBit[e];
        int j = InpSourceJoystick(sources[p]);
        if (j < 0) continue;
        for (int e = 0; e < SmsElements; e++)
            if (ButtonDown(j, buttons[p][e])) pad |= smsBit[e];
    }

    bool mouse[2] = {sources[0] == 1, sources[1] == 1};
    if (mouse[0] || mouse[1]) {
        for (int p = 0; p < 2; p++) {
            if (!mouse[p]) continue;
            u8& pad = InpPadState[p][0];
            if (types[p] == SmsPaddle) {
                InpPointerX = Clamp(InpPointerX + InpMouseState.x, 0, 255);
                if (MouseDown(0)) pad |= 0x10;
                InpSmsPaddle[p] = (u8)InpPointerX;
            } else if (types[p] == SmsLightPhaser) {
                InpPointerX += InpMouseState.x;
                InpPointerY += InpMouseState.y;
                if (MouseDown(0)) pad |= 0x10;
                ClampPointer();
            }
        }
    } else {
        ReleaseMouseIfCaptured();
        for (int p = 0; p < 2; p++) {
            u8 pad = InpPadState[p][0];
            if (types[p] == SmsPaddle) {
                s32 x = InpPointerX;
                if (pad & 0x04) x -= 5;
                if (pad & 0x08) x += 5;
                if (pad & 0x01) x -= 64;
                if (pad & 0x02) x += 64;
                InpPointerX = Clamp(x, 0, 255);
                InpSmsPaddle[p] = (u8)InpPointerX;
            } else if (types[p] == SmsLightPhaser) {
                if (pad & 0x04) InpPointerX -= 5;
                if (pad & 0x08) InpPointerX += 5;
                if (pad & 0x01) InpPointerY -= 5;
                if (pad & 0x02) InpPointerY += 5;
                ClampPointer();
            }
        }
    }

    for (int p = 0; p < 2; p++) {
        ResolveOpposites(InpPadState[p][0]);
        InpPadState[p][0] = (u8)~InpPadState[p][0];
    }
}
