// The Mega Drive family save-state file: the 140,408-byte base part (68000, Z80, VDP,
// sound and memories), field by field, and the YM2612 register replay after a load.
#include <cstring>
#include <initializer_list>

#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "mars/mars.h"
#include "md/md.h"
#include "md/svp/svp.h"
#include "md/vdp/vdp.h"
#include "media/state.h"
#include "media/state_md_internal.h"
#include "shell/core_services.h"
#include "shell/sys.h"
#include "sound/psg.h"
#include "sound/ym2612.h"

namespace {

// The base part's offsets.
enum : u32 {
    OffMagic = 0x00,
    OffVdpCommand = 0x40,
    OffVersion = 0x50,
    OffPsg = 0x60,
    OffM68k = 0x80,
    OffVdpRegs = 0xFA,
    OffZ80 = 0x404,
    OffZ80Ram = 0x474,
    OffWorkRam = 0x2478,
    OffVram = 0x12478,
};
enum : u8 { FlagMcd = 1, Flag32x = 2, FlagSvp = 4 };

bool Zero(size_t n, StateFile* f) {
    static const u8 zeros[64] = {};
    while (n) {
        size_t k = n < sizeof zeros ? n : sizeof zeros;
        if (!StateWrite(zeros, k, f)) return false;
        n -= k;
    }
    return true;
}
bool Skip(size_t n, StateFile* f) {
    if (f->at > f->size || f->size - f->at < n) return false;
    f->at += n;
    return true;
}
bool Put8(u8 v, StateFile* f) { return StateWrite(&v, 1, f); }
bool Put16(u16 v, StateFile* f) {
    u8 b[2];
    WriteLe16(b, v);
    return StateWrite(b, 2, f);
}
bool Put32(u32 v, StateFile* f) {
    u8 b[4];
    WriteLe32(b, v);
    return StateWrite(b, 4, f);
}
bool Get8(u8* v, StateFile* f) { return StateRead(v, 1, f); }
bool Get16(u16* v, StateFile* f) {
    u8 b[2];
    if (!StateRead(b, 2, f)) return false;
    *v = ReadLe16(b);
    return true;
}
bool Get32(u32* v, StateFile* f) {
    u8 b[4];
    if (!StateRead(b, 4, f)) return false;
    *v = ReadLe32(b);
    return true;
}

// Words stored in the other byte order than the machine keeps them (CRAM, VRAM).
bool PutSwapped(const u8* p, size_t bytes, StateFile* f) {
    u8 chunk[256];
    for (size_t at = 0; at < bytes; at += sizeof chunk) {
        size_t n = bytes - at < sizeof chunk ? bytes - at : sizeof chunk;
        for (size_t i = 0; i + 1 < n; i += 2) chunk[i] = p[at + i + 1], chunk[i + 1] = p[at + i];
        if (!StateWrite(chunk, n, f)) return false;
    }
    return true;
}
bool GetSwapped(u8* p, size_t bytes, StateFile* f) {
    if (!StateRead(p, bytes, f)) return false;
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        u8 t = p[i];
        p[i] = p[i + 1];
        p[i + 1] = t;
    }
    return true;
}

u16 PsgWord(int n) {
    // Tone words carry the low four and the high six bits; volume and noise words the nibble.
    if (n == 0 || n == 2 || n == 4)
        return (u16)((PsgState.psgRegs[n] & 15) | ((PsgState.psgPeriodHigh[n] & 63) << 8));
    return (u16)(PsgState.psgRegs[n] & 15);
}

void SetPsgWord(int n, u16 w) {
    PsgState.psgRegs[n] = (u8)(w & 15);
    if (n == 0 || n == 2 || n == 4) PsgState.psgPeriodHigh[n] = (u8)((w >> 8) & 63);
}

u8 AddOnFlags() {
    u8 flags = 0;
    if (MarsState == 3)
        flags |= Flag32x;
    else if (SvpPresence == 3)
        flags |= FlagSvp;
    if (SysMachine == MachineMegaCd) flags |= FlagMcd;
    return flags;
}

}  // namespace

