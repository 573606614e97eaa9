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
#include "session/session.h"
#include "sound/psg.h"
#include "sound/ym2612.h"

namespace {

enum : u32 { OffVersion = 0x50 };  // the version, 1, the add-on flags, this program's extensions
enum : u8 { FlagMcd = 1, Flag32x = 2, FlagSvp = 4 };

u8 AddOnFlags() {
    u8 flags = 0;
    if (MarsState == MarsStateRunning)
        flags |= Flag32x;
    else if (SvpPresence == 3)
        flags |= FlagSvp;
    if (SysMachine == MachineMegaCd) flags |= FlagMcd;
    return flags;
}

// The base part's fields that the file holds in another form than the machine, or that a
// load takes only for some versions: made before a save, applied after a load.
struct BaseFields {
    u8 head[8];
    u16 command[2];
    u8 commandPending, fillPending;
    u32 address;
    u8 version[4];  // the version, 1, the add-on flags, this program's extensions
    u32 usp, ssp;
    u8 context[4];  // map, stopped, pending, accepted level
    u8 z80[4];      // IFF1 (then older versions' IM and IFF1), the bus request
    u32 bank;
    // This program's fields, laid over the zero areas in file order.
    u8 ext[StateMdExtSize] = {};
    u32 area = 0, used = 0;
};

// The next zero area: this program's fields in its place. The walk must reach each area
// where the table of areas says it lies.
void Ext(StateCursor* k, BaseFields& b) {
    constexpr u32 areas = sizeof StateMdExtAreas / sizeof StateMdExtAreas[0];
    if (b.area >= areas) {
        k->failed = true;
        return;
    }
    k->At(StateMdExtAreas[b.area].offset);
    const u32 n = StateMdExtAreas[b.area++].size;
    k->Bytes(b.ext + b.used, n);
    b.used += n;
}

void WalkBase(StateCursor* k, BaseFields& b) {
    M68kContext& c = M68kMainContext;
    k->Bytes(b.head, 8);
    Ext(k, b);
    k->Le16s(b.command, 2);
    k->U8(b.commandPending);
    k->U8(b.fillPending);
    Ext(k, b);
    k->Le32(b.address);
    Ext(k, b);
    k->At(OffVersion);
    k->Bytes(b.version, 4);
    Ext(k, b);
    // Before version 4 the PSG's words were not kept.
    if (k->Saving() || b.version[0] >= 4)
        StateWalkPsg(k);
    else
        k->Zero(16);
    Ext(k, b);
    k->Le32s(c.r, 16);
    Ext(k, b);
    k->Le32(c.pc);
    Ext(k, b);
    k->Le16(c.sr);
    k->Le32(b.usp);
    k->Le32(b.ssp);
    k->Bytes(b.context, 4);
    Ext(k, b);
    k->Bytes(VdpRegs, 24);
    k->Swapped(VdpCram, 128);
    k->Bytes(VdpVsram, 80);
    Ext(k, b);
    k->Bytes(Ym2612State.regsPart1, 256);
    k->Bytes(Ym2612State.regsPart2, 256);
    Ext(k, b);
    for (u32* r : {&Z80Cpu.af, &Z80Cpu.bc, &Z80Cpu.de, &Z80Cpu.hl, &Z80Cpu.ix, &Z80Cpu.iy, &Z80Cpu.pc,
                   &Z80Cpu.sp, &Z80Cpu.af2, &Z80Cpu.bc2, &Z80Cpu.de2, &Z80Cpu.hl2}) {
        k->Le16(*r);
        k->Zero(2);
    }
    k->U8(Z80Cpu.i);
    k->Zero(1);
    k->Bytes(b.z80, 4);
    Ext(k, b);
    k->Le32(b.bank);
    Ext(k, b);
    k->Bytes(MdZ80Ram, MdZ80RamSize);
    Ext(k, b);
    k->Bytes(MdWorkRam, MdWorkRamSize);
    k->Swapped(VdpVram, 0x10000);
}

// The base part's fields after a load, in the order the machine needs them.
void ApplyBase(const BaseFields& b) {
    M68kContext& c = M68kMainContext;
    const u8 version = b.version[0], extension = b.version[3];
    if (version >= 4) {
        VdpState.commandFirst = b.command[0];
        VdpState.commandSecond = b.command[1];
        VdpState.commandPending = b.commandPending & 1;
        VdpState.fillPending = b.fillPending & 1;
        VdpState.address = b.address & 0x1FFFF;
    } else {
        for (u32 n = 0; n < 8; n++) {
            PsgState.psgRegs[n] = (n & 1) ? 15 : 0;
            if (n == 0 || n == 2 || n == 4) PsgState.psgPeriodHigh[n] = 0;
        }
    }
    c.pc &= 0xFFFFFF;
    const bool super = c.sr & 0x2000;
    c.a[7] = super ? b.ssp : b.usp;
    c.otherSp = super ? b.usp : b.ssp;
    if (extension & StateExtContext) {
        // Only the Mega Drive map exists for this machine; the levels are 1 to 7.
        c.map = b.context[0] <= 2 ? b.context[0] : 0;
        c.stopped = b.context[1] & 1;
        c.pending = b.context[2];
        c.acceptedLevel = b.context[3] & 7;
    }
    VdpRefreshState();
    u8 busRequest = b.z80[3];
    if (version >= 1 && version <= 4) {
        Z80Cpu.im = b.z80[1] <= 2 ? b.z80[1] : 0;
        Z80Cpu.iff1 = b.z80[2] & 1;
        busRequest ^= 1;
    } else {
        Z80Cpu.iff1 = b.z80[0] & 1;
    }
    MdZ80BusState.busRequest = busRequest;
    MdZ80BusState.bankBase = b.bank & 0xFF8000;
}

}  // namespace

