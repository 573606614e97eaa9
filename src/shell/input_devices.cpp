// Joystick descriptions and the virtual-button rules, and the mouse capture toggle.
#include "shell/input_devices.h"

#include <cstring>

#include "common/strfmt.h"

u8 InpKeyState[256];
u8 InpKeyboardRead = 1;
InpMouseRecord InpMouseState;
u8 InpJoystickCount;
u8 InpJoystickFlags[InpMaxJoysticks];
u8 InpJoystickAxes[InpMaxJoysticks];
// The count the device reports, up to 255; InpJoystickToButtons caps it at 32 before copying.
static u8 InpJoystickButtonCount[InpMaxJoysticks];
// Meaningful only for axes whose bit is set in InpJoystickAxes.
static s32 InpJoystickLow[InpMaxJoysticks][InpAxisCount];
static s32 InpJoystickHigh[InpMaxJoysticks][InpAxisCount];
InpJoystickStateRecord InpJoystickState[InpMaxJoysticks];
u8 InpVirtualButtons[InpMaxJoysticks][InpVirtualButtonCount];
char InpJoystickNames[InpMaxJoysticks][InpJoystickNameSize];

static bool ValidIndex(int j) { return j >= 0 && j < InpMaxJoysticks; }

void InpJoystickBegin(int j, u8 buttonCount) {
    if (!ValidIndex(j)) return;
    InpJoystickFlags[j] = 0;
    InpJoystickAxes[j] = 0;
    InpJoystickButtonCount[j] = buttonCount;
    InpJoystickNames[j][0] = 0;
    memset(InpVirtualButtons[j], 0, InpVirtualButtonCount);
    memset(&InpJoystickState[j], 0, sizeof InpJoystickState[j]);
}

void InpAxisThresholds(s32 min, s32 max, s32* low, s32* high) {
    // Worked in 64 bits because max - min can overflow 32. For 0 to 65535, half is 32767 and t is
    // 22936, giving thresholds 9831 and 55703.
    s64 half = ((s64)max - min) / 2;
    s64 t = half * 7 / 10;
    *low = (s32)(min + half - t);
    *high = (s32)(min + half + t);
}

void InpJoystickAddAxis(int j, int axis, s32 min, s32 max) {
    if (!ValidIndex(j) || axis < 0 || axis >= InpAxisCount) return;
    InpAxisThresholds(min, max, &InpJoystickLow[j][axis], &InpJoystickHigh[j][axis]);
    InpJoystickAxes[j] |= (u8)(1 << axis);
    // Stops at 2 so that a third axis does not carry into the hat bits above.
    if ((InpJoystickFlags[j] & 3) < 2) InpJoystickFlags[j]++;
}

void InpJoystickAddHat(int j, int hat) {
    if (!ValidIndex(j) || hat < 0 || hat >= InpHatCount) return;
    // A hat sets the axis count to 2 outright, so it makes a joystick usable alone. Hat 1 on
    // cleared flags gives 2 | 8 = 10.
    InpJoystickFlags[j] = (u8)((InpJoystickFlags[j] & ~3) | 2 | (4 << hat));
}

bool InpJoystickUsable(int j) {
    return ValidIndex(j) && j < InpJoystickCount && (InpJoystickFlags[j] & 3) == 2;
}

void InpJoystickFinish(int j, const char* productName) {
    if (!ValidIndex(j)) return;
    if ((InpJoystickFlags[j] & 3) != 2) {
        InpJoystickFlags[j] = 0;
        return;
    }
    if (productName && productName[0])
        StrFormat(InpJoystickNames[j], InpJoystickNameSize, "%d. %s", j + 3, productName);
    else
        StrFormat(InpJoystickNames[j], InpJoystickNameSize, "%d. Joystick %d", j + 3, j + 1);
}

int InpSourceJoystick(u8 source) {
    if (source < 2) return -1;
    int j = source - 2;
    return InpJoystickUsable(j) ? j : -1;
}

// Layout: 0-31 the buttons, 32-47 a low and high pair per axis, 48-63 left, right, up and down per
// hat. Axis 1 uses 34 and 35; hat 1 starts at 52.
void InpJoystickToButtons(int j) {
    if (!ValidIndex(j)) return;
    const InpJoystickStateRecord& s = InpJoystickState[j];
    u8* v = InpVirtualButtons[j];
    u32 buttons = InpJoystickButtonCount[j];
    if (buttons > (u32)InpJoystickButtons) buttons = InpJoystickButtons;
    memcpy(v, s.buttons, buttons);
    for (int k = 0; k < InpAxisCount; k++) {
        if (!(InpJoystickAxes[j] & (1 << k))) continue;
        v[32 + 2 * k] = 0;
        v[33 + 2 * k] = 0;
        if (s.axes[k] < InpJoystickLow[j][k])
            v[32 + 2 * k] = 1;
        else if (s.axes[k] > InpJoystickHigh[j][k])
            v[33 + 2 * k] = 1;
    }
    for (int p = 0; p < InpHatCount; p++) {
        if (!(InpJoystickFlags[j] & (4 << p))) continue;
        u8* h = v + 48 + 4 * p;
        u32 a = s.hats[p];
        h[0] = h[1] = h[2] = h[3] = 0;
        // The four were cleared just before, so a centred hat releases its directions.
        if (a >= 36000) continue;
        // The ranges overlap to give diagonals: 4500 sets right and up, 9000 only right. Up spans
        // zero, hence its "or".
        h[0] = a >= 21501 && a <= 32499;  // left
        h[1] = a >= 3501 && a <= 14499;   // right
        h[2] = a < 5500 || a > 30500;     // up
        h[3] = a >= 12501 && a <= 23499;  // down
    }
}

void InpToggleMouseCapture() {
    if (!InpMouseCaptured) {
        // The flag follows the device: if the mouse cannot be acquired, it stays free and the next
        // toggle tries again.
        if (InpDeviceAcquireMouse(true)) InpMouseCaptured = 1;
    } else {
        InpDeviceAcquireMouse(false);
        InpMouseCaptured = 0;
    }
    memset(&InpMouseState, 0, sizeof InpMouseState);
}
