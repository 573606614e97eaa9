// The two controller ports: which device answers, and the pad, multitap and
// mouse protocols that games clock through the TH and TR lines.
#include "md/io/md_io_internal.h"

#include <cstring>

#include "md/md.h"
#include "session/settings.h"
#include "session/input.h"

// Port writes store the byte in MdIoRegs and let the attached device move its protocol state; port
// reads build the answer from that state and the pad bytes in InpPadState. The four port functions
// test MultiTapType first and otherwise hand over to device_read or device_write by joystick type.
// Reads are not free of effects: a six-button read can expire the phase, and a mouse read updates
// the TL bit in the register. Both gun models also end the H/V latch and withdraw the interrupt
// request that MdIoLightGunLine set up.
u8 MdIoRegs[32];
u8 MdIoSixButtonPhase[5];
s32 MdIoLineStamps[5];
MdIoTapRecord MdIoTapState[2];
MdIoMouseRecord MdIoMouseState[2];
u8 MdIoMenacerPhase[2];
u8 MdIoGunKind;
u8 MdIoJCartSelect;

namespace {

constexpr u8 Th = 0x40;
constexpr u8 Tr = 0x20;
constexpr u8 Tl = 0x10;

// Player slots behind each port's multitap, in tap order.
const u8 tap_slots[2][4] = {
    {InpSlot1, InpSlot1b, InpSlot1c, InpSlot1d},
    {InpSlot2, InpSlot2b, InpSlot2c, InpSlot2d},
};

u8 slot_type(u8 slot) {
    switch (slot) {
        case InpSlot1: return Joystick1Type;
        case InpSlot2: return Joystick2Type;
        case InpSlot1b: return Joystick1bType;
        case InpSlot1c: return Joystick1cType;
        case InpSlot1d: return Joystick1dType;
        case InpSlot2b: return Joystick2bType;
        case InpSlot2c: return Joystick2cType;
        default: return Joystick2dType;
    }
}

// With TH low, bits 6-7 of the pad byte move down to bits 4-5 and bits 2-3 read 0, which marks a
// pad as present. An idle 0xFF reads as 0x7F with TH high and 0x33 with TH low.
u8 pad_read(u8 slot, bool thHigh) {
    u8 p0 = InpPadState[slot][0];
    if (thHigh) return (u8)((p0 & 0x3F) | 0x40);
    return (u8)((p0 & 0x03) | ((p0 & 0xC0) >> 2));
}

// Pad index of the six-button counters: port 1, port 2, slots 1b, 1c, 1d.
void six_timeout(int pad) {
    if ((u32)((s32)MdLine - MdIoLineStamps[pad]) >= 27) MdIoSixButtonPhase[pad] = 0;
}

void six_write(int pad, u8* data, u8 value) {
    six_timeout(pad);
    u8 old = *data;
    *data = value;
    // Only a TH edge counts as a step, so rewriting the same level neither advances the phase nor
    // renews the stamp.
    if (!((old ^ value) & Th)) return;
    MdIoLineStamps[pad] = (s32)MdLine;
    u8& phase = MdIoSixButtonPhase[pad];
    // Odd phases stand for TH low and even ones for TH high. A rising edge out of phase 0
    // therefore skips to 2, while a falling edge goes to 1; the edge after 10 wraps to 0.
    if (phase == 10)
        phase = 0;
    else
        phase = (u8)(phase + ((phase == 0 && (value & Th)) ? 2 : 1));
}

u8 six_read(int pad, u8 slot, bool thHigh) {
    six_timeout(pad);
    u8 p0 = InpPadState[slot][0];
    u8 p1 = InpPadState[slot][1];
    // Phases 5 to 7 carry the six-button extras and ignore thHigh: 5 clears the low four bits as
    // identification, 6 puts the extra buttons from the second pad byte there, and 7 sets them
    // all.
    switch (MdIoSixButtonPhase[pad]) {
        case 5: return (u8)((p0 & 0xC0) >> 2);
        case 6: return (u8)((p0 & 0x30) | (p1 & 0x0F) | 0x40);
        case 7: return (u8)(((p0 & 0xC0) >> 2) | 0x0F);
        default: return pad_read(slot, thHigh);
    }
}

// TeamPlayer ----------------------------------------------------------------

void tap_write(int port, u8* data, u8 value) {
    MdIoTapRecord& tap = MdIoTapState[port];
    u8 old = *data;
    *data = value;
    // TH and TR both high restart the transfer and capture the pads, so later steps read one
    // consistent snapshot. Entries 4-7 give the types and pad data starts at 8: a three-button pad
    // takes two entries and a six-button pad three. Four six-button pads fill 8 + 12 = 20 entries,
    // the whole array.
    if ((value & (Th | Tr)) == (Th | Tr)) {
        tap.step = 0;
        tap.sequence[0] = 3;
        tap.sequence[1] = 0xF;
        tap.sequence[2] = 0;
        tap.sequence[3] = 0;
        int n = 8;
        for (int i = 0; i < 4; i++) {
            u8 type = slot_type(tap_slots[port][i]);
            tap.sequence[4 + i] = type == MdDevicePad3 ? 0 : type == MdDevicePad6 ? 1 : 0xF;
        }
        for (int i = 0; i < 4; i++) {
            u8 type = slot_type(tap_slots[port][i]);
            if (type != MdDevicePad3 && type != MdDevicePad6) continue;
            const u8* p = InpPadState[tap_slots[port][i]];
            tap.sequence[n++] = p[0] & 0x0F;
            tap.sequence[n++] = p[0] >> 4;
            if (type == MdDevicePad6) tap.sequence[n++] = p[1] & 0x0F;
        }
    } else if (((old & Th) && !(value & Th)) || ((old ^ value) & Tr)) {
        // The step saturates instead of wrapping, so excess clocks cannot bring back the start of
        // the sequence.
        if (tap.step < 0xFF) tap.step++;
    }
    tap.output = tap.sequence[tap.step < 19 ? tap.step : 19];
}

u8 tap_read(int port, u8 data) {
    // TL echoes TR, which tells the game its clock edge was answered. The output is a nibble, so
    // the additions never carry into the line bits.
    return (u8)((data & 0x60) + ((data & Tr) ? 0x10 : 0) + MdIoTapState[port].output);
}

// Mouse ---------------------------------------------------------------------

void mouse_write(int port, u8* data, u8 value) {
    MdIoMouseRecord& m = MdIoMouseState[port];
    // The written TL bit is dropped and the old one kept, because mouse_read uses that register
    // bit as its acknowledge state.
    u8 old = *data;
    *data = (u8)((value & 0x6F) | (old & Tl));
    if ((value & (Th | Tr)) == (Th | Tr)) {
        m.step = 0;
        *data |= Tl;
        s32 x = InpPointerX;
        s32 y = (InvertMouse & 1) ? InpPointerY : -InpPointerY;
        u8 p0 = InpPadState[port == 0 ? InpSlot1 : InpSlot2][0];
        m.sequence[0] = 0;
        m.sequence[1] = 0xB;
        m.sequence[2] = 0xF;
        m.sequence[3] = 0xF;
        // Signs travel in their own nibble, then the low eight bits of x and y follow, high nibble
        // first. An x of -3 sets sign bit 0 and sends 0xF, 0xD.
        m.sequence[4] = (u8)((x < 0 ? 1 : 0) | (y < 0 ? 2 : 0));
        m.sequence[5] = (u8)(((u8)~p0) >> 4);
        m.sequence[6] = (u8)((x >> 4) & 0x0F);
        m.sequence[7] = (u8)(x & 0x0F);
        m.sequence[8] = (u8)((y >> 4) & 0x0F);
        m.sequence[9] = (u8)(y & 0x0F);
    } else if (!(value & Th)) {
        if (((old & Th) && !(value & Th)) || ((old ^ value) & Tr)) {
            if (m.step < 0xFF) m.step++;
        }
    }
    // Clocking past entry 9 falls back to entry 1 instead of reading outside the array.
    m.output = m.sequence[m.step > 9 ? 1 : m.step];
}

// The answer carries the TL bit left by the previous read, and only then is TL set to match TR.
// After TR falls, the first read still shows TL high and the second shows it low.
u8 mouse_read(int port, u8* data) {
    u8 v = (u8)((*data & 0x70) + MdIoMouseState[port].output);
    *data = (u8)((*data & ~Tl) | ((v & Tr) ? Tl : 0));
    return v;
}

// Light guns ----------------------------------------------------------------

void withdraw_ext_int() { MdIoWithdrawLevel2(); }

void menacer_write(int port, u8* data, u8 value) {
    u8 old = *data;
    *data = value;
    // TR and TL both low restart the button sequence and drop the latch and any request not yet
    // taken. Other writes advance the phase only when TR changes.
    if (!(value & 0x30)) {
        MdIoMenacerPhase[port] = 0;
        MdIoClearHvLatch();
        withdraw_ext_int();
    } else if ((old ^ value) & Tr) {
        if (MdIoMenacerPhase[port] < 0xFF) MdIoMenacerPhase[port]++;
    }
    MdIoGunKind = 1;
}

u8 menacer_read(int port, u8 data, u8 control) {
    u8 phase = MdIoMenacerPhase[port];
    if (phase == 2 || phase >= 4) {
        u8 p0 = InpPadState[port == 0 ? InpSlot1 : InpSlot2][0];
        // Output bits, those set in control, come from the register; input bits 0-3 show the
        // inverted upper pad nibble. Data 0x60, control 0x70 and pad byte 0xEF give 0x61.
        return (u8)((data & control) | (((p0 >> 4) ^ 0x0F) & ~control));
    }
    return (u8)(data & control);
}

void justifier_write(u8* data, u8 value) {
    *data = value;
    if (value & Tl) {
        MdIoClearHvLatch();
        withdraw_ext_int();
    }
    // Set on every write, since MdIoLightGunLine picks the beam delay by the gun last written to.
    MdIoGunKind = 2;
}

u8 justifier_read(int port, u8 data) {
    // TR chooses between the port's two guns, the second using the slot "b" pad. Buttons show only
    // while TH and TL are both low, with pad bit 5 in bit 0 and pad bit 4 in bit 1.
    u8 slot = port == 0 ? ((data & Tr) ? InpSlot1b : InpSlot1) : ((data & Tr) ? InpSlot2b : InpSlot2);
    u8 buttons = (data & (Th | Tl)) ? 0 : InpPadState[slot][0];
    return (u8)(0x30 + (data & 0xC0) + ((buttons & 0x20) ? 0x01 : 0) + ((buttons & 0x10) ? 0x02 : 0));
}

// One device on a port, by type. pad = six-button counter index.
u8 device_read(int port, u8 type, u8 slot, int pad, u8* data, u8 control, bool thHigh) {
    switch (type) {
        case MdDevicePad3: return pad_read(slot, thHigh);
        case MdDevicePad6: return six_read(pad, slot, thHigh);
        case MdDeviceMouse: return mouse_read(port, data);
        case MdDeviceMenacer: return menacer_read(port, *data, control);
        case MdDeviceJustifier: return justifier_read(port, *data);
        default: return (u8)((*data & 0x40) | 0x3F);
    }
}

void device_write(int port, u8 type, int pad, u8* data, u8 value) {
    switch (type) {
        case MdDevicePad6: six_write(pad, data, value); break;
        case MdDeviceMouse: mouse_write(port, data, value); break;
        case MdDeviceMenacer: menacer_write(port, data, value); break;
        case MdDeviceJustifier: justifier_write(data, value); break;
        default: *data = value; break;
    }
}

// 4-Way-Play: port 2's data bits 4-6 pick the pad that port 1 shows.
u8 fourway_selection() { return MdIoRegs[MdIoData2] & 0x70; }

}  // namespace

