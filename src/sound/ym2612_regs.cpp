// YM2612 front end: the four ports, register decode, key on/off, DAC writes, timers, reset.
#include <cstring>
#include "sound/mixer.h"
#include "sound/ym2612_internal.h"

// Takes port writes to the chip and turns them into operator, channel and timer state. An address
// write is only latched; a data write renders up to the current line with the old state, then
// updates the register file and decodes the byte. Changes to pitch or rates only mark the channel
// stale, and its increments are worked out later. DAC bytes take a path of their own: they are
// placed by time in a separate buffer, which Ym2612MixDac adds to the frame at its end. Timers are
// not ticked but kept as expiry times, which are compared with the clock when the status is read.
Ym2612Chip Ym2612State;
u32& Ym2612SamplesDone = Ym2612State.samplesDone;
u32& Ym2612DacPos = Ym2612State.dacPos;
Ym2612WriteLatchRecord Ym2612WriteLatch;
u32 Ym2612LinePos;
// Left and right DAC level per FM sample of the frame; entries below dacPos are final.
static s8 Ym2612DacBuffer[2112][2];
static u8 Ym2612DacWritten;  // sides written this frame: bit 7 left, bit 6 right

// The reset line is read through the pointer without a null test, so the default has to point at a
// real byte with bit 0 set.
static const u8 never_held = 1;
Ym2612HostLinks Ym2612Host = {&never_held};

static bool reset_gate_open() { return (*Ym2612Host.resetLine & 1) != 0; }

// 68000 cycles since the start of the frame at the caller's position.
static s32 current_time() {
    u32 pos = Ym2612LinePos > 486 ? 486 : Ym2612LinePos;
    s32 now = (s32)(487 * SndCurrentLine()) + 486 - (s32)pos;
    return now < 0 ? 0 : now;
}

enum : u8 { slot_c1, slot_m2, slot_c2, slot_mem, slot_out, slot_all };
// Targets of S1, S2, S3, S4 and MEM by algorithm.
static const u8 routes[8][5] = {
    {slot_c1, slot_mem, slot_c2, slot_out, slot_m2},   {slot_mem, slot_mem, slot_c2, slot_out, slot_m2},
    {slot_c2, slot_mem, slot_c2, slot_out, slot_m2},   {slot_c1, slot_mem, slot_c2, slot_out, slot_c2},
    {slot_c1, slot_out, slot_c2, slot_out, slot_mem},  {slot_all, slot_out, slot_out, slot_out, slot_m2},
    {slot_c1, slot_out, slot_out, slot_out, slot_mem}, {slot_out, slot_out, slot_out, slot_out, slot_mem},
};

// The channels share these five slots in the chip record. slot_all yields null, which marks
// operator 1 of algorithm 5 as feeding three slots.
static s32* slot_ref(u8 slot) {
    Ym2612Chip& s = Ym2612State;
    switch (slot) {
        case slot_c1: return &s.slotC1;
        case slot_m2: return &s.slotM2;
        case slot_c2: return &s.slotC2;
        case slot_mem: return &s.slotMem;
        case slot_out: return &s.slotOut;
        default: return nullptr;
    }
}

void Ym2612SetAlgorithm(Ym2612Channel* ch, u32 algorithm) {
    const u8* r = routes[algorithm & 7];
    ch->algorithm = (u8)(algorithm & 7);
    ch->connect1 = slot_ref(r[0]);
    ch->connect2 = slot_ref(r[1]);
    ch->connect3 = slot_ref(r[2]);
    ch->connect4 = slot_ref(r[3]);
    ch->memConnect = slot_ref(r[4]);
}

static void Ym2612KeyOn(Ym2612Operator* op) {
    // Only a change from off to on starts a note. The attack begins at the current level, since
    // envLevel is not touched.
    if (op->keyOn) return;
    op->egPhase = Ym2612EgAttack;
    // Register bit 3 becomes the active flag and bit 2 the starting inversion, so 0x0C gives state
    // 6. The hold flag starts clear.
    op->ssgState = (op->ssgRegister & 0x0C) >> 1;
    op->phase = 0;
    op->keyOn = 1;
}

