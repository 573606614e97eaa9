// The Mega Drive family save-state file: the 140,408-byte base part, in the order of the
// chips' own walks with this program's fields over its zero areas, then the add-on blocks,
// all checked before the machine is touched.
#include <cstring>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "mars/mars.h"
#include "md/md.h"
#include "md/md_state.h"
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
    VdpSavedCommand command;
    u8 version[4];  // the version, 1, the add-on flags, this program's extensions
    // This program's fields, laid over the zero areas in file order.
    u8 ext[StateMdExtSize] = {};
};

// The zero areas are where this program's fields go: the overlay carries them in each.
void WalkBase(StateCursor* k, BaseFields& b) {
    k->Bytes(b.head, 8);
    k->Zero(56);
    k->Le16s(b.command.words, 2);
    k->U8(b.command.commandPending);
    k->U8(b.command.fillPending);
    k->Zero(2);
    k->Le32(b.command.address);
    k->Zero(4);
    k->At(OffVersion);
    k->Bytes(b.version, 4);
    k->Zero(12);
    // Before version 4 the PSG's words were not kept.
    if (k->Saving() || b.version[0] >= 4)
        PsgStateWalk(*k);
    else
        k->Zero(16);
    k->Zero(16);
    M68kStateWalk(*k, M68kMainContext, b.version[3] & StateExtContext, M68kMapMegaDrive);
    k->Zero(28);
    VdpStateWalkRegisters(*k);
    k->Zero(2);
    Ym2612StateWalk(*k);
    k->Zero(32);
    Z80StateWalk(*k, Z80StateLayoutLong);
    MdStateWalkZ80Bus(*k, b.version[0]);
    k->Zero(52);
    k->Bytes(MdZ80Ram, MdZ80RamSize);
    k->Zero(4);
    k->Bytes(MdWorkRam, MdWorkRamSize);
    VdpStateWalkVram(*k);
}

// The walk with this program's fields laid over the zero areas; false unless it met every
// area where the table says.
bool WalkBaseWithExt(StateCursor* k, BaseFields& b) {
    StateOverlay ext{.areas = StateMdExtAreas,
                     .count = sizeof StateMdExtAreas / sizeof StateMdExtAreas[0],
                     .bytes = b.ext};
    k->overlay = &ext;
    WalkBase(k, b);
    k->overlay = nullptr;
    return k->Ok() && ext.Complete() && ext.used == StateMdExtSize;
}

// The base part's fields after a load, in the order the machine needs them.
void ApplyBase(const BaseFields& b) {
    const u8 version = b.version[0];
    if (version >= 4)
        VdpStateSetCommand(b.command);
    else
        PsgStateSilence();
    VdpRefreshState();
}

// The SVP's block is the chip's walk alone, either way.
bool SvpBlock(StateCursor* k) {
    SvpStateWalk(*k);
    return k->Ok();
}

}  // namespace

bool StateWriteGenesis(StateCursor* k) {
    // Saving must not change the run: a transfer still running is carried in this
    // program's fields instead of being finished first.
    M68kMainPackSr();
    BaseFields b = {
        .head = {0x47, 0x53, 0x54, 0, 0, 0, 0xE0, 0x40},
        .command = VdpStateCommand(),
        .version = {StateMdVersion, 1, AddOnFlags(), StateExtContext | StateExtMachine},
    };
    StateCursor own = StateCursor::ToBuffer(b.ext, sizeof b.ext);
    const u8 ownVersion = MdStateWalkOwnCpus(own, MdZ80BusState.busRequest);
    MdStateWalkOwnRest(own, ownVersion);
    bool ok = own.Ok() && WalkBaseWithExt(k, b);
    if (ok && SysMachine == MachineMegaCd) ok = StateSaveMcd(k);
    if (ok && MarsState == MarsStateRunning) ok = StateSave32x(k);
    if (ok && SvpPresence == 3) ok = SvpBlock(k);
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

bool StateReadGenesis(StateCursor* k) {
    BlockSizes blocks;
    if (!FindBlocks(k->in, k->size, &blocks) || k->at) return false;
    const u8 flags = k->in[OffVersion + 2];
    // The 32X's memories before anything is applied: a start that fails leaves it all alone.
    if ((flags & Flag32x) && MarsState == MarsStateOff && !MarsStart()) return false;
    VdpFlushDma();
    Ym2612Reset();
    BaseFields b = {};
    if (!WalkBaseWithExt(k, b)) return false;
    if (!(b.version[3] & StateExtMachine)) memset(b.ext, 0, sizeof b.ext);
    ApplyBase(b);
    CartSramControl = 0;
    // This program's fields: the CPUs' before the command is decoded, the rest once the
    // YM2612's replay has moved its latches.
    StateCursor own = StateCursor::FromBuffer(b.ext, sizeof b.ext);
    const u8 ownVersion = MdStateWalkOwnCpus(own, MdZ80BusState.busRequest);
    // The decode derives the access code; the address stays as the accesses left it.
    u32 address = VdpState.address;
    VdpDecodeCommand();
    VdpState.address = address;
    Ym2612ReloadTimers();
    Ym2612StateReplay();
    MdStateWalkOwnRest(own, ownVersion);
    if (!own.Ok()) return false;
    k->extension = ownVersion >= 2;
    if (blocks.mcd && !LoadBlock(k, blocks.mcd, StateLoadMcd)) return false;
    if (blocks.mars) {
        MarsState = MarsStateRunning;
        if (!LoadBlock(k, blocks.mars, StateLoad32x)) return false;
    }
    if (flags & FlagSvp) {
        SvpReset();
        SvpPresence = 3;
    }
    if (blocks.svp && !LoadBlock(k, blocks.svp, SvpBlock)) return false;
    return true;
}