u8 MdIoReadPort1() {
    u8* data = &MdIoRegs[MdIoData1];
    u8 control = MdIoRegs[MdIoCtrl1];
    if (MultiTapType == MdTap4WayPlay) {
        u8 sel = fourway_selection();
        // Selections from 0x40 up name no pad: reads give 0, and MdIoWritePort1 drops the write
        // without touching the register.
        if (sel >= 0x40) return 0;
        int index = sel >> 4;
        u8 slot = tap_slots[0][index];
        u8 type = slot_type(slot);
        // Counter 1 belongs to port 2, so the extra pads use 2 to 4. Selection 0x20 gives index 2,
        // slot 1c and counter 3.
        int pad = index == 0 ? 0 : 1 + index;
        bool thHigh = (*data & Th) != 0;
        if (type == MdDevicePad3) return pad_read(slot, thHigh);
        if (type == MdDevicePad6) return six_read(pad, slot, thHigh);
        return (u8)((*data & 0x40) | 0x3F);
    }
    if (MultiTapType & MdTapTeamPlayer1) return tap_read(0, *data);
    return device_read(0, Joystick1Type, InpSlot1, 0, data, control, (*data & Th) != 0);
}

u8 MdIoReadPort2() {
    u8* data = &MdIoRegs[MdIoData2];
    u8 control = MdIoRegs[MdIoCtrl2];
    if (MultiTapType & MdTapTeamPlayer2) return tap_read(1, *data);
    // Port 2 reads TH as high while the line is an input.
    bool thHigh = (*data & Th) || !(control & Th);
    return device_read(1, Joystick2Type, InpSlot2, 1, data, control, thHigh);
}

