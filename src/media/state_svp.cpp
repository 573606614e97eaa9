// The SVP block of the Mega Drive family file: the DRAM, the internal RAMs, the pointer
// registers, the programmed pointers, the call stack and the registers.
#include <cstring>

#include "common/endian.h"
#include "md/md.h"
#include "md/svp/svp.h"
#include "media/state.h"

namespace {

// The file has room for six programmed pointers; the SVP has five.
constexpr u32 FilePointers = 6;

// Converts through a 512-byte buffer, 256 words at a time, so the file is little-endian on any
// host: 600 words go out as 256, 256 and 88. A count of 0 writes nothing and succeeds.
bool PutWords(const u16* w, u32 count, StateFile* f) {
    u8 b[512];
    for (u32 at = 0; at < count;) {
        u32 n = count - at < 256 ? count - at : 256;
        for (u32 i = 0; i < n; i++) WriteLe16(b + i * 2, w[at + i]);
        if (!StateWrite(b, n * 2, f)) return false;
        at += n;
    }
    return true;
}
bool GetWords(u16* w, u32 count, StateFile* f) {
    u8 b[512];
    for (u32 at = 0; at < count;) {
        u32 n = count - at < 256 ? count - at : 256;
        // A failed read leaves this chunk's words alone, but the chunks before it are already
        // replaced.
        if (!StateRead(b, n * 2, f)) return false;
        for (u32 i = 0; i < n; i++) w[at + i] = ReadLe16(b + i * 2);
        at += n;
    }
    return true;
}
bool PutLongs(const u32* v, u32 count, u32 slots, StateFile* f) {
    for (u32 i = 0; i < slots; i++) {
        u8 b[4];
        // Slots past count are written as zero: 5 values in 6 slots give 20 bytes of data and 4 of
        // padding.
        WriteLe32(b, i < count ? v[i] : 0);
        if (!StateWrite(b, 4, f)) return false;
    }
    return true;
}
bool GetLongs(u32* v, u32 count, u32 slots, StateFile* f) {
    for (u32 i = 0; i < slots; i++) {
        u8 b[4];
        if (!StateRead(b, 4, f)) return false;
        // A slot past count is still read, to keep the file position in step, and its value is
        // dropped.
        if (i < count) v[i] = ReadLe32(b);
    }
    return true;
}

}  // namespace

bool StateSaveSvp(StateFile* f) {
    const SvpStateRecord& s = SvpState;
    // The product register is X * Y * 2, kept by the SVP as its two inputs.
    const u32 product = (u32)((s32)(s16)s.x * (s32)(s16)s.y * 2);
    const u32 longs[4] = {s.a, product, s.pmc, s.pmcPhase};
    const u16 regs[12] = {s.constant, s.x,     s.y,     s.st,    s.stackPointer, s.pc,
                          s.pm[0],    s.pm[1], s.pm[2], s.pm[3], s.pm[4],        s.reg13};
    // The fields carry no tags or lengths, so this order and these sizes must match StateLoadSvp
    // exactly.
    return StateWrite(MdRomImage + SvpDramOffset, SvpDramBytes, f) && PutWords(s.iram, SvpIramWords, f) &&
           PutWords(s.ram, 512, f) && StateWrite(s.ptr, 8, f) && PutLongs(s.pmRead, 5, FilePointers, f) &&
           PutLongs(s.pmWrite, 5, FilePointers, f) && PutWords(s.stack, SvpStackSize, f) &&
           PutLongs(longs, 4, 4, f) && PutWords(regs, 12, f);
}

bool StateLoadSvp(StateFile* f) {
    SvpStateRecord& s = SvpState;
    u32 longs[4];
    u16 regs[12];
    // The memories, pointers and stack are read straight into the machine, so a failure part way
    // leaves them partly loaded; the registers below change only once every read has succeeded.
    if (!StateRead(MdRomImage + SvpDramOffset, SvpDramBytes, f) || !GetWords(s.iram, SvpIramWords, f) ||
        !GetWords(s.ram, 512, f) || !StateRead(s.ptr, 8, f) || !GetLongs(s.pmRead, 5, FilePointers, f) ||
        !GetLongs(s.pmWrite, 5, FilePointers, f) || !GetWords(s.stack, SvpStackSize, f) ||
        !GetLongs(longs, 4, 4, f) || !GetWords(regs, 12, f))
        return false;
    // longs[1], the product, is not taken: it follows from x and y.
    s.a = longs[0];
    s.pmc = longs[2];
    s.pmcPhase = longs[3] & (SvpPmcComplete | SvpPmcHalf);
    s.constant = regs[0];
    s.x = regs[1];
    s.y = regs[2];
    s.st = regs[3];
    s.stackPointer = regs[4] <= SvpStackSize ? regs[4] : SvpStackSize;  // the stack's depth
    s.pc = regs[5];
    // Words 6 to 10 are pm[0] to pm[4], as the save lists them, which puts reg13 at word 11.
    memcpy(s.pm, regs + 6, sizeof s.pm);
    s.reg13 = regs[11];
    return true;
}