bool StateWriteGenesis(StateCursor* k) {
    // Saving must not change the run: a transfer still running is carried in this
    // program's fields instead of being finished first.
    M68kMainPackSr();
    const M68kContext& c = M68kMainContext;
    const bool super = c.sr & 0x2000;
    BaseFields b = {
        .head = {0x47, 0x53, 0x54, 0, 0, 0, 0xE0, 0x40},
        .command = {VdpState.commandFirst, VdpState.commandSecond},
        .commandPending = (u8)(VdpState.commandPending & 1),
        .fillPending = (u8)(VdpState.fillPending & 1),
        .address = VdpState.address,
        .version = {StateMdVersion, 1, AddOnFlags(), StateExtContext | StateExtMachine},
        .usp = super ? c.otherSp : c.a[7],
        .ssp = super ? c.a[7] : c.otherSp,
        .context = {c.map, c.stopped, c.pending, c.acceptedLevel},
        .z80 = {Z80Cpu.iff1, 1, 1, MdZ80BusState.busRequest},
        .bank = MdZ80BusState.bankBase,
    };
    StateMdExtPack(b.ext);
    WalkBase(k, b);
    bool ok = k->Ok() && b.used == StateMdExtSize;
    if (ok && SysMachine == MachineMegaCd) ok = StateSaveMcd(k);
    if (ok && MarsState == MarsStateRunning) ok = StateSave32x(k);
    if (ok && SvpPresence == 3) ok = StateSaveSvp(k);
    return ok;
}

