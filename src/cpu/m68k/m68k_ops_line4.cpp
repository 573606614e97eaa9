// Line 4: single-operand instructions, SR moves, address and stack instructions,
// MOVEM, CHK and the control instructions.
#include "cpu/m68k/m68k_internal.h"

using namespace m68k;

// Executes the instructions whose first opcode digit is 4: one-operand arithmetic, moves to and
// from SR, address and stack work, register lists, traps and returns. M68kBuildLine4 fills the
// table by addressing-mode class and then adds the fixed opcodes. Handlers that jump translate the
// target with JumpTo, while those that trap hand over to the exception routines and return their
// result. Code that reads SR packs the working flags first, and code that writes SR unpacks it
// afterwards. Privileged handlers test the S bit before they consume extension words, so that the
// exception can stack the opcode's own address.
enum : u32 {
    kFamUnary = 30,
    kFamMoveFromSr,
    kFamMoveToCcr,
    kFamMoveToSr,
    kFamNbcd,
    kFamTst,
    kFamTas,
    kFamSwap,
    kFamExtW,
    kFamExtL,
    kFamPea,
    kFamLea,
    kFamJmp,
    kFamJsr,
    kFamMovemToMem,
    kFamMovemToReg,
    kFamChk,
    kFamTrap,
    kFamLink,
    kFamUnlk,
    kFamToUsp,
    kFamFromUsp,
    kFamReset,
    kFamNop,
    kFamStop,
    kFamRte,
    kFamRts,
    kFamTrapv,
    kFamRtr,
};

// Values of opcode bits 10-9.
enum { kNegx = 0, kClr = 1, kNeg = 2, kNot = 3 };

// Negation is treated as 0 - d, with 0 as the destination operand for the flags. NEG.B of 0x80
// gives 0x80 again and sets N, V, X and C (0x8B), as +128 does not fit a byte. NOT and CLR keep X.
template <int K, int SZ>
static inline u32 Unary(M68kContext* c, u32 d) {
    constexpr u32 mask = Size<SZ>::mask;
    if constexpr (K == kNegx) {
        u32 x = (c->ccr >> 1) & 1;
        u32 r = (0u - d - x) & mask;
        u32 f = FlagsSub<SZ>(d, 0, r, x);
        // Z is only ever cleared by the extended operations.
        f = (f & ~M68kFlagZ) | ((r == 0) ? (c->ccr & M68kFlagZ) : 0);
        c->ccr = (u8)f;
        return r;
    } else if constexpr (K == kNeg) {
        u32 r = (0u - d) & mask;
        c->ccr = (u8)FlagsSub<SZ>(d, 0, r);
        return r;
    } else if constexpr (K == kNot) {
        u32 r = ~d & mask;
        SetLogic<SZ>(c, r);
        return r;
    } else {
        c->ccr = (u8)((c->ccr & M68kFlagX) | M68kFlagZ);
        return 0;
    }
}

template <int K, int SZ, int M>
static M68kStep OpUnary(M68kContext* c, u32 op, const u8* pc) {
    if constexpr (M == kDn) {
        u32 reg = op & 7;
        SetDn<SZ>(c, reg, Unary<K, SZ>(c, c->d[reg] & Size<SZ>::mask));
        return {pc, SZ == 4 ? 6 : 4};
    } else {
        u32 a = EaAddr<M, SZ>(c, op & 7, pc);
        // CLR does not read its operand, so the bus sees just the write.
        u32 d = K == kClr ? 0 : Rd<SZ>(a);
        Wr<SZ>(a, Unary<K, SZ>(c, d));
        return {pc, (SZ == 4 ? 12 : 8) + EaCost<M, SZ>()};
    }
}

// Allowed in user state: there is no privilege test.
template <int M>
static M68kStep OpMoveFromSr(M68kContext* c, u32 op, const u8* pc) {
    // The flags are kept apart from SR while instructions run, so they must be packed before SR is
    // stored.
    M68kPackCcr(c);
    if constexpr (M == kDn) {
        SetDn<2>(c, op & 7, c->sr);
        return {pc, 6};
    } else {
        Wr16(EaAddr<M, 2>(c, op & 7, pc), c->sr);
        return {pc, 8 + EaCost<M, 2>()};
    }
}

