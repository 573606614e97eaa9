// YM2413 front end: register writes, instruments, key on/off, rhythm mode, reset.
#include <cstring>
#include "sound/ym2413_internal.h"

// Turns register writes into the state the renderer reads. A write first renders up to the current
// line with the old settings, then stores the raw byte and decodes it into voices or envelope
// states. The decoded voices can be rebuilt from the raw registers with Ym2413ReloadPatches.
// Rhythm mode gives channels 6 to 8 to the drums, which changes their patches and the meaning of
// their instrument nibble.
Ym2413Chip Ym2413State;
u32& Ym2413SamplesRendered = Ym2413State.samplesRendered;
Ym2413WriteLatchRecord Ym2413WriteLatch;

static bool rhythm_mode() { return (Ym2413State.rhythmReg & 0x20) != 0; }

// Instrument 0 is the user patch, 1 to 15 the melody rows and 16 to 18 the drum rows. The
// carrier's tl is left alone because it comes from the volume nibble, not the patch.
void Ym2413LoadPatch(u32 channel, u32 instrument) {
    Ym2413Chip& s = Ym2413State;
    const u8* p = instrument == 0 ? s.userPatch : s.romPatches[(instrument - 1) % 18];
    Ym2413Voice& v = s.voices[channel];
    Ym2413VoiceOp* ops[2] = {&v.mod, &v.car};
    for (u32 i = 0; i < 2; i++) {
        Ym2413VoiceOp& o = *ops[i];
        o.mult = p[i] & 15;
        o.ksr = (p[i] >> 4) & 1;
        o.sustained = (p[i] >> 5) & 1;
        o.vib = (p[i] >> 6) & 1;
        o.am = p[i] >> 7;
        o.dr = p[4 + i] & 15;
        o.ar = p[4 + i] >> 4;
        o.rr = p[6 + i] & 15;
        o.sl = p[6 + i] >> 4;
    }
    v.mod.tl = (u8)((p[2] & 0x3F) * 2);
    v.mod.ksl = p[2] >> 6;
    v.feedback = p[3] & 7;
    v.mod.halfWave = (p[3] >> 3) & 1;
    v.car.halfWave = (p[3] >> 4) & 1;
    v.car.ksl = p[3] >> 6;
}

void Ym2413KeyOnOp(Ym2413Operator& op) {
    // Only an operator that is off or releasing restarts, so setting the key bit again during a
    // note does not retrigger it.
    if (op.egState == Ym2413EgOff || op.egState == Ym2413EgRelease) op.egState = Ym2413EgDamp;
}

void Ym2413KeyOffOp(Ym2413Operator& op) {
    if (op.egState == Ym2413EgOff || op.egState == Ym2413EgRelease) return;
    // The attack counter runs along a curve, so its top 8 bits are translated to a level before
    // the release: index 0 gives 248, index 255 gives 0. The end value is tested first because it
    // would index entry 256.
    if (op.egState == Ym2413EgAttack)
        op.egCounter = op.egCounter >= Ym2413CounterEnd ? Ym2413CounterEnd
                                                        : (u32)Ym2413AttackCurve[op.egCounter >> 22] << 22;
    op.egState = Ym2413EgRelease;
}

static void key_channel(u32 c, bool on) {
    for (u32 i = 0; i < 2; i++) {
        if (on)
            Ym2413KeyOnOp(Ym2413State.ops[c][i]);
        else
            Ym2413KeyOffOp(Ym2413State.ops[c][i]);
    }
}

static void key_op(Ym2413Operator& op, bool on) {
    if (on)
        Ym2413KeyOnOp(op);
    else
        Ym2413KeyOffOp(op);
}

static void rhythm_keys() {
    Ym2413Chip& s = Ym2413State;
    u8 r = s.rhythmReg;
    key_channel(6, r & 0x10);
    key_op(s.ops[7][0], r & 0x01);
    key_op(s.ops[7][1], r & 0x08);
    key_op(s.ops[8][0], r & 0x04);
    key_op(s.ops[8][1], r & 0x02);
}