bool StateWriteGenesis(StateFile* f) {
    // Saving must not change the run: a transfer still running is carried in this
    // program's fields instead of being finished first.
    M68kMainPackSr();
    const M68kContext& c = M68kMainContext;
    u8 ext[StateMdExtSize];
    StateMdExtPack(ext);
    size_t used = 0;
    // The next n bytes of this program's fields, in place of a zero area of the layout.
    auto Ext = [&](size_t n) {
        bool ok = used + n <= sizeof ext && StateWrite(ext + used, n, f);
        used += n;
        return ok;
    };
    static const u8 head[8] = {0x47, 0x53, 0x54, 0, 0, 0, 0xE0, 0x40};
    bool ok = StateWrite(head, 8, f) && Ext(56);
    ok = ok && Put16(VdpState.commandFirst, f) && Put16(VdpState.commandSecond, f);
    ok = ok && Put8(VdpState.commandPending & 1, f) && Put8(VdpState.fillPending & 1, f) && Ext(2);
    ok = ok && Put32(VdpState.address, f) && Ext(4);
    ok = ok && Put8(StateMdVersion, f) && Put8(1, f) && Put8(AddOnFlags(), f);
    ok = ok && Put8(StateExtContext | StateExtMachine, f) && Ext(12);
    for (int n = 0; n < 8 && ok; n++) ok = Put16(PsgWord(n), f);
    ok = ok && Ext(16);
    for (int n = 0; n < 16 && ok; n++) ok = Put32(c.r[n], f);
    ok = ok && Ext(8) && Put32(c.pc, f) && Ext(4) && Put16(c.sr, f);
    bool super = c.sr & 0x2000;
    ok = ok && Put32(super ? c.otherSp : c.a[7], f) && Put32(super ? c.a[7] : c.otherSp, f);
    const u8 context[4] = {c.map, c.stopped, c.pending, c.acceptedLevel};
    ok = ok && StateWrite(context, 4, f) && Ext(28);
    ok = ok && StateWrite(VdpRegs, 24, f) && PutSwapped(VdpCram, 128, f) && StateWrite(VdpVsram, 80, f);
    ok = ok && Ext(2) && StateWrite(Ym2612State.regsPart1, 256, f) &&
         StateWrite(Ym2612State.regsPart2, 256, f);
    ok = ok && Ext(32);
    const u32 regs[12] = {Z80Cpu.af, Z80Cpu.bc, Z80Cpu.de,  Z80Cpu.hl,  Z80Cpu.ix,  Z80Cpu.iy,
                          Z80Cpu.pc, Z80Cpu.sp, Z80Cpu.af2, Z80Cpu.bc2, Z80Cpu.de2, Z80Cpu.hl2};
    for (u32 r : regs)
        if (ok) ok = Put16((u16)r, f) && Zero(2, f);
    ok = ok && Put8(Z80Cpu.i, f) && Zero(1, f) && Put8(Z80Cpu.iff1, f) && Put8(1, f) && Put8(1, f);
    ok = ok && Put8(MdZ80BusState.busRequest, f) && Ext(2) && Put32(MdZ80BusState.bankBase, f) && Ext(52);
    ok = ok && StateWrite(MdZ80Ram, MdZ80RamSize, f) && Ext(4) && StateWrite(MdWorkRam, MdWorkRamSize, f);
    ok = ok && used == sizeof ext && PutSwapped(VdpVram, 0x10000, f);
    if (ok && SysMachine == MachineMegaCd) ok = StateSaveMcd(f);
    if (ok && MarsState == 3) ok = StateSave32x(f);
    if (ok && SvpPresence == 3) ok = StateSaveSvp(f);
    return ok;
}

bool StateCheckGenesis(const u8* d, size_t size) {
    if (size < StateMdBaseSize || memcmp(d, "GST", 3)) return false;
    u8 flags = d[OffVersion + 2];
    if ((flags & FlagMcd) && SysMachine != MachineMegaCd) return false;
    // The 32X runs beside a cartridge or the Mega-CD.
    if ((flags & Flag32x) && ((SysMachine != MachineMegaDrive && SysMachine != MachineMegaCd) || !MdRomImage))
        return false;
    // The Mega-CD block follows whenever the Mega-CD runs, the 32X block when the file names
    // it or the 32X runs (an older one without the cache tags at least), the SVP block when
    // the file names it or the SVP runs.
    size_t need = StateMdBaseSize;
    if (SysMachine == MachineMegaCd) need += StateMcdBlockSize;
    if ((flags & Flag32x) || MarsState == 3) need += State32xOldBlockSize;
    if ((flags & FlagSvp) || SvpPresence == 3) need += StateSvpBlockSize;
    return size >= need;
}

