// The SVP in the Mega Drive family's state file: the DRAM, the internal RAMs, the pointer
// registers, the programmed pointers, the call stack and the registers.
#include "common/state_cursor.h"
#include "md/md.h"
#include "md/svp/svp.h"

namespace {

// The file has room for six programmed pointers; the SVP has five.
constexpr u32 FilePointers = 6;

}  // namespace

void SvpStateWalk(StateCursor& k) {
    SvpStateRecord& s = SvpState;
    // The product register, X * Y * 2, which the SVP keeps as its two inputs.
    u32 product = (u32)((s32)(s16)s.x * (s32)(s16)s.y * 2);
    k.Bytes(MdRomImage + SvpDramOffset, SvpDramBytes);
    k.Le16s(s.iram, SvpIramWords);
    k.Le16s(s.ram, 512);
    k.Bytes(s.ptr, 8);
    k.Le32s(s.pmRead, 5);
    k.Zero(4 * (FilePointers - 5));
    k.Le32s(s.pmWrite, 5);
    k.Zero(4 * (FilePointers - 5));
    k.Le16s(s.stack, SvpStackSize);
    k.Le32(s.a);
    k.Le32(product);
    k.Le32(s.pmc);
    k.Le32(s.pmcPhase);
    k.Le16(s.constant);
    k.Le16(s.x);
    k.Le16(s.y);
    k.Le16(s.st);
    k.Le16(s.stackPointer);
    k.Le16(s.pc);
    k.Le16s(s.pm, 5);
    k.Le16(s.reg13);
    if (k.Saving() || !k.Ok()) return;
    s.pmcPhase &= SvpPmcComplete | SvpPmcHalf;
    if (s.stackPointer > SvpStackSize) s.stackPointer = SvpStackSize;  // the stack's depth
}