static void write_rhythm(u8 v) {
    Ym2413Chip& s = Ym2413State;
    if (rhythm_mode()) {
        if (v & 0x20) {
            s.rhythmReg = v;
            rhythm_keys();
        } else {
            // With the register at 0, rhythm_keys releases the drums before the melody patches
            // return.
            s.rhythmReg = 0;
            rhythm_keys();
            for (u32 c = 6; c < 9; c++) Ym2413LoadPatch(c, s.instVolRegs[c] >> 4);
            s.rhythmReg = v;
        }
    } else if (v & 0x20) {
        // The mode bit without drum bits releases notes still held on channels 6 to 8 before the
        // drum patches load.
        s.rhythmReg = 0x20;
        rhythm_keys();
        for (u32 c = 6; c < 9; c++) Ym2413LoadPatch(c, 10 + c);  // patches 16, 17, 18
        // Must follow the patch load, which sets mod.tl itself. The instrument nibble is now a
        // drum volume: 3 gives 24.
        s.voices[7].mod.tl = (u8)((s.instVolRegs[7] >> 4) * 8);
        s.voices[8].mod.tl = (u8)((s.instVolRegs[8] >> 4) * 8);
        s.rhythmReg = v;
        rhythm_keys();
    } else {
        s.rhythmReg = v;
    }
}

void Ym2413Write(u8 value) {
    Ym2413Chip& s = Ym2413State;
    u8 reg = s.regAddress;
    Ym2413WriteLatch.reg = reg;
    Ym2413WriteLatch.data = value;
    if (SndLog.ym2413) SndLog.ym2413();
    Ym2413Update();
    if (reg < 0x08) {
        s.userPatch[reg] = value;
        // Channels 6 to 8 hold drum patches in rhythm mode and must not pick up the user patch.
        u32 channels = rhythm_mode() ? 6 : 9;
        for (u32 c = 0; c < channels; c++)
            if ((s.instVolRegs[c] >> 4) == 0) Ym2413LoadPatch(c, 0);
        return;
    }
    if (reg == 0x0E) {
        write_rhythm(value);
        return;
    }
    if (reg < 0x10 || reg >= 0x40) return;
    u32 n = reg & 15;
    // Offsets 9 to 15 mirror channels 0 to 6, so 0x19 acts as 0x10.
    if (n >= 9) n -= 9;
    switch (reg & 0xF0) {
        case 0x10: s.fnumRegs[n] = value; break;
        case 0x20:
            s.ctrlRegs[n] = value;
            key_channel(n, value & 0x10);
            break;
        default:  // 0x30
            s.instVolRegs[n] = value;
            s.voices[n].car.tl = (u8)((value & 15) * 8);
            if (rhythm_mode() && n >= 6) {
                // Channel 6 is left out: the bass drum uses both operators, and its modulator
                // level stays with the patch.
                if (n >= 7) s.voices[n].mod.tl = (u8)((value >> 4) * 8);
            } else {
                Ym2413LoadPatch(n, value >> 4);
            }
            break;
    }
}

void Ym2413Reset() {
    Ym2413Chip& s = Ym2413State;
    static const u8 user[8] = {0x49, 0x4C, 0x4C, 0x12, 0, 0, 0, 0};
    memcpy(s.userPatch, user, 8);
    s.regAddress = 0;
    s.rhythmReg = 0;
    memset(s.fnumRegs, 0, sizeof s.fnumRegs);
    memset(s.ctrlRegs, 0, sizeof s.ctrlRegs);
    memset(s.instVolRegs, 0, sizeof s.instVolRegs);
    // The noise register must not start at zero, since noise_advance would keep it there.
    s.noise = 0xFFFF;
    s.vibCounter = s.vibCounterSaved = 0;
    s.vibStep = s.vibStepSaved = 0;
    memset(s.ops, 0, sizeof s.ops);
    for (u32 c = 0; c < 9; c++)
        for (u32 i = 0; i < 2; i++) s.ops[c][i].egCounter = Ym2413CounterEnd;
}

void Ym2413ReloadPatches() {
    Ym2413Chip& s = Ym2413State;
    bool rhythm = rhythm_mode();
    for (u32 c = 0; c < 9; c++) {
        if (rhythm && c >= 6)
            Ym2413LoadPatch(c, 10 + c);
        else
            Ym2413LoadPatch(c, s.instVolRegs[c] >> 4);
        s.voices[c].car.tl = (u8)((s.instVolRegs[c] & 15) * 8);
        if (rhythm && c >= 7) s.voices[c].mod.tl = (u8)((s.instVolRegs[c] >> 4) * 8);
    }
}