bool StateReadGenesis(StateFile* f) {
    u8 head[8];
    if (f->size < StateMdBaseSize || !StateRead(head, 8, f) || memcmp(head, "GST", 3)) return false;
    VdpFlushDma();
    const u8* base = f->in;  // the whole file is in memory: fields are taken by offset
    u8 version = base[OffVersion], extension = base[OffVersion + 3];
    u8 ext[StateMdExtSize] = {};
    if (extension & StateExtMachine) StateMdExtGather(base, ext);
    M68kContext& c = M68kMainContext;
    f->at = OffVdpCommand;
    if (version >= 4) {
        u16 first, second;
        u8 pending, fill;
        u32 address;
        if (!Get16(&first, f) || !Get16(&second, f) || !Get8(&pending, f) || !Get8(&fill, f) || !Skip(2, f) ||
            !Get32(&address, f))
            return false;
        VdpState.commandFirst = first;
        VdpState.commandSecond = second;
        VdpState.commandPending = pending & 1;
        VdpState.fillPending = fill & 1;
        VdpState.address = address & 0x1FFFF;
        f->at = OffPsg;
        for (int n = 0; n < 8; n++) {
            u16 w;
            if (!Get16(&w, f)) return false;
            SetPsgWord(n, w);
        }
    } else {
        for (int n = 0; n < 8; n++) SetPsgWord(n, (n & 1) ? 15 : 0);
    }
    f->at = OffM68k;
    for (int n = 0; n < 16; n++)
        if (!Get32(&c.r[n], f)) return false;
    u32 pc, usp, ssp;
    u16 sr;
    if (!Skip(8, f) || !Get32(&pc, f) || !Skip(4, f) || !Get16(&sr, f) || !Get32(&usp, f) || !Get32(&ssp, f))
        return false;
    c.pc = pc & 0xFFFFFF;
    c.sr = sr;
    bool super = sr & 0x2000;
    c.a[7] = super ? ssp : usp;
    c.otherSp = super ? usp : ssp;
    if (extension & StateExtContext) {
        u8 context[4];
        if (!StateRead(context, 4, f)) return false;
        // Only the Mega Drive map exists for this machine; the levels are 1 to 7.
        c.map = context[0] <= 2 ? context[0] : 0;
        c.stopped = context[1] & 1;
        c.pending = context[2];
        c.acceptedLevel = context[3] & 7;
    }
    f->at = OffVdpRegs;
    if (!StateRead(VdpRegs, 24, f) || !GetSwapped(VdpCram, 128, f)) return false;
    VdpRefreshState();
    if (!StateRead(VdpVsram, 80, f) || !Skip(2, f)) return false;
    Ym2612Reset();
    if (!StateRead(Ym2612State.regsPart1, 256, f) || !StateRead(Ym2612State.regsPart2, 256, f) ||
        !Skip(32, f))
        return false;
    u32* regs[12] = {&Z80Cpu.af, &Z80Cpu.bc, &Z80Cpu.de,  &Z80Cpu.hl,  &Z80Cpu.ix,  &Z80Cpu.iy,
                     &Z80Cpu.pc, &Z80Cpu.sp, &Z80Cpu.af2, &Z80Cpu.bc2, &Z80Cpu.de2, &Z80Cpu.hl2};
    for (u32* r : regs) {
        u16 v;
        if (!Get16(&v, f) || !Skip(2, f)) return false;
        *r = v;
    }
    u8 i, z436, z437, z438, busRequest;
    if (!Get8(&i, f) || !Skip(1, f) || !Get8(&z436, f) || !Get8(&z437, f) || !Get8(&z438, f) ||
        !Get8(&busRequest, f))
        return false;
    Z80Cpu.i = i;
    if (version >= 1 && version <= 4) {
        Z80Cpu.im = z437 <= 2 ? z437 : 0;
        Z80Cpu.iff1 = z438 & 1;
        busRequest ^= 1;
    } else {
        Z80Cpu.iff1 = z436 & 1;
    }
    MdZ80BusState.busRequest = busRequest;
    u32 bank;
    if (!Skip(2, f) || !Get32(&bank, f) || !Skip(52, f)) return false;
    MdZ80BusState.bankBase = bank & 0xFF8000;
    if (!StateRead(MdZ80Ram, MdZ80RamSize, f) || !Skip(4, f) || !StateRead(MdWorkRam, MdWorkRamSize, f) ||
        !GetSwapped(VdpVram, 0x10000, f))
        return false;
    MdZ80BusState.resetReleased = 1;
    MdZ80BusState.running = (busRequest & 1) ? 0 : 1;
    CartSramControl = 0;
    StateMdExtApplyCpus(ext, busRequest);
    // The decode derives the access code; the address stays as the accesses left it.
    u32 address = VdpState.address;
    VdpDecodeCommand();
    VdpState.address = address;
    Ym2612ReloadTimers();
    StateYm2612Replay();
    StateMdExtApplyRest(ext);
    f->at = StateMdBaseSize;
    f->extension = ext[0] >= 2;
    if (SysMachine == MachineMegaCd && !StateLoadMcd(f)) return false;
    if (base[OffVersion + 2] & Flag32x) {
        if (MarsState == MarsStateOff && !MarsStart()) return false;
        MarsState = MarsStateRunning;
        if (!StateLoad32x(f)) return false;
    } else if (MarsState == MarsStateRunning && !StateLoad32x(f)) {
        return false;
    }
    if (base[OffVersion + 2] & FlagSvp) {
        SvpReset();
        SvpPresence = 3;
        if (!StateLoadSvp(f)) return false;
    } else if (SvpPresence == 3 && !StateLoadSvp(f)) {
        return false;
    }
    return true;
}

