// Keyboard, mouse and joysticks through DirectInput 7: the devices fill the records of
// input_devices.h, which the pad mapping reads.
#define DIRECTINPUT_VERSION 0x0700
#include <windows.h>
#include <dinput.h>

#include <cstring>

#include "play/config.h"
#include "shell/input_devices.h"
#include "shell/sys.h"
#include "shell/winmain.h"
#include "video/display.h"

// Every device is created from this object, so InpShutdown releases it last. Null means
// initialisation failed or the shell has shut down.
static LPDIRECTINPUT7A InpObject = nullptr;
static LPDIRECTINPUTDEVICE7A InpKeyboard = nullptr;
static LPDIRECTINPUTDEVICE7A InpMouse = nullptr;
// Slots 0 to InpJoystickCount - 1 are filled without gaps, and the same index j selects the
// joystick's records in input_devices.cpp.
static LPDIRECTINPUTDEVICE7A InpJoysticks[InpMaxJoysticks];

static HWND MainWindow() { return (HWND)WinMainWindow; }

// Called by EnumDevices for each attached joystick. A device that cannot be created takes no slot,
// so the indices stay dense; the test ahead of the creation keeps the next index inside
// InpJoysticks.
static BOOL CALLBACK EnumJoystick(LPCDIDEVICEINSTANCEA instance, LPVOID) {
    if (InpJoystickCount >= InpMaxJoysticks) return DIENUM_STOP;
    LPDIRECTINPUTDEVICE7A device = nullptr;
    if (SUCCEEDED(InpObject->CreateDeviceEx(instance->guidInstance, IID_IDirectInputDevice7A, (void**)&device,
                                            nullptr)))
        InpJoysticks[InpJoystickCount++] = device;
    return InpJoystickCount >= InpMaxJoysticks ? DIENUM_STOP : DIENUM_CONTINUE;
}

// Axis index by the object's offset in the standard joystick format.
static int AxisOfOffset(DWORD offset) {
    switch (offset) {
        case DIJOFS_X: return 0;
        case DIJOFS_Y: return 1;
        case DIJOFS_Z: return 2;
        case DIJOFS_RX: return 3;
        case DIJOFS_RY: return 4;
        case DIJOFS_RZ: return 5;
        case DIJOFS_SLIDER(0): return 6;
        case DIJOFS_SLIDER(1): return 7;
        default: return -1;
    }
}

static BOOL CALLBACK EnumJoystickObject(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID context) {
    // The joystick index travels in the context pointer itself, so there is nothing to allocate or
    // keep alive during the enumeration.
    int j = (int)(intptr_t)context;
    LPDIRECTINPUTDEVICE7A device = InpJoysticks[j];
    if (object->guidType == GUID_POV) {
        for (int p = 0; p < InpHatCount; p++)
            if (object->dwOfs == (DWORD)DIJOFS_POV(p)) InpJoystickAddHat(j, p);
        return DIENUM_CONTINUE;
    }
    int axis = AxisOfOffset(object->dwOfs);
    if (axis < 0) return DIENUM_CONTINUE;
    // The structure serves both calls: if the device refuses -1000 to 1000, GetProperty overwrites
    // lMin and lMax with the range in force. With the requested range the thresholds become -700
    // and 700. An axis whose range can be neither set nor read is left out.
    DIPROPRANGE range = {};
    range.diph.dwSize = sizeof range;
    range.diph.dwHeaderSize = sizeof range.diph;
    range.diph.dwHow = DIPH_BYOFFSET;
    range.diph.dwObj = object->dwOfs;
    range.lMin = -1000;
    range.lMax = 1000;
    // A device that keeps its own range gets thresholds on that range.
    if (FAILED(device->SetProperty(DIPROP_RANGE, &range.diph))) {
        if (FAILED(device->GetProperty(DIPROP_RANGE, &range.diph))) return DIENUM_CONTINUE;
    }
    InpJoystickAddAxis(j, axis, range.lMin, range.lMax);
    return DIENUM_CONTINUE;
}

