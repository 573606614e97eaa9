/*
 * Builds the window title and the messenger text from the machine and game state, and converts
 * 8-bit text for the wide Windows calls. TitleBuild and MessengerPrepare only fill the caller's
 * buffer. MessengerPrepare also keeps WinMessengerShown, so a clear goes out only after a status
 * was marked as shown.
 */
#include "shell/title.h"

#include <cstring>

#include "common/strfmt.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "shell/missing_subsystems.h"
#include "shell/sys.h"
#include "sms/sms.h"

u8 WinMessengerShown = 0;
u8 WinMessengerKind = 0;

// The game name up to its last non-blank character (at most 48).
static size_t GameNameLength() {
    // An all-blank name gives 0. The result never exceeds RomGameNameSize, so a buffer one byte
    // larger has room for the terminator.
    size_t n = RomGameNameSize;
    while (n > 0 && (RomGameName[n - 1] == ' ' || RomGameName[n - 1] == 0)) n--;
    return n;
}

void TitleBuild(char* dst, size_t size) {
    char name[RomGameNameSize + 1];
    size_t n = GameNameLength();
    memcpy(name, RomGameName, n);
    name[n] = 0;
    const char* machine = "";
    const char* addon = "";
    switch (SysMachine) {
        case MachineNone: StrCopy(dst, size, "Dravik 1.00 Rus"); return;
        case MachineMegaDrive:
            machine = PicoPresence ? "- Pico" : CurrentCountry == CountryUsa ? "- Genesis" : "- MegaDrive";
            addon = MarsState ? "/32X" : SvpPresence ? "/SVP" : "";
            break;
        case MachineMegaCd:
            machine = CurrentCountry == CountryUsa ? "- SegaCD" : "- MegaCD";
            addon = MarsState ? "/32X" : "";
            break;
        case MachineMasterSystem:
            // The video mode is tested before the model, so a mode other than 4 decides the name
            // whatever the model says.
            if (SmsVdpMode() != 4)
                machine = "- Sega Game 1000";
            else if (SmsModel == SmsModelMasterSystem)
                machine = "- Master System";
            else if (SmsModel == SmsModelGameGear)
                machine = "- GameGear";
            break;
        default: break;
    }
    // A MegaDrive with 32X and a game called NAME gives "Dravik 1.00 - MegaDrive/32X - NAME"; with
    // no name the last separator is dropped too.
    StrFormat(dst, size, "Dravik 1.00 %s%s%s%s", machine, addon, n ? " - " : "", name);
}

bool MessengerPrepare(u8 kind, char* dst, size_t size) {
    // Stored before kind may be forced to 0 below, so it keeps what was asked for even while the
    // option is off.
    WinMessengerKind = kind;
    if (!(MSNStatusEnabled & 1)) {
        if (!WinMessengerShown) return false;
        kind = 0;  // the user no longer wants it: clear what is shown
    }
    if (!WinMessengerShown && kind == 0) return false;
    // Each \\0 is a backslash and the digit 0, not a terminator, so the string copy takes the
    // whole text.
    static const char kClear[] = "Dravik\\0Games\\00\\0\\0\\0\\0\\0\\0";
    if (kind == 0) {
        WinMessengerShown = 0;
        StrCopy(dst, size, kClear);
        return true;
    }
    WinMessengerShown = 1;
    char game[RomPathSize];
    game[0] = 0;
    if (kind == 1) {
        RomBaseName(RomLoadedPath, game, sizeof game);
    } else if (kind == 2) {
        size_t n = GameNameLength();
        memcpy(game, RomGameName, n);
        game[n] = 0;
    } else {
        StrCopy(dst, size, kClear);
        return true;
    }
    StrFormat(dst, size, "Dravik\\0Games\\01\\0Dravik: %s\\0\\0\\0\\0\\0", game);
    return true;
}

// Code points of 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
static const u16 kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Null text gives an empty string. Text that is too long is cut at dstChars - 1 characters to
// leave room for the zero, and a dstChars of 0 or less writes nothing.
int Widen1251(const char* text, u16* dst, int dstChars) {
    if (dstChars <= 0) return 0;
    int n = 0;
    for (; text && text[n] && n < dstChars - 1; n++) {
        // Without the cast, a signed char would make bytes from 0x80 up negative and spoil the
        // comparisons and the table index.
        u8 c = (u8)text[n];
        // 0x80 takes table entry 0, U+0402; 0xE0 is computed as 0x0410 + 0x20, U+0430.
        dst[n] = c < 0x80 ? c : c < 0xC0 ? kUpperHalf[c - 0x80] : (u16)(0x0410 + (c - 0xC0));
    }
    dst[n] = 0;
    return n;
}

// Only bit 0 counts: 1 and 3 give high, 0 and 2 give normal.
u32 PriorityClassFor(u8 threadPriority) { return (threadPriority & 1) ? 0x80u : 0x20u; }