static void Ym2612KeyOff(Ym2612Operator* op) {
    if (!op->keyOn) return;
    // Drops inversion and hold but keeps the active flag, which makes the release run four times
    // as fast in Ym2612EnvStep.
    op->ssgState &= 4;
    op->envLevel = op->envOut;  // an inverted SSG-EG output becomes the real level
    if (op->egPhase != Ym2612EgOff) op->egPhase = Ym2612EgRelease;
    op->keyOn = 0;
}

static void write_dac(u8 value) {
    Ym2612Chip& s = Ym2612State;
    // DAC bytes are dropped while bit 7 of register 0x2B is clear.
    if (!(s.regsPart1[0x2B] & 0x80)) return;
    u8 pan = s.regsPart2[0xB6];
    Ym2612DacWritten |= pan;
    // The offset table has 488 entries, so 487 is the last valid index.
    u32 pos = Ym2612LinePos > 487 ? 487 : Ym2612LinePos;
    u32 position = Ym2612LineTarget[SndCurrentLine()] + Ym2612LineOffset[pos];
    // Keeps the position inside both the frame and the buffer; a frame length of zero gives
    // position 0.
    u32 last = MixFmFrameSamples ? MixFmFrameSamples - 1 : 0;
    if (last >= SndMaxFrameSamples) last = SndMaxFrameSamples - 1;
    if (position > last) position = last;
    if (s.dacPos < position) {
        // The old level is held up to the moment of this write, and the new one starts from there.
        // Of several writes that fall on the same sample, the last one is heard.
        for (u32 i = s.dacPos; i < position; i++) {
            Ym2612DacBuffer[i][0] = s.dacLeft;
            Ym2612DacBuffer[i][1] = s.dacRight;
        }
        s.dacPos = position;
    }
    // The byte is unsigned with its centre at 0x80: 0x80 becomes 0, 0xFF becomes 127 and 0x00
    // becomes -128. A side that is panned off keeps its earlier level.
    s8 sample = (s8)(value ^ 0x80);
    if (pan & 0x80) s.dacLeft = sample;
    if (pan & 0x40) s.dacRight = sample;
}

static void write_timer_control(u8 old, u8 value) {
    Ym2612Chip& s = Ym2612State;
    // A change of the channel 3 mode bits affects its pitches and key codes, so both its
    // increments and rates are marked stale.
    if ((old ^ value) & 0xC0) s.channels[2].keyCode |= 0xC0;
    if (value & 1) {
        s.timerAPeriod = Ym2612TimerAPeriods[s.timerAValue & 0x3FF];
        // Only a load bit going from 0 to 1 restarts the timer. If it was already running, the new
        // period counts from the next overflow.
        if (!(old & 1)) s.timerAExpiry = current_time() + s.timerAPeriod;
    }
    if (value & 0x10) s.status &= ~1;
    if (value & 2) {
        s.timerBPeriod = Ym2612TimerBPeriods[s.timerBValue & 0xFF];
        if (!(old & 2)) s.timerBExpiry = current_time() + s.timerBPeriod;
    }
    if (value & 0x20) s.status &= ~2;
}

static void write_key(u8 value) {
    u32 c = value & 3;
    // Code 3 names no channel. Bit 2 selects the upper three, so 0xF5 keys on the four operators
    // of channel index 4.
    if (c == 3) return;
    if (value & 4) c += 3;
    Ym2612Channel& ch = Ym2612State.channels[c];
    // The key bits run S1, S2, S3, S4 but the records are stored in register order, so the middle
    // two are swapped.
    static const u8 slot_records[4] = {0, 2, 1, 3};  // S1, S2, S3, S4
    for (u32 i = 0; i < 4; i++) {
        Ym2612Operator* op = &ch.ops[slot_records[i]];
        if (value & (0x10 << i))
            Ym2612KeyOn(op);
        else
            Ym2612KeyOff(op);
    }
}

