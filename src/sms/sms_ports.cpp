// The Z80's I/O ports on this family: VDP, PSG, memory control, the controller ports
// with the pad, paddle and Light Phaser, the I/O control with its Japanese inversion,
// the FM unit with its detection latch, and the Game Gear's own registers.
#include "md/vdp/vdp.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/input.h"
#include "sms/sms.h"
#include "sound/sound.h"

u8 GgStereoWriteLatch;

namespace {

enum : u8 { DeviceNone = 0, DevicePad = 1, DevicePaddle = 2, DeviceLightPhaser = 3 };

u8 pad_byte(u32 port) { return InpPadState[port][0]; }

u8 build_port(u32 port, u8 type, u8 thBit) {
    const u8 pad = pad_byte(port);
    switch (type) {
        case DeviceNone: return 0xFF;
        // Bit 6 of the pad byte moves to bit 5 and bits 0-4 keep their place: 0x50 gives 0x30.
        case DevicePad: return (u8)((pad & 0x0F) | ((pad & 0x40) >> 1) | (pad & 0x10));
        case DevicePaddle: {
            u8& counter = SmsState.paddleNibble[port];
            SmsState.paddlePosition[port] = InpSmsPaddle[port];
            // Outside Japan the TH level picks the nibble. In Japan the counter runs on from read
            // to read, so bit 2 flips every four reads. Position 0xA7 with bit 2 set gives 0x0A,
            // then 0x2A.
            if (CurrentCountry != CountryJapan) counter = SmsState.ioControl & thBit ? 4 : 0;
            const u8 position = SmsState.paddlePosition[port];
            u8 b = counter & 4 ? position >> 4 : position & 0x0F;
            b |= (u8)((counter & 4) << 3);  // bit 5 follows the nibble
            b |= pad & 0x10;
            counter++;
            return b;
        }
        default: return 0xFF;
    }
}

// Port A only: a hit latches the H counter and pulls TH low.
u8 light_phaser() {
    bool hit = false;
    const s32 y = InpPointerY - 24;
    if (y >= 0 && VdpDisplayLine != 255) {
        const s32 d = y - VdpDisplayLine;
        if (d >= -3 && d <= 3) {
            const s32 h = SmsVdpReadHCounter();
            // Scales the pointer to H counter units: 160 becomes 63, which hits while the counter
            // is 32 to 94 and latches 63 + 18 = 81.
            const s32 x = (InpPointerX * 0x66) >> 8;
            if (h <= 0x7F && h - x >= -31 && h - x <= 31) {
                hit = true;
                SmsVdp.hLatch = (u8)((x + 0x12) & 0xFF);
            }
        }
    }
    // Replaces the TH level last set through port 0x3F; SmsUpdatePads therefore builds portBHigh
    // after this.
    if (hit)
        SmsState.ioControl &= (u8)~0x40;
    else
        SmsState.ioControl |= 0x40;
    return pad_byte(0) | 0xEF;
}

u8 gg_pad() {
    const u8 pad = pad_byte(0);
    // Bits 6 and 4 land in bits 4 and 5, the opposite order to build_port.
    return (u8)((pad & 0x0F) | ((pad & 0x40) >> 2) | ((pad & 0x10) << 1) | 0xC0);
}

u8 gg_port0() {
    u8 v = pad_byte(0) & 0x80;
    // Europe gets 0x60, the USA 0x40 and Japan 0, next to the pad's bit 7.
    if (CurrentCountry != CountryJapan) v |= 0x40;
    if (CurrentCountry == CountryEurope) v |= 0x20;
    return v;
}

inline bool fm_readable() { return !(YM2413Disable & 0x05); }

}  // namespace

static void SmsLatchHCounter() { SmsVdp.hLatch = SmsVdpReadHCounter(); }

static void SmsUpdatePads() {
    if (Joystick1MSType == DeviceLightPhaser)
        SmsState.portA = light_phaser();
    else
        SmsState.portA = build_port(0, Joystick1MSType, 0x40);
    // A Light Phaser on port B leaves its byte as it was.
    if (Joystick2MSType != DeviceLightPhaser) SmsState.portB = build_port(1, Joystick2MSType, 0x80);
    SmsState.portBHigh = (u8)((SmsState.ioControl & 0xC0) | 0x20 | SmsState.resetKey);
}