namespace {

// Where the blocks after the base part lie, in file order (0: no such block), as the check
// finds them before the machine is touched and the load then walks them.
struct BlockSizes {
    size_t mcd, mars, svp;
};

// False for a file the load would refuse: every block must be there whole. The Mega-CD block
// follows whenever the Mega-CD runs, the 32X block when the file names it or the 32X runs,
// the SVP block when the file names it or the SVP runs. The 32X block is the newer one when
// the room it has before the SVP block holds the cache tail, else the older, shorter one; a
// tail cut short is refused. Bytes after the last block are ignored.
bool FindBlocks(const u8* d, size_t size, BlockSizes* b) {
    if (!d || size < StateMdBaseSize || memcmp(d, "GST", 3)) return false;
    const u8 flags = d[OffVersion + 2];
    if ((flags & FlagMcd) && SysMachine != MachineMegaCd) return false;
    // The 32X runs beside a cartridge or the Mega-CD.
    const bool mars = (flags & Flag32x) || MarsState == MarsStateRunning;
    if ((flags & Flag32x) && ((SysMachine != MachineMegaDrive && SysMachine != MachineMegaCd) || !MdRomImage))
        return false;
    // The block goes into the 32X's memories: one already started must have them (a start
    // for the file makes them).
    if (mars && MarsState != MarsStateOff && (!MarsFrameBuffer || !MarsSdram)) return false;
    *b = {};
    if (SysMachine == MachineMegaCd) b->mcd = StateMcdBlockSize;
    if ((flags & FlagSvp) || SvpPresence == 3) b->svp = StateSvpBlockSize;
    size_t rest = size - StateMdBaseSize;
    if (rest < b->mcd + b->svp) return false;
    rest -= b->mcd + b->svp;
    if (mars) {
        // After an older block a single byte is no tail: the tail's first field is two bytes.
        if (rest >= State32xBlockSize)
            b->mars = State32xBlockSize;
        else if (rest >= State32xOldBlockSize && rest < State32xOldBlockSize + 2)
            b->mars = State32xOldBlockSize;
        else
            return false;
    }
    return true;
}

// A block walked over exactly its bytes, so that it cannot read into the next one.
bool LoadBlock(StateCursor* k, size_t bytes, bool (*load)(StateCursor*)) {
    if (k->failed || k->Left() < bytes) return false;
    StateCursor block = StateCursor::FromBuffer(k->in + k->at, bytes);
    block.extension = k->extension;
    k->at += bytes;
    return load(&block);
}

}  // namespace

bool StateCheckGenesis(const u8* d, size_t size) {
    BlockSizes b;
    return FindBlocks(d, size, &b);
}

static void StateYm2612Replay();

bool StateReadGenesis(StateCursor* k) {
    BlockSizes blocks;
    if (!FindBlocks(k->in, k->size, &blocks) || k->at) return false;
    const u8 flags = k->in[OffVersion + 2];
    // The 32X's memories before anything is applied: a start that fails leaves it all alone.
    if ((flags & Flag32x) && MarsState == MarsStateOff && !MarsStart()) return false;
    VdpFlushDma();
    Ym2612Reset();
    BaseFields b = {};
    WalkBase(k, b);
    if (!k->Ok()) return false;
    if (!(b.version[3] & StateExtMachine)) memset(b.ext, 0, sizeof b.ext);
    ApplyBase(b);
    MdZ80BusState.resetReleased = 1;
    MdZ80BusState.running = (MdZ80BusState.busRequest & 1) ? 0 : 1;
    CartSramControl = 0;
    StateMdExtApplyCpus(b.ext, MdZ80BusState.busRequest);
    // The decode derives the access code; the address stays as the accesses left it.
    u32 address = VdpState.address;
    VdpDecodeCommand();
    VdpState.address = address;
    Ym2612ReloadTimers();
    StateYm2612Replay();
    StateMdExtApplyRest(b.ext);
    k->extension = b.ext[0] >= 2;
    if (blocks.mcd && !LoadBlock(k, blocks.mcd, StateLoadMcd)) return false;
    if (blocks.mars) {
        MarsState = MarsStateRunning;
        if (!LoadBlock(k, blocks.mars, StateLoad32x)) return false;
    }
    if (flags & FlagSvp) {
        SvpReset();
        SvpPresence = 3;
    }
    if (blocks.svp && !LoadBlock(k, blocks.svp, StateLoadSvp)) return false;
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

static void StateYm2612Replay() {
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