// Applies a data byte to register r of part (0 or 1); the register file already holds it.
static void apply_register(u32 part, u32 r, u8 v, u8 old) {
    Ym2612Chip& s = Ym2612State;
    if (r < 0x30) {
        // The registers below 0x30 exist in the first part only.
        if (part) return;
        switch (r) {
            case 0x22:
                if (v & 8) {
                    s.lfoStep = Ym2612LfoStepTable[v & 7];
                } else {
                    s.lfoStep = 0;
                    s.lfoCounter = 0x3FFFFFFF;
                }
                break;
            // Timer A's value has ten bits: 0x24 holds the upper eight and 0x25 the lower two.
            // Bytes 0x80 and 3 give 515. The period follows only when 0x27 is written with the
            // load bit set.
            case 0x24: s.timerAValue = ((u32)v << 2) | (s.timerAValue & 3); break;
            case 0x25: s.timerAValue = (s.timerAValue & 0x3FC) | (v & 3); break;
            case 0x26: s.timerBValue = v; break;
            case 0x27: write_timer_control(old, v); break;
            case 0x28: write_key(v); break;
            default: break;
        }
        return;
    }
    u32 c = r & 3;
    if (c == 3) return;
    u32 ci = c + part * 3;
    Ym2612Channel& ch = s.channels[ci];
    if (r < 0xA0) {
        // Address bits 2 and 3 pick the operator and bits 0 and 1 the channel: 0x4D is record 3 of
        // channel index 1.
        Ym2612Operator& op = ch.ops[(r >> 2) & 3];
        switch (r & 0xF0) {
            case 0x30:
                op.detune = (v >> 4) & 7;
                // Stored doubled so that a multiple of 0, which means one half, can be kept as 1.
                op.multiple = (v & 15) ? (u8)((v & 15) * 2) : 1;
                ch.keyCode |= 0x80;
                break;
            case 0x40: op.totalLevel = (v & 0x7F) * 8; break;
            case 0x50:
                op.attackRate = (u8)((v & 0x1F) * 2);
                op.ksShift = (u8)(3 - (v >> 6));
                ch.keyCode |= 0x40;
                break;
            case 0x60:
                op.decayRate = (u8)((v & 0x1F) * 2);
                op.amOn = v >> 7;
                ch.keyCode |= 0x40;
                break;
            case 0x70:
                op.sustainRate = (u8)((v & 0x1F) * 2);
                ch.keyCode |= 0x40;
                break;
            case 0x80:
                op.releaseRate = (u8)((v & 15) * 4 + 1);
                op.sustainLevel = Ym2612SustainTable[v >> 4];
                ch.keyCode |= 0x40;
                break;
            default:  // 0x90
                op.ssgRegister = v & 15;
                // During a note only the active flag follows the register; inversion and hold stay
                // where the envelope has brought them.
                if (op.keyOn) op.ssgState = (u8)((op.ssgState & ~4) | ((v >> 1) & 4));
                break;
        }
        return;
    }
    switch (r & 0xFC) {
        case 0xA0:
            // The high bits wait in a latch and take effect with the low byte, so a program has to
            // write 0xA4 before 0xA0. Latch 0x22 and low byte 0x69 give F-number 0x269 in block 4.
            ch.fnum = (u16)(((ch.fnumHighLatch & 7) << 8) | v);
            ch.block = ch.fnumHighLatch >> 3;
            ch.keyCode = (u8)((ch.block << 2) | Ym2612NoteBits[ch.fnum >> 7] | 0xC0);
            break;
        case 0xA4: ch.fnumHighLatch = v & 0x3F; break;
        case 0xA8:
            // These are the separate operator pitches of channel 3, so the channel number in the
            // address serves as an index into its extra entries.
            if (part == 0) {
                Ym2612Channel& c3 = s.channels[2];
                c3.extraFnum[c] = (u16)(((c3.extraFnumHighLatch[c] & 7) << 8) | v);
                c3.extraBlock[c] = c3.extraFnumHighLatch[c] >> 3;
                c3.extraKeyCode[c] = (u8)((c3.extraBlock[c] << 2) | Ym2612NoteBits[c3.extraFnum[c] >> 7]);
                c3.keyCode |= 0xC0;
            }
            break;
        case 0xAC:
            if (part == 0) s.channels[2].extraFnumHighLatch[c] = v & 0x3F;
            break;
        case 0xB0: {
            u32 fb = (v >> 3) & 7;
            ch.feedbackShift = fb ? (u8)(fb + 6) : 0;
            Ym2612SetAlgorithm(&ch, v & 7);
            break;
        }
        case 0xB4: {
            // The value is a right shift, so 8 gives the weakest tremolo and 0 the full depth.
            static const u8 ams_shift[4] = {8, 3, 1, 0};
            ch.leftOn = v >> 7;
            ch.rightOn = (v >> 6) & 1;
            ch.pmsIndex = (u8)((v & 7) * 32);
            ch.amsShift = ams_shift[(v >> 4) & 3];
            break;
        }
        default: break;
    }
}