static void SetUpJoystick(int j) {
    LPDIRECTINPUTDEVICE7A device = InpJoysticks[j];
    // Clears the flags before anything can fail: after an early return the device keeps its slot,
    // but InpSourceJoystick answers -1 for it and it is not polled.
    InpJoystickBegin(j, 0);
    if (FAILED(device->SetDataFormat(&c_dfDIJoystick))) return;
    if (FAILED(device->SetCooperativeLevel(MainWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND))) return;
    DIDEVCAPS caps = {};
    caps.dwSize = sizeof caps;
    if (FAILED(device->GetCapabilities(&caps))) return;
    // The count is capped before the cast because 256 would wrap to 0. This second call must come
    // before EnumObjects, since it clears the flags and axes that the callback adds.
    InpJoystickBegin(j, (u8)(caps.dwButtons > 255 ? 255 : caps.dwButtons));
    if (FAILED(device->EnumObjects(EnumJoystickObject, (void*)(intptr_t)j, DIDFT_AXIS | DIDFT_POV))) {
        // The callback may already have added some axes or hats; clearing the flags keeps a
        // half-described joystick from being used.
        InpJoystickFlags[j] = 0;
        return;
    }
    DIDEVICEINSTANCEA info = {};
    info.dwSize = sizeof info;
    InpJoystickFinish(j, SUCCEEDED(device->GetDeviceInfo(&info)) ? info.tszProductName : "");
}