template <int M>
static M68kStep OpMoveToCcr(M68kContext* c, u32 op, const u8* pc) {
    // The operand is a full word, and (An)+ steps by 2, though just its low byte is used. The
    // system byte of SR stays.
    u32 v = EaRead<M, 2>(c, op, pc);
    c->sr = (u16)((c->sr & 0xFF00) | (v & 0xFF));
    M68kUnpackSr(c);
    return {pc, 12 + EaCost<M, 2>()};
}

template <int M>
static M68kStep OpMoveToSr(M68kContext* c, u32 op, const u8* pc) {
    if (!Supervisor(c)) return M68kExceptionPrivilege(c, op, pc);
    // The operand is read completely, including any step of A7, before the new SR is unpacked.
    c->sr = (u16)EaRead<M, 2>(c, op, pc);
    M68kUnpackSr(c);
    return {pc, 12 + EaCost<M, 2>()};
}

// Decimal 0 - dst - X; the borrow of the high digit is C and X (0x99 with X set gives
// 0x00 with a borrow, as 0 - 0x99 - 1 does in SBCD).
template <int M>
static M68kStep OpNbcd(M68kContext* c, u32 op, const u8* pc) {
    u32 a = 0, d;
    if constexpr (M == kDn)
        d = c->d[op & 7] & 0xFF;
    else {
        a = EaAddr<M, 1>(c, op & 7, pc);
        d = Rd8(a);
    }
    u32 x = (c->ccr >> 1) & 1;
    // Each digit is subtracted from zero, and a wrapped value above 9 means a borrow, corrected by
    // 6. For 0x25 with X clear: lo = 0xFB, corrected to 0xF5, digit 5; hi = 0 - 2 - 1 = 0xFD,
    // corrected to 0xF7, digit 7. The result is 0x75 with C and X set, since 100 - 25 = 75.
    u32 lo = (0u - (d & 0x0F) - x) & 0xFF, borrow = 0;
    if (lo > 9) {
        borrow = 1;
        lo -= 6;
    }
    u32 hi = (0u - (d >> 4) - borrow) & 0xFF;
    borrow = 0;
    if (hi > 9) {
        borrow = 1;
        hi -= 6;
    }
    u32 r = ((lo & 0x0F) | (hi << 4)) & 0xFF;
    // Z is kept on a zero result and cleared otherwise, so it can cover a number of several bytes.
    // N and V come out clear.
    u32 f = c->ccr & M68kFlagZ;
    if (r) f = 0;
    if (borrow) f |= M68kFlagC | M68kFlagX;
    c->ccr = (u8)f;
    if constexpr (M == kDn) {
        SetDn<1>(c, op & 7, r);
        return {pc, 6};
    } else {
        Wr8(a, r);
        return {pc, 8 + EaCost<M, 1>()};
    }
}

template <int SZ, int M>
static M68kStep OpTst(M68kContext* c, u32 op, const u8* pc) {
    SetLogic<SZ>(c, EaRead<M, SZ>(c, op, pc));
    return {pc, 4 + EaCost<M, SZ>()};
}

template <int M>
static M68kStep OpTas(M68kContext* c, u32 op, const u8* pc) {
    if constexpr (M == kDn) {
        u32 reg = op & 7;
        // N and Z describe the byte as it was before bit 7 is set.
        SetLogic<1>(c, c->d[reg]);
        c->d[reg] |= 0x80;
        return {pc, 4};
    } else {
        u32 a = EaAddr<M, 1>(c, op & 7, pc);
        u32 v = Rd8(a);
        SetLogic<1>(c, v);
        // The Mega Drive's bus never completes the write-back of TAS; the Mega-CD sub
        // side (and the plain test bus) does.
        if (c->map != M68kMapMegaDrive && c->map != M68kMapMcdMain) Wr8(a, v | 0x80);
        return {pc, 14 + EaCost<M, 1>()};
    }
}