u8 SmsReadPortDC() {
    SmsUpdatePads();
    // Port B's byte is split over two ports: bits 0-1 go to bits 6-7 here, bits 2-5 to bits 0-3 of
    // port 0xDD.
    return (u8)((SmsState.portA & 0x3F) | (SmsState.portB << 6));
}

u8 SmsReadPortDD() {
    SmsUpdatePads();
    const u8 v = (u8)(((SmsState.portB & 0x3F) >> 2) | SmsState.portBHigh);
    // SmsSoftReset clears this bit, and restoring it here lets the program see the button in just
    // one read.
    SmsState.resetKey = 0x10;
    return v;
}

static void SmsWriteIoControl(u8 v) {
    u8 levels = (u8)((v & 0x80) | ((v & 0x20) << 1));
    if (CurrentCountry == CountryJapan) levels ^= 0xC0;
    // Compared before the new levels are stored; a change of either TH line, up or down, latches
    // the H counter.
    if ((levels ^ SmsState.ioControl) & 0xC0) SmsLatchHCounter();
    SmsState.ioControl = levels;
}

u8 SmsZ80PortIn(u16 port) {
    const u8 p = (u8)port;
    switch (p) {
        case 0xBD:
        case 0xBF: return SmsVdpReadStatus();
        case 0xBE: return SmsVdpReadData();
        case 0x7E: SmsVdpUpdateVCounter(); return VdpVCounter;
        case 0x7F: return SmsVdp.hLatch;
        default: break;
    }
    if (SmsModel == SmsModelMasterSystem) {
        switch (p) {
            case 0xC0:
            case 0xDC: return SmsReadPortDC();
            case 0xC1:
            case 0xDD: return SmsReadPortDD();
            case 0xF2: return fm_readable() ? SmsState.fmDetect : 0xFF;
            default: return 0xFF;
        }
    }
    if (SmsModel == SmsModelGameGear) {
        if (p == 0xC0 || p == 0xDC) return gg_pad();
        if (p == 0x00) return gg_port0();
        if (p >= 0x01 && p <= 0x06) return SmsState.ggPorts[p];
        if (p == 0xFF) return 0x3F;
    }
    return 0xFF;
}

void SmsZ80PortOut(u16 port, u8 value) {
    const u8 p = (u8)port;
    switch (p) {
        case 0x3E: SmsWriteMemoryControl(value); return;
        case 0x7E:
        case 0x7F: PsgWrite(value); return;
        case 0xBD:
        case 0xBF: SmsVdpWriteControl(value); return;
        case 0xBE: SmsVdpWriteData(value); return;
        default: break;
    }
    if (SmsModel == SmsModelMasterSystem) {
        switch (p) {
            case 0x3F: SmsWriteIoControl(value); break;
            case 0xF2:
                SmsState.fmDetect = value;
                YM2413Disable &= (u8)~0x02;
                break;
            case 0xF0:
                YM2413Disable &= (u8)~0x08;
                Ym2413State.regAddress = value;
                break;
            case 0xF1:
                // A hard reset sets bits 1 and 3, so data passes only after writes to both 0xF2
                // and 0xF0, and only while bits 0 and 2 are clear.
                if (!(YM2413Disable & 0x0F)) {
                    Ym2413State.regData = value;
                    Ym2413Write(value);
                }
                break;
            default: break;
        }
        return;
    }
    SmsLatchHCounter();
    if (SmsModel == SmsModelGameGear && p >= 0x01 && p <= 0x06) {
        if (p == 0x06) {
            // The hook runs before ggPorts[6] changes, so the PSG's stereo register still holds
            // the old value then.
            GgStereoWriteLatch = value;
            if (SndLog.ggStereo) SndLog.ggStereo();
        }
        SmsState.ggPorts[p] = value;
    }
}