// Only the DirectInput object and the keyboard are required: a failure there releases what was
// made, nulls the pointers, shows a box and returns 0. A missing mouse or joystick still gives 1.
int InpInit() {
    if (FAILED(DirectInputCreateEx((HINSTANCE)WinInstance, DIRECTINPUT_VERSION, IID_IDirectInput7A,
                                   (void**)&InpObject, nullptr))) {
        InpObject = nullptr;
        VidWarningBox("DirectX 7.0 or higher required.", "DirectInput Init Error #1:");
        return 0;
    }
    if (FAILED(InpObject->CreateDeviceEx(GUID_SysKeyboard, IID_IDirectInputDevice7A, (void**)&InpKeyboard,
                                         nullptr))) {
        InpKeyboard = nullptr;
        InpObject->Release();
        InpObject = nullptr;
        VidWarningBox("Cannot Locate Keyboard Device.", "DirectInput Init Error #2:");
        return 0;
    }
    // Foreground access is lost when another window comes to the front, so later reads can fail;
    // InpPollKeyboard then acquires the device again.
    if (FAILED(InpKeyboard->SetCooperativeLevel(MainWindow(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) {
        InpKeyboard->Release();
        InpKeyboard = nullptr;
        InpObject->Release();
        InpObject = nullptr;
        VidWarningBox("Cannot Set Keyboard Cooperative Level.", "DirectInput Init Error #3:");
        return 0;
    }
    InpKeyboard->SetDataFormat(&c_dfDIKeyboard);
    InpKeyboard->Acquire();
    memset(InpKeyState, 0, sizeof InpKeyState);

    if (SUCCEEDED(
            InpObject->CreateDeviceEx(GUID_SysMouse, IID_IDirectInputDevice7A, (void**)&InpMouse, nullptr))) {
        // The mouse is prepared but not acquired here, so the system pointer stays free until
        // InpDeviceAcquireMouse takes it exclusively.
        if (FAILED(InpMouse->SetCooperativeLevel(MainWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND))) {
            InpMouse->Release();
            InpMouse = nullptr;
        } else {
            InpMouse->SetDataFormat(&c_dfDIMouse);
        }
    } else {
        InpMouse = nullptr;
    }
    memset(&InpMouseState, 0, sizeof InpMouseState);
    InpMouseCaptured = 0;

    // EnumJoystick uses the count as its next free slot, so it must be zero before the enumeration
    // starts.
    InpJoystickCount = 0;
    InpObject->EnumDevices(DIDEVTYPE_JOYSTICK, EnumJoystick, nullptr, DIEDFL_ATTACHEDONLY);
    for (int j = 0; j < InpJoystickCount; j++) SetUpJoystick(j);
    return 1;
}

// Takes the pointer by reference so that it can null the caller's variable; a second InpShutdown
// then finds nothing to release.
static void ReleaseDevice(LPDIRECTINPUTDEVICE7A& device) {
    if (!device) return;
    device->Unacquire();
    device->Release();
    device = nullptr;
}

void InpShutdown() {
    for (int j = 0; j < InpMaxJoysticks; j++) ReleaseDevice(InpJoysticks[j]);
    InpJoystickCount = 0;
    ReleaseDevice(InpMouse);
    ReleaseDevice(InpKeyboard);
    if (InpObject) InpObject->Release();
    InpObject = nullptr;
}

void InpPollKeyboard() {
    if (!InpKeyboard) return;
    InpKeyboardRead = SUCCEEDED(InpKeyboard->GetDeviceState(sizeof InpKeyState, InpKeyState));
    if (!InpKeyboardRead) {
        // Keys that were down at the last good read would otherwise stay down for as long as the
        // keyboard cannot be read.
        memset(InpKeyState, 0, sizeof InpKeyState);
        InpKeyboard->Acquire();
    }
}

void InpPollMouse() {
    DIMOUSESTATE state;
    // The axes hold movement since the last read, so the record is zeroed when the mouse is free
    // or the read fails; keeping it would repeat the last movement at every poll.
    if (InpMouse && InpMouseCaptured) {
        if (SUCCEEDED(InpMouse->GetDeviceState(sizeof state, &state))) {
            InpMouseState.x = state.lX;
            InpMouseState.y = state.lY;
            InpMouseState.z = state.lZ;
            for (int i = 0; i < 4; i++) InpMouseState.buttons[i] = state.rgbButtons[i];
            return;
        }
        InpMouse->Acquire();
    }
    memset(&InpMouseState, 0, sizeof InpMouseState);
}

bool InpDeviceAcquireMouse(bool acquire) {
    // Without a mouse, a release counts as done and a capture as failed.
    if (!InpMouse) return !acquire;
    if (acquire) return SUCCEEDED(InpMouse->Acquire());
    InpMouse->Unacquire();
    return true;
}

static void PollJoystick(u8 source) {
    int j = InpSourceJoystick(source);
    if (j < 0 || !InpJoysticks[j]) return;
    LPDIRECTINPUTDEVICE7A device = InpJoysticks[j];
    // A few attempts while the device reports lost input; then it is skipped this frame.
    HRESULT hr = DIERR_INPUTLOST;
    // A joystick is first acquired here: SetUpJoystick and InpSetCooperativeLevel both leave it
    // unacquired, so the first Poll normally reports DIERR_NOTACQUIRED, Acquire follows and the
    // next attempt succeeds.
    for (int attempt = 0; attempt < 4; attempt++) {
        hr = device->Poll();
        if (hr != DIERR_INPUTLOST && hr != DIERR_NOTACQUIRED) break;
        device->Acquire();
    }
    // DI_NOEFFECT is a success too: it comes from devices that need no polling.
    if (hr != DI_OK && hr != DI_NOEFFECT) return;
    // DirectInput writes its DIJOYSTATE straight into the record, which is why the record's size
    // and field order must match that structure.
    if (SUCCEEDED(device->GetDeviceState(sizeof(DIJOYSTATE), &InpJoystickState[j]))) InpJoystickToButtons(j);
}

static void InpPollSpecialJoysticks() {
    PollJoystick(Joystick1MSUsing);
    PollJoystick(Joystick2MSUsing);
}

void InpPollJoysticks() {
    // A Master System reads its own two source settings; the other machines use the eight pad
    // slots. Slots set to the keyboard or mouse are passed over in PollJoystick.
    if (SysMachine == MachineMasterSystem) {
        InpPollSpecialJoysticks();
        return;
    }
    const u8 sources[8] = {Joystick1Using,  Joystick2Using,  Joystick1bUsing, Joystick1cUsing,
                           Joystick1dUsing, Joystick2bUsing, Joystick2cUsing, Joystick2dUsing};
    for (u8 source : sources) PollJoystick(source);
}

void InpSetCooperativeLevel(bool foreground) {
    if (InpKeyboard) {
        // DirectInput refuses a new cooperative level while a device is acquired, so it is
        // released first. The keyboard is taken back at once, the joysticks at their next
        // PollJoystick. The mouse keeps its level.
        InpKeyboard->Unacquire();
        InpKeyboard->SetCooperativeLevel(
            MainWindow(), DISCL_NONEXCLUSIVE | (foreground ? DISCL_FOREGROUND : DISCL_BACKGROUND));
        InpKeyboard->Acquire();
    }
    const u8 sources[10] = {Joystick1Using,   Joystick2Using,  Joystick1bUsing, Joystick1cUsing,
                            Joystick1dUsing,  Joystick2bUsing, Joystick2cUsing, Joystick2dUsing,
                            Joystick1MSUsing, Joystick2MSUsing};
    for (u8 source : sources) {
        int j = InpSourceJoystick(source);
        if (j < 0 || !InpJoysticks[j]) continue;
        InpJoysticks[j]->Unacquire();
        InpJoysticks[j]->SetCooperativeLevel(
            MainWindow(), DISCL_EXCLUSIVE | (foreground ? DISCL_FOREGROUND : DISCL_BACKGROUND));
    }
}

void InpReacquireKeyboard() {
    if (InpKeyboard) InpKeyboard->Acquire();
    memset(InpKeyState, 0, sizeof InpKeyState);
}