void StateYm2612Write(u8 port, u8 reg, u8 value) {
    Ym2612WriteLatch.port = port ? 2 : 0;
    Ym2612WriteLatch.data = reg;
    Ym2612WriteLatched();
    Ym2612WriteLatch.port = port ? 3 : 1;
    Ym2612WriteLatch.data = value;
    Ym2612WriteLatched();
}

void StateYm2612Replay() {
    const u8* files[2] = {Ym2612State.regsPart1, Ym2612State.regsPart2};
    u8 saved[2][256];
    memcpy(saved[0], files[0], 256);
    memcpy(saved[1], files[1], 256);
    for (u8 v : {0, 4, 1, 5, 2, 6}) StateYm2612Write(0, 0x28, v);
    for (u8 r : {0x22, 0x27, 0x2B}) StateYm2612Write(0, r, saved[0][r]);
    for (u32 r = 0x30; r <= 0x9E; r++)
        if ((r & 3) != 3)
            for (u8 p = 0; p < 2; p++) StateYm2612Write(p, (u8)r, saved[p][r]);
    for (u32 r = 0xA4; r <= 0xA6; r++)
        for (u8 p = 0; p < 2; p++) StateYm2612Write(p, (u8)r, saved[p][r]);
    for (u32 r = 0xA0; r <= 0xA2; r++)
        for (u8 p = 0; p < 2; p++) StateYm2612Write(p, (u8)r, saved[p][r]);
    for (u32 r = 0xAC; r <= 0xAE; r++) StateYm2612Write(0, (u8)r, saved[0][r]);
    for (u32 r = 0xA8; r <= 0xAA; r++) StateYm2612Write(0, (u8)r, saved[0][r]);
    for (u32 r = 0xB0; r <= 0xB6; r++)
        if ((r & 3) != 3)
            for (u8 p = 0; p < 2; p++) StateYm2612Write(p, (u8)r, saved[p][r]);
    // The key-offs leave their mark in the register file: put back what the file held, so a
    // state saved again right after a load is the same file.
    memcpy(Ym2612State.regsPart1, saved[0], 256);
    memcpy(Ym2612State.regsPart2, saved[1], 256);
}