// Exchanges the register halves: 0x12345678 becomes 0x56781234. N and Z come from the whole 32-bit
// result, so N is the old bit 15.
static M68kStep OpSwap(M68kContext* c, u32 op, const u8* pc) {
    u32 reg = op & 7, v = c->d[reg];
    v = (v >> 16) | (v << 16);
    c->d[reg] = v;
    SetLogic<4>(c, v);
    return {pc, 4};
}
// Sign-extends the low byte to a word and keeps the upper half: 0x12340080 becomes 0x1234FF80.
static M68kStep OpExtW(M68kContext* c, u32 op, const u8* pc) {
    u32 reg = op & 7, v = (u32)(s32)(s8)c->d[reg] & 0xFFFF;
    SetDn<2>(c, reg, v);
    SetLogic<2>(c, v);
    return {pc, 4};
}
static M68kStep OpExtL(M68kContext* c, u32 op, const u8* pc) {
    u32 reg = op & 7, v = (u32)(s32)(s16)c->d[reg];
    c->d[reg] = v;
    SetLogic<4>(c, v);
    return {pc, 4};
}

// Picks the cost for a control addressing mode; the PC-relative modes cost the same as their An
// counterparts. Any mode not listed falls through to absL, so callers must handle (An)+ and -(An)
// themselves.
template <int M>
constexpr u32 ControlCost(u32 ind, u32 disp, u32 index, u32 absW, u32 absL) {
    return M == kInd                      ? ind
           : M == kDisp || M == kPcDisp   ? disp
           : M == kIndex || M == kPcIndex ? index
           : M == kAbsW                   ? absW
                                          : absL;
}

// Loads the address itself without reading memory, and leaves the flags alone.
template <int M>
static M68kStep OpLea(M68kContext* c, u32 op, const u8* pc) {
    c->a[(op >> 9) & 7] = EaAddr<M, 4>(c, op & 7, pc);
    return {pc, ControlCost<M>(4, 8, 12, 8, 12)};
}
template <int M>
static M68kStep OpPea(M68kContext* c, u32 op, const u8* pc) {
    // Computed before A7 moves, so PEA (A7) pushes the value A7 had before the push.
    u32 ea = EaAddr<M, 4>(c, op & 7, pc);
    c->a[7] -= 4;
    Wr32(c->a[7], ea);
    return {pc, ControlCost<M>(12, 16, 20, 16, 20)};
}
template <int M>
static M68kStep OpJmp(M68kContext* c, u32 op, const u8* pc) {
    pc = JumpTo(EaAddr<M, 4>(c, op & 7, pc));
    return {pc, ControlCost<M>(8, 10, 14, 10, 12)};
}
template <int M>
static M68kStep OpJsr(M68kContext* c, u32 op, const u8* pc) {
    u32 target = EaAddr<M, 4>(c, op & 7, pc);
    // The return address is right only at this point: EaAddr has moved pc past the extension
    // words, and JumpTo has not yet changed the block that PcAddr translates with.
    u32 ret = PcAddr(pc);
    c->a[7] -= 4;
    Wr32(c->a[7], ret);
    pc = JumpTo(target);
    return {pc, ControlCost<M>(16, 18, 22, 18, 20)};
}

template <int SZ, int M>
static M68kStep OpMovemToMem(M68kContext* c, u32 op, const u8* pc) {
    // The register mask comes before the address extension words, so it is fetched first.
    u32 mask = Fetch16(pc);
    u32 n = 0;
    if constexpr (M == kPreDec) {
        u32 reg = op & 7;
        u32 a = c->a[reg];
        for (u32 i = 0; i < 16; i++) {
            if (!(mask & (1u << i))) continue;
            // In the -(An) form the mask is reversed: bit 0 is A7 and bit 15 is D0. Storing
            // downwards from A7 leaves D0 at the lowest address, the same layout as the other
            // modes. The base register is updated after the loop, so if it is in the list its
            // starting value is stored.
            u32 v = c->r[15 - i];
            a -= SZ;
            if constexpr (SZ == 4) {
                // The low word goes out first because addresses descend in this form; Wr32 would
                // write the high word first.
                Wr16(a + 2, v & 0xFFFF);
                Wr16(a, v >> 16);
            } else {
                Wr16(a, v);
            }
            n++;
        }
        c->a[reg] = a;
        return {pc, 8 + n * (SZ == 4 ? 8 : 4)};
    } else {
        u32 a = EaAddr<M, SZ>(c, op & 7, pc);
        for (u32 i = 0; i < 16; i++) {
            if (!(mask & (1u << i))) continue;
            Wr<SZ>(a, c->r[i]);
            a += SZ;
            n++;
        }
        return {pc, ControlCost<M>(8, 12, 14, 12, 16) + n * (SZ == 4 ? 8 : 4)};
    }
}

