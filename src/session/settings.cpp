/*
 * Holds the settings the machines and chips read as plain globals and gives them their defaults.
 * They start zeroed, so until SessionSetDefaults runs a pad type, for instance, is 0 (none) and
 * not 1. SndOutputRate turns the wave-format index into hertz.
 */
#include "session/settings.h"

#include <cstring>

#include "common/strfmt.h"

u8 CurrentCountry, CurrentWaveFormat, GenBorderDisable, SoundOverdrive, SoundSuperHQ, SoundFilter;
u8 Joystick1Type, Joystick1bType, Joystick1cType, Joystick1dType;
u8 Joystick2Type, Joystick2bType, Joystick2cType, Joystick2dType;
u8 MultiTapType, InvertMouse, CartSramDisabled;
u8 Disable32X, Fast32XTiming;
char Mars32XM68KBIOS[260], Mars32XMSH2BIOS[260], Mars32XSSH2BIOS[260];
char SCDUSABIOS[260], SCDJAPBIOS[260], SCDEURBIOS[260];
char DefaultDrive[48];
u8 CDReadAhead, CDGMode;
u8 PerfectSync;  // defaults leave it alone: it keeps this initial 0
char SMSUSABIOS[260], SMSJAPBIOS[260], SMSEURBIOS[260], GGBIOS[260];
u8 SMSSpriteLimitDisable, YM2413Disable, SMSBIOSDisable, SMSBorderDisable;
u8 Joystick1MSType, Joystick2MSType;

u32 SndOutputRate(u8 waveFormat) {
    static const u32 rates[3] = {11025, 22050, 44100};
    // An index past the table falls back to entry 1, so 7 gives 22050 Hz instead of a read outside
    // rates.
    return rates[waveFormat < 3 ? waveFormat : 1];
}

void SessionSetDefaults() {
    CartSramDisabled = 0;

    SMSUSABIOS[0] = SMSJAPBIOS[0] = SMSEURBIOS[0] = GGBIOS[0] = 0;
    SMSSpriteLimitDisable = 0;
    YM2413Disable = 0;
    SMSBIOSDisable = 0;
    SMSBorderDisable = 0;

    GenBorderDisable = 0;

    StrCopy(SCDUSABIOS, sizeof SCDUSABIOS, "C:\\SegaCDBIOS\\us_scd1_9210.bin");
    StrCopy(SCDJAPBIOS, sizeof SCDJAPBIOS, "C:\\SegaCDBIOS\\jp_mcd1_9111.bin");
    StrCopy(SCDEURBIOS, sizeof SCDEURBIOS, "C:\\SegaCDBIOS\\eu_mcd1_9210.bin");
    StrCopy(DefaultDrive, sizeof DefaultDrive, "X:X:X None");
    CDReadAhead = 4;
    CDGMode = 0;

    StrCopy(Mars32XM68KBIOS, sizeof Mars32XM68KBIOS, "c:\\32XBios\\32X_G_BIOS.bin");
    StrCopy(Mars32XMSH2BIOS, sizeof Mars32XMSH2BIOS, "c:\\32XBios\\32X_M_BIOS.bin");
    StrCopy(Mars32XSSH2BIOS, sizeof Mars32XSSH2BIOS, "c:\\32XBios\\32X_S_BIOS.bin");
    Disable32X = 0;
    Fast32XTiming = 0;

    CurrentCountry = CountryUsa;
    // Index 2 is 44100 Hz in SndOutputRate.
    CurrentWaveFormat = 2;
    SoundOverdrive = 0;
    SoundSuperHQ = 1;
    SoundFilter = 0;

    // The Master System types below have their own numbering: 1 is a pad in both, but 3 is a mouse
    // here and a Light Phaser there.
    Joystick1Type = Joystick1bType = Joystick1cType = Joystick1dType = 1;
    Joystick2Type = Joystick2bType = Joystick2cType = Joystick2dType = 1;
    Joystick1MSType = Joystick2MSType = 1;
    MultiTapType = 0;
    InvertMouse = 0;
}
