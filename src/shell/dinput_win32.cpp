// DirectInput 7 glue: keyboard, mouse and joysticks into the records of input_devices.h.
// The rules for what a joystick's state means live in input_devices.cpp.
#define DIRECTINPUT_VERSION 0x0700
#include <windows.h>
#include <dinput.h>

#include <cstring>

#include "shell/config.h"
#include "shell/input_devices.h"
#include "shell/sys.h"
#include "shell/winmain.h"
#include "video/display.h"

static_assert(sizeof(DIJOYSTATE) == sizeof(InpJoystickStateRecord), "joystick state layout");
static_assert(offsetof(DIJOYSTATE, rgdwPOV) == offsetof(InpJoystickStateRecord, hats), "hats");
static_assert(offsetof(DIJOYSTATE, rgbButtons) == offsetof(InpJoystickStateRecord, buttons), "buttons");

static IDirectInput7A* input;
static IDirectInputDevice7A* keyboard;
static IDirectInputDevice7A* mouse;
static IDirectInputDevice7A* joysticks[InpMaxJoysticks];

static HWND MainWindow() { return (HWND)WinMainWindow; }

template <typename T>
static void Release(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

static BOOL CALLBACK OnJoystick(LPCDIDEVICEINSTANCEA device, LPVOID) {
    if (InpJoystickCount >= InpMaxJoysticks) return DIENUM_STOP;
    IDirectInputDevice7A* dev = nullptr;
    if (FAILED(input->CreateDeviceEx(device->guidInstance, IID_IDirectInputDevice7A, (void**)&dev, nullptr)) || !dev)
        return DIENUM_CONTINUE;
    joysticks[InpJoystickCount++] = dev;
    return DIENUM_CONTINUE;
}

static BOOL CALLBACK OnJoystickObject(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID ref) {
    int j = (int)(INT_PTR)ref;
    const GUID& type = object->guidType;
    int axis = -1;
    if (IsEqualGUID(type, GUID_XAxis)) axis = 0;
    else if (IsEqualGUID(type, GUID_YAxis)) axis = 1;
    else if (IsEqualGUID(type, GUID_ZAxis)) axis = 2;
    else if (IsEqualGUID(type, GUID_RxAxis)) axis = 3;
    else if (IsEqualGUID(type, GUID_RyAxis)) axis = 4;
    else if (IsEqualGUID(type, GUID_RzAxis)) axis = 5;
    else if (IsEqualGUID(type, GUID_Slider)) {
        if (object->dwOfs == DIJOFS_SLIDER(0)) axis = 6;
        else if (object->dwOfs == DIJOFS_SLIDER(1)) axis = 7;
    } else if (IsEqualGUID(type, GUID_POV)) {
        for (int p = 0; p < InpHatCount; p++)
            if (object->dwOfs == (DWORD)DIJOFS_POV(p)) InpJoystickAddHat(j, p);
        return DIENUM_CONTINUE;
    }
    if (axis < 0) return DIENUM_CONTINUE;
    DIPROPRANGE range = {};
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwHow = DIPH_BYOFFSET;
    range.diph.dwObj = object->dwOfs;
    range.lMin = -1000;
    range.lMax = 1000;
    if (FAILED(joysticks[j]->SetProperty(DIPROP_RANGE, &range.diph))) {
        // The device keeps its own range; the thresholds follow it.
        if (FAILED(joysticks[j]->GetProperty(DIPROP_RANGE, &range.diph))) return DIENUM_CONTINUE;
    }
    InpJoystickAddAxis(j, axis, range.lMin, range.lMax);
    return DIENUM_CONTINUE;
}

static void SetUpJoystick(int j) {
    IDirectInputDevice7A* dev = joysticks[j];
    InpJoystickBegin(j, 0);
    if (FAILED(dev->SetDataFormat(&c_dfDIJoystick))) return;
    if (FAILED(dev->SetCooperativeLevel(MainWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND))) return;
    DIDEVCAPS caps = {};
    caps.dwSize = sizeof caps;
    if (FAILED(dev->GetCapabilities(&caps))) return;
    InpJoystickButtonCount[j] = (u8)(caps.dwButtons < 255 ? caps.dwButtons : 255);
    if (FAILED(dev->EnumObjects(OnJoystickObject, (LPVOID)(INT_PTR)j, DIDFT_AXIS | DIDFT_POV))) {
        InpJoystickFlags[j] = 0;
        return;
    }
    DIDEVICEINSTANCEA info = {};
    info.dwSize = sizeof info;
    if (FAILED(dev->GetDeviceInfo(&info))) {
        InpJoystickFlags[j] = 0;
        return;
    }
    info.tszProductName[sizeof info.tszProductName - 1] = 0;
    InpJoystickFinish(j, info.tszProductName);
}

int InpInit() {
    HINSTANCE instance = (HINSTANCE)WinInstance;
    if (FAILED(DirectInputCreateEx(instance, 0x0700, IID_IDirectInput7A, (void**)&input, nullptr)) || !input) {
        input = nullptr;
        VidWarningBox("DirectX 7.0 or higher required.", "DirectInput Init Error #1:");
        return 0;
    }
    if (FAILED(input->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, (void**)&keyboard, nullptr)) ||
        !keyboard) {
        keyboard = nullptr;
        Release(input);
        VidWarningBox("Cannot Locate Keyboard Device.", "DirectInput Init Error #2:");
        return 0;
    }
    if (FAILED(keyboard->SetCooperativeLevel(MainWindow(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) {
        Release(keyboard);
        Release(input);
        VidWarningBox("Cannot Set Keyboard Cooperative Level.", "DirectInput Init Error #3:");
        return 0;
    }
    keyboard->SetDataFormat(&c_dfDIKeyboard);
    keyboard->Acquire();
    memset(InpKeyState, 0, sizeof InpKeyState);

    if (SUCCEEDED(input->CreateDeviceEx(GUID_SysMouse, IID_IDirectInputDevice7A, (void**)&mouse, nullptr)) && mouse) {
        if (FAILED(mouse->SetCooperativeLevel(MainWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND)))
            Release(mouse);
        else
            mouse->SetDataFormat(&c_dfDIMouse);
    } else {
        mouse = nullptr;
    }
    memset(&InpMouseState, 0, sizeof InpMouseState);
    InpMouseCaptured = 0;

    InpJoystickCount = 0;
    input->EnumDevices(DIDEVTYPE_JOYSTICK, OnJoystick, nullptr, DIEDFL_ATTACHEDONLY);
    for (int j = 0; j < InpJoystickCount; j++) SetUpJoystick(j);
    return 1;
}

void InpShutdown() {
    if (mouse) mouse->Unacquire();
    Release(mouse);
    if (keyboard) keyboard->Unacquire();
    Release(keyboard);
    for (int j = 0; j < InpMaxJoysticks; j++) {
        if (joysticks[j]) joysticks[j]->Unacquire();
        Release(joysticks[j]);
        InpJoystickFlags[j] = 0;
    }
    InpJoystickCount = 0;
    InpMouseCaptured = 0;
    Release(input);
}

void InpPollKeyboard() {
    if (keyboard && SUCCEEDED(keyboard->GetDeviceState(sizeof InpKeyState, InpKeyState))) return;
    memset(InpKeyState, 0, sizeof InpKeyState);
    if (keyboard) keyboard->Acquire();
}

void InpPollMouse() {
    if (mouse && InpMouseCaptured) {
        DIMOUSESTATE state;
        if (SUCCEEDED(mouse->GetDeviceState(sizeof state, &state))) {
            InpMouseState.x = state.lX;
            InpMouseState.y = state.lY;
            InpMouseState.z = state.lZ;
            memcpy(InpMouseState.buttons, state.rgbButtons, 4);
            return;
        }
        mouse->Acquire();
    }
    memset(&InpMouseState, 0, sizeof InpMouseState);
}

bool InpDeviceAcquireMouse(bool acquire) {
    if (!mouse) return !acquire;
    if (acquire) return SUCCEEDED(mouse->Acquire());
    mouse->Unacquire();
    return true;
}

// A few attempts while the device reports lost input; then it is skipped for this frame.
static void PollJoystick(int j) {
    if (j < 0 || !joysticks[j]) return;
    IDirectInputDevice7A* dev = joysticks[j];
    HRESULT r = dev->Poll();
    for (int tries = 0; tries < 4 && (r == DIERR_INPUTLOST || r == DIERR_NOTACQUIRED); tries++) {
        dev->Acquire();
        r = dev->Poll();
    }
    if (FAILED(r)) return;  // DI_OK and DI_NOEFFECT both count as polled
    DIJOYSTATE state;
    if (FAILED(dev->GetDeviceState(sizeof state, &state))) return;
    memcpy(&InpJoystickState[j], &state, sizeof state);
    InpJoystickToButtons(j);
}

void InpPollSpecialJoysticks() {
    PollJoystick(InpSourceJoystick(Joystick1MSUsing));
    PollJoystick(InpSourceJoystick(Joystick2MSUsing));
}

void InpPollJoysticks() {
    if (SysMachine == MachineMasterSystem) {
        InpPollSpecialJoysticks();
        return;
    }
    const u8 sources[8] = {Joystick1Using, Joystick2Using, Joystick1bUsing, Joystick1cUsing,
                           Joystick1dUsing, Joystick2bUsing, Joystick2cUsing, Joystick2dUsing};
    for (u8 source : sources) PollJoystick(InpSourceJoystick(source));
}

void InpSetCooperativeLevel(bool foreground) {
    if (keyboard) {
        keyboard->Unacquire();
        keyboard->SetCooperativeLevel(MainWindow(), DISCL_NONEXCLUSIVE | (foreground ? DISCL_FOREGROUND : DISCL_BACKGROUND));
        keyboard->Acquire();
    }
    const u8 sources[10] = {Joystick1Using,  Joystick2Using,  Joystick1bUsing, Joystick1cUsing,  Joystick1dUsing,
                            Joystick2bUsing, Joystick2cUsing, Joystick2dUsing, Joystick1MSUsing, Joystick2MSUsing};
    for (u8 source : sources) {
        int j = InpSourceJoystick(source);
        if (j < 0 || !joysticks[j]) continue;
        joysticks[j]->Unacquire();
        joysticks[j]->SetCooperativeLevel(MainWindow(), DISCL_EXCLUSIVE | (foreground ? DISCL_FOREGROUND : DISCL_BACKGROUND));
    }
}

void InpReacquireKeyboard() {
    if (keyboard) keyboard->Acquire();
    memset(InpKeyState, 0, sizeof InpKeyState);
}