void Ym2612WriteLatched() {
    Ym2612Chip& s = Ym2612State;
    u32 port = Ym2612WriteLatch.port & 3;
    u8 v = Ym2612WriteLatch.data;
    s.portLatch[port] = v;
    // Even ports only latch an address; the odd port after it uses that address, and it stays
    // valid for further data writes.
    if (!(port & 1)) return;
    u32 part = port >> 1;
    u32 r = s.portLatch[port - 1];
    // Leaves before Ym2612Update because the DAC has its own timeline, so sample playback does not
    // split FM rendering into tiny blocks. The byte is not kept in the register file either.
    if (part == 0 && r == 0x2A) {
        write_dac(v);
        return;
    }
    Ym2612Update();
    u8* regs = part ? s.regsPart2 : s.regsPart1;
    // The previous byte is needed to see which bits of register 0x27 have changed.
    u8 old = regs[r];
    regs[r] = v;
    apply_register(part, r, v, old);
}

void Ym2612WritePort(u32 port, u8 value) {
    if (!reset_gate_open()) return;
    Ym2612WriteLatch.port = port & 3;
    Ym2612WriteLatch.data = value;
    // The log hook takes no arguments, so the latch is filled before it is called. Address writes
    // are not reported.
    if ((port & 1) && SndLog.ym2612) SndLog.ym2612();
    Ym2612WriteLatched();
}

// A timer that overflowed moves its expiry on by one period; expiries left behind in an
// earlier frame catch up with at most four additions.
static bool advance_timer(s32& expiry, s32 period, s32 now) {
    if (expiry - now >= 0) return false;
    s32 p = period > 0 ? period : 1;
    expiry += p;
    // With expiry -500, period 144 and time 100, four additions give 76. From -600 they reach only
    // -24, so the expiry is set to one period instead.
    for (u32 i = 1; i < 4 && expiry < 0; i++) expiry += p;
    if (expiry < 0) expiry = p;
    return true;
}

u8 Ym2612ReadStatus() {
    if (!reset_gate_open()) return 0;
    Ym2612Chip& s = Ym2612State;
    s32 now = current_time();
    u8 ctrl = s.regsPart1[0x27];
    // The order of the tests matters: a running timer moves its expiry on even when its flag is
    // disabled, and bit 2 only decides whether the overflow shows in the status.
    if ((ctrl & 1) && advance_timer(s.timerAExpiry, s.timerAPeriod, now) && (ctrl & 4)) s.status |= 1;
    if ((ctrl & 2) && advance_timer(s.timerBExpiry, s.timerBPeriod, now) && (ctrl & 8)) s.status |= 2;
    s.status &= 0x7F;
    return s.status;
}

// Needed once per frame, because current_time starts again at zero while the expiries count from
// the start of the old frame. With 262 lines the shift is 127594 cycles.
void Ym2612RebaseTimers() {
    // The frame's real length: the version register's PAL bit decides the line count.
    s32 frame = (s32)(487 * *SndHost.linesPerFrame);
    // A stopped or unread timer falls behind by a frame each frame: held at the floor, it
    // reads as it would have.
    Ym2612State.timerAExpiry = Ym2612BoundExpiry(Ym2612State.timerAExpiry - frame);
    Ym2612State.timerBExpiry = Ym2612BoundExpiry(Ym2612State.timerBExpiry - frame);
}