template <int SZ, int M>
static M68kStep OpMovemToReg(M68kContext* c, u32 op, const u8* pc) {
    u32 mask = Fetch16(pc);
    u32 n = 0;
    u32 reg = op & 7;
    // The running address is kept in a local, so loading the base register from the list does not
    // disturb the remaining reads.
    u32 a = M == kPostInc ? c->a[reg] : EaAddr<M, SZ>(c, reg, pc);
    for (u32 i = 0; i < 16; i++) {
        if (!(mask & (1u << i))) continue;
        // A word load fills the whole register with sign extension, for data registers too: 0x8000
        // becomes 0xFFFF8000.
        c->r[i] = SZ == 4 ? Rd32(a) : (u32)(s32)(s16)Rd16(a);
        a += SZ;
        n++;
    }
    if constexpr (M == kPostInc) {
        // Written after the loop, so the final address replaces any value the list loaded into the
        // base register.
        c->a[reg] = a;
        return {pc, 12 + n * (SZ == 4 ? 8 : 4)};
    } else {
        return {pc, ControlCost<M>(12, 16, 18, 16, 20) + n * (SZ == 4 ? 8 : 4)};
    }
}

// CHK compares the low word of Dn with the bound as signed words.
template <int M>
static M68kStep OpChk(M68kContext* c, u32 op, const u8* pc) {
    s32 bound = (s16)EaRead<M, 2>(c, op, pc);
    s32 v = (s16)c->d[(op >> 9) & 7];
    // The negative test comes first and is independent of the bound. With a bound of 10, -1 traps
    // with N set, 11 traps with N clear, and 0 to 10 pass. A trap returns the exception's cost in
    // place of the cost below.
    if (v < 0) {
        c->ccr |= M68kFlagN;
        return M68kExceptionChk(c, pc);
    }
    if (v > bound) {
        c->ccr &= (u8) ~(M68kFlagN | M68kFlagV);
        return M68kExceptionChk(c, pc);
    }
    return {pc, 10 + EaCost<M, 2>()};
}

static M68kStep OpTrap(M68kContext* c, u32 op, const u8* pc) { return M68kExceptionTrap(c, op, pc); }

// Saves An on the stack, makes An the frame pointer and moves A7 by the displacement, negative to
// reserve space. With A7 = 0x1000 and displacement -8, the old An goes to 0xFFC, An becomes 0xFFC
// and A7 becomes 0xFF4.
static M68kStep OpLink(M68kContext* c, u32 op, const u8* pc) {
    u32 reg = op & 7;
    u32 v = c->a[reg];
    u32 disp = (u32)(s32)(s16)Fetch16(pc);
    c->a[7] -= 4;
    Wr32(c->a[7], v);
    c->a[reg] = c->a[7];
    c->a[7] += disp;
    return {pc, 16};
}

static M68kStep OpUnlk(M68kContext* c, u32 op, const u8* pc) {
    u32 reg = op & 7;
    // The frame address is saved first because An is about to be replaced. Continuing the LINK
    // numbers, t = 0xFFC gives A7 = 0x1000.
    u32 t = c->a[reg];
    u32 v = Rd32(t);
    c->a[reg] = v;
    c->a[7] = t + 4;
    return {pc, 12};
}