void MdIoWritePort1(u8 value) {
    u8* data = &MdIoRegs[MdIoData1];
    if (MultiTapType == MdTap4WayPlay) {
        u8 sel = fourway_selection();
        if (sel >= 0x40) return;
        int index = sel >> 4;
        u8 type = slot_type(tap_slots[0][index]);
        int pad = index == 0 ? 0 : 1 + index;
        if (type == MdDevicePad6)
            six_write(pad, data, value);
        else
            *data = value;
        return;
    }
    if (MultiTapType & MdTapTeamPlayer1) {
        tap_write(0, data, value);
        return;
    }
    device_write(0, Joystick1Type, 0, data, value);
}

void MdIoWritePort2(u8 value) {
    u8* data = &MdIoRegs[MdIoData2];
    if (MultiTapType & MdTapTeamPlayer2) {
        tap_write(1, data, value);
        return;
    }
    // The byte is stored without going through a device, because fourway_selection takes the pad
    // choice from this register.
    if (MultiTapType == MdTap4WayPlay) {
        *data = value;
        return;
    }
    device_write(1, Joystick2Type, 1, data, value);
}

u8 MdIoReadJCart(u32 address) {
    u8 slot = (address & 1) ? InpSlot1c : InpSlot1b;
    u8 p0 = InpPadState[slot][0];
    // Bit 0 of the select byte plays the part of TH for both pads, and the address parity picks
    // the pad. An idle 0xFF reads 0x3F at even and 0x7F at odd addresses, or 0xB3 at both with the
    // bit clear.
    if (MdIoJCartSelect & 1) return (u8)((p0 & 0x3F) | ((address & 1) ? 0x40 : 0));
    return (u8)((p0 & 0x03) | ((p0 & 0xC0) >> 2) | 0x80);
}

void MdIoWriteJCart(u8 value) { MdIoJCartSelect = value; }

// MdIoRegs is left alone, so the port registers and the version byte survive this call.
void MdIoResetDevices() {
    memset(MdIoSixButtonPhase, 0, sizeof(MdIoSixButtonPhase));
    memset(MdIoLineStamps, 0, sizeof(MdIoLineStamps));
    for (MdIoTapRecord& t : MdIoTapState) {
        // Matches the first entry tap_write puts in a sequence, so a read before any write already
        // shows the step 0 value.
        t.output = 3;
        t.step = 0;
        memset(t.sequence, 0xF, sizeof(t.sequence));
    }
    for (MdIoMouseRecord& m : MdIoMouseState) {
        m.output = 0;
        m.step = 0;
        memset(m.sequence, 0, sizeof(m.sequence));
    }
    memset(MdIoMenacerPhase, 0, sizeof(MdIoMenacerPhase));
    MdIoGunKind = 0;
    MdIoJCartSelect = 0;
}

// Device models start in their documented state with the process.
[[maybe_unused]] static const bool io_devices_ready = (MdIoResetDevices(), true);