void Ym2612ReloadTimers() {
    Ym2612Chip& s = Ym2612State;
    s.timerAValue = (((u32)s.regsPart1[0x24] << 2) | (s.regsPart1[0x25] & 3)) & 0x3FF;
    s.timerAPeriod = Ym2612TimerAPeriods[s.timerAValue];
    s.timerBValue = s.regsPart1[0x26];
    s.timerBPeriod = Ym2612TimerBPeriods[s.timerBValue];
    // An expiry of 0 is in the past from cycle 1 on, so a running timer overflows at the first
    // read after that.
    s.timerAExpiry = 0;
    s.timerBExpiry = 0;
}

void Ym2612Reset() {
    Ym2612Chip& s = Ym2612State;
    memset(s.regsPart1, 0, sizeof s.regsPart1);
    memset(s.regsPart2, 0, sizeof s.regsPart2);
    memset(Ym2612DacBuffer, 0, sizeof Ym2612DacBuffer);
    s.dacLeft = s.dacRight = 0;
    s.dacPos = 0;
    memset(s.channels, 0, sizeof s.channels);
    for (u32 c = 0; c < 6; c++) {
        Ym2612Channel& ch = s.channels[c];
        for (u32 o = 0; o < 4; o++) {
            // The cleared value 0 would mean full volume, so the envelopes are set to the greatest
            // attenuation.
            ch.ops[o].envOut = ch.ops[o].envLevel = 0x3FF;
            ch.ops[o].attackStep = Ym2612EgStepNever;
        }
        // The memset cleared the routing pointers as well, so they have to be set again here.
        Ym2612SetAlgorithm(&ch, 0);
        ch.leftOn = ch.rightOn = 1;
    }
    // Matches leftOn and rightOn above. write_dac takes its panning from the register file, so
    // 0xB6 must say both sides are on.
    for (u32 r = 0xB4; r <= 0xB6; r++) s.regsPart1[r] = s.regsPart2[r] = 0xC0;
    Ym2612DacWritten = 0;
    s.timerAPeriod = 144;
    s.timerBPeriod = 2304;
    // A timer starts afresh when it is started again; until then nothing is left behind.
    s.timerAExpiry = s.timerBExpiry = 0;
    s.lfoCounter = 0;
    s.lfoStep = 0;
    // A sound log has no reset command: it follows with writes of its own.
    if (SndLog.ym2612Reset) SndLog.ym2612Reset();
}

void Ym2612MixDac() {
    Ym2612Chip& s = Ym2612State;
    // A side with no write this frame moves one step towards zero, so a level left standing fades
    // out: 64 is gone after 64 frames.
    if (!(Ym2612DacWritten & 0x80)) s.dacLeft = (s8)(s.dacLeft - (s.dacLeft > 0) + (s.dacLeft < 0));
    if (!(Ym2612DacWritten & 0x40)) s.dacRight = (s8)(s.dacRight - (s.dacRight > 0) + (s.dacRight < 0));
    if ((Ym2612DacWritten & 0xC0) || s.dacLeft || s.dacRight) {
        u32 n = MixFmFrameSamples < SndMaxFrameSamples ? MixFmFrameSamples : SndMaxFrameSamples;
        // Holds the last level to the end of the frame. If nothing was written, dacPos is 0 and
        // the whole frame gets the faded level.
        for (u32 i = s.dacPos; i < n; i++) {
            Ym2612DacBuffer[i][0] = s.dacLeft;
            Ym2612DacBuffer[i][1] = s.dacRight;
        }
        s32 scale = SndOverdrive() ? 128 : 64;
        for (u32 i = 0; i < n; i++) {
            u32 pair = SndFrameSamples[i];
            // Adds to the samples already there, so the frame's FM output must be complete by now.
            s32 l = SndClamp(SndLeft(pair) + Ym2612DacBuffer[i][0] * scale, -32768, 32767);
            s32 r = SndClamp(SndRight(pair) + Ym2612DacBuffer[i][1] * scale, -32768, 32767);
            SndFrameSamples[i] = SndPair(l, r);
        }
    }
    // The next frame fills the buffer from the start, so old contents need no clearing.
    s.dacPos = 0;
    Ym2612DacWritten = 0;
}