static M68kStep OpToUsp(M68kContext* c, u32 op, const u8* pc) {
    if (!Supervisor(c)) return M68kExceptionPrivilege(c, op, pc);
    // In supervisor state otherSp holds the user stack pointer, which PushFrame parks there on
    // entry from user state.
    c->otherSp = c->a[op & 7];
    return {pc, 4};
}
static M68kStep OpFromUsp(M68kContext* c, u32 op, const u8* pc) {
    if (!Supervisor(c)) return M68kExceptionPrivilege(c, op, pc);
    c->a[op & 7] = c->otherSp;
    return {pc, 4};
}
static M68kStep OpReset(M68kContext* c, u32 op, const u8* pc) {
    if (!Supervisor(c)) return M68kExceptionPrivilege(c, op, pc);
    return {pc, 132};
}
static M68kStep OpNop(M68kContext*, u32, const u8* pc) { return {pc, 4}; }

// STOP keeps re-executing itself until an interrupt is accepted. A re-execution is not
// tested for privilege again: its own immediate may have cleared S.
static M68kStep OpStop(M68kContext* c, u32 op, const u8* pc) {
    if (!(c->stopped & 1) && !Supervisor(c)) return M68kExceptionPrivilege(c, op, pc);
    c->sr = (u16)Fetch16(pc);
    M68kUnpackSr(c);
    // Bit 0 marks the stopped state. M68kAcceptInterrupt tests it to stack the address after STOP,
    // and exception entry clears it.
    c->stopped = 1;
    // Steps back over the immediate and the opcode, two bytes each, so the next step runs STOP
    // again for another 4 cycles. Accepting an interrupt adds the same 4 to get past it.
    pc -= 4;
    return {pc, 4};
}

static M68kStep OpRte(M68kContext* c, u32 op, const u8* pc) {
    if (!Supervisor(c)) return M68kExceptionPrivilege(c, op, pc);
    // Undoes PushFrame: SR at the stack pointer and the PC two bytes above it, six bytes in all.
    // A7 is popped before SR is loaded, while it is still the supervisor stack pointer.
    u32 sp = c->a[7];
    u32 sr = Rd16(sp);
    u32 target = Rd32(sp + 2);
    c->a[7] = sp + 6;
    pc = JumpTo(target);
    c->sr = (u16)sr;
    M68kUnpackSr(c);
    return {pc, 20};
}
static M68kStep OpRts(M68kContext* c, u32 op, const u8* pc) {
    u32 sp = c->a[7];
    u32 target = Rd32(sp);
    c->a[7] = sp + 4;
    pc = JumpTo(target);
    return {pc, 16};
}
static M68kStep OpTrapv(M68kContext* c, u32 op, const u8* pc) {
    // pc is already past this instruction, so the handler's RTE resumes with the next one.
    if (c->ccr & M68kFlagV) return M68kExceptionTrapv(c, pc);
    return {pc, 4};
}
static M68kStep OpRtr(M68kContext* c, u32 op, const u8* pc) {
    u32 sp = c->a[7];
    u32 ccr = Rd16(sp);
    u32 target = Rd32(sp + 2);
    c->a[7] = sp + 6;
    pc = JumpTo(target);
    // Just the flag byte of the stacked word is used. The system byte stays, which is why RTR
    // needs no privilege test.
    c->sr = (u16)((c->sr & 0xFF00) | (ccr & 0xFF));
    M68kUnpackSr(c);
    return {pc, 20};
}

// Gives consecutive opcodes one handler, which reads the register or trap number from the low
// bits.
static void SetRange(M68kTableBuilder& b, u32 first, u32 count, M68kHandler h, u32 key) {
    for (u32 i = 0; i < count; i++) M68kTableSet(b, first + i, h, key);
}

void M68kBuildLine4(M68kTableBuilder& b) {
    ForEach<kImm + 1>([&]<int M>() {
        if constexpr (IsDataAlterable(M)) {
            ForEach<3>([&]<int S>() {
                constexpr int SZ = 1 << S;
                ForEach<4>([&]<int K>() {
                    SetEa(b, 0x4000u | ((u32)K << 9) | ((u32)S << 6), M, OpUnary<K, SZ, M>,
                          Key(kFamUnary, K, SZ, M));
                });
                SetEa(b, 0x4A00u | ((u32)S << 6), M, OpTst<SZ, M>, Key(kFamTst, SZ, M));
            });
            // The size field value 3, which the loops above leave unused, encodes separate
            // instructions: MOVE from SR here, and likewise MOVE to CCR, MOVE to SR and TAS.
            SetEa(b, 0x40C0, M, OpMoveFromSr<M>, Key(kFamMoveFromSr, M));
            SetEa(b, 0x4800, M, OpNbcd<M>, Key(kFamNbcd, M));
            SetEa(b, 0x4AC0, M, OpTas<M>, Key(kFamTas, M));
        }
        if constexpr (IsData(M)) {
            SetEa(b, 0x44C0, M, OpMoveToCcr<M>, Key(kFamMoveToCcr, M));
            SetEa(b, 0x46C0, M, OpMoveToSr<M>, Key(kFamMoveToSr, M));
            for (u32 r = 0; r < 8; r++) SetEa(b, 0x4180u | (r << 9), M, OpChk<M>, Key(kFamChk, M));
        }
        if constexpr (IsControl(M)) {
            SetEa(b, 0x4840, M, OpPea<M>, Key(kFamPea, M));
            for (u32 r = 0; r < 8; r++) SetEa(b, 0x41C0u | (r << 9), M, OpLea<M>, Key(kFamLea, M));
            SetEa(b, 0x4EC0, M, OpJmp<M>, Key(kFamJmp, M));
            SetEa(b, 0x4E80, M, OpJsr<M>, Key(kFamJsr, M));
            SetEa(b, 0x4C80, M, OpMovemToReg<2, M>, Key(kFamMovemToReg, 2, M));
            SetEa(b, 0x4CC0, M, OpMovemToReg<4, M>, Key(kFamMovemToReg, 4, M));
        }
        // Storing a list excludes the PC-relative modes and adds -(An); loading one accepts every
        // control mode and adds (An)+.
        if constexpr ((IsControl(M) && M != kPcDisp && M != kPcIndex) || M == kPreDec) {
            SetEa(b, 0x4880, M, OpMovemToMem<2, M>, Key(kFamMovemToMem, 2, M));
            SetEa(b, 0x48C0, M, OpMovemToMem<4, M>, Key(kFamMovemToMem, 4, M));
        }
        if constexpr (M == kPostInc) {
            SetEa(b, 0x4C80, M, OpMovemToReg<2, M>, Key(kFamMovemToReg, 2, M));
            SetEa(b, 0x4CC0, M, OpMovemToReg<4, M>, Key(kFamMovemToReg, 4, M));
        }
    });
    // SWAP and EXT take the data register slots of PEA and MOVEM to memory, whose mode classes
    // leave out Dn.
    SetRange(b, 0x4840, 8, OpSwap, Key(kFamSwap));
    SetRange(b, 0x4880, 8, OpExtW, Key(kFamExtW));
    SetRange(b, 0x48C0, 8, OpExtL, Key(kFamExtL));
    SetRange(b, 0x4E40, 16, OpTrap, Key(kFamTrap));
    SetRange(b, 0x4E50, 8, OpLink, Key(kFamLink));
    SetRange(b, 0x4E58, 8, OpUnlk, Key(kFamUnlk));
    SetRange(b, 0x4E60, 8, OpToUsp, Key(kFamToUsp));
    SetRange(b, 0x4E68, 8, OpFromUsp, Key(kFamFromUsp));
    M68kTableSet(b, 0x4E70, OpReset, Key(kFamReset));
    M68kTableSet(b, 0x4E71, OpNop, Key(kFamNop));
    M68kTableSet(b, 0x4E72, OpStop, Key(kFamStop));
    M68kTableSet(b, 0x4E73, OpRte, Key(kFamRte));
    M68kTableSet(b, 0x4E75, OpRts, Key(kFamRts));
    M68kTableSet(b, 0x4E76, OpTrapv, Key(kFamTrapv));
    M68kTableSet(b, 0x4E77, OpRtr, Key(kFamRtr));
}
