// The SSP1601 interpreter: one budget unit per instruction, dispatched on the
// opcode's top seven bits at the end of the one before (or, switched off, at the head
// of a plain loop); instructions are fetched through a host pointer into the internal
// RAM or the cartridge ROM that is chosen again only on jumps.
#include "md/svp/svp_internal.h"

namespace {

SvpStateRecord& S = SvpState;

// What a run keeps in host registers (every helper taking it is always inlined, so its
// address never escapes): where instructions come from (the pointer and the wrap of the
// memory the last jump selected; running off the end of the internal RAM wraps inside it,
// so the fetch never leaves its buffer), the PC and A, which nothing else reads while the
// SVP runs.
struct Core {
    const u8* base;
    u32 mask;
    u32 pc;
    u32 a;
};

[[gnu::always_inline]] inline void jump(Core& core, u32 target) {
    target &= 0xFFFF;
    if (target < SvpIramWords) {
        core.base = reinterpret_cast<const u8*>(S.iram);
        core.mask = SvpIramWords - 1;
    } else {
        core.base = MdRomImage;
        core.mask = 0xFFFF;
    }
    core.pc = target;
}

[[gnu::always_inline]] inline u16 next_word(Core& core) {
    u16 w = ReadBe16(core.base + (core.pc << 1));
    core.pc = (core.pc + 1) & core.mask;
    return w;
}

inline u32 product() { return (u32)((s32)(s16)S.x * (s16)S.y) << 1; }

// The six-entry stack: a seventh push is dropped and an empty stack pops its
// bottom entry, so no pointer value reaches outside it.
inline void push(u16 v) {
    if (S.stackPointer < SvpStackSize) S.stack[S.stackPointer++] = v;
}
inline u16 pop() {
    u32 sp = S.stackPointer > SvpStackSize ? SvpStackSize : S.stackPointer;
    if (sp) sp--;
    S.stackPointer = (u16)sp;
    return S.stack[sp];
}

// The stack, P, PMC and register 13, out of line: so the run keeps its core in host
// registers and the plain registers take a few instructions.
[[gnu::noinline]] u16 read_special(u32 r) {
    switch (r & 15) {
        case SvpRegStack: return pop();
        case SvpRegP: return (u16)(product() >> 16);
        case SvpRegPmc: return SvpPmcRead();
        default: return 0;  // register 13
    }
}
[[gnu::noinline]] void write_special(u32 r, u16 v) {
    switch (r & 15) {
        case SvpRegStack: push(v); break;
        case SvpRegPmc: SvpPmcWrite(v); break;
        default: break;  // P and register 13 ignore writes
    }
}

[[gnu::always_inline]] inline u16 reg_read(const Core& core, u32 r) {
    switch (r & 15) {
        case SvpRegConst: return 0xFFFF;
        case SvpRegX: return S.x;
        case SvpRegY: return S.y;
        case SvpRegA: return (u16)(core.a >> 16);
        case SvpRegSt: return S.st;
        case SvpRegPc: return (u16)core.pc;
        case SvpRegPm0:
        case SvpRegPm1:
        case SvpRegPm2:
        case SvpRegXst:
        case SvpRegPm4: return SvpExtRead((r & 15) - SvpRegPm0);
        case SvpRegAl: return (u16)core.a;
        default: return read_special(r);
    }
}

[[gnu::always_inline]] inline void reg_write(Core& core, u32 r, u16 v) {
    switch (r & 15) {
        case SvpRegConst: break;  // the constant ignores writes
        case SvpRegX: S.x = v; break;
        case SvpRegY: S.y = v; break;
        case SvpRegA: core.a = (core.a & 0xFFFF) | ((u32)v << 16); break;
        case SvpRegSt: S.st = v; break;
        case SvpRegPc: jump(core, v); break;
        case SvpRegPm0:
        case SvpRegPm1:
        case SvpRegPm2:
        case SvpRegXst:
        case SvpRegPm4: SvpExtWrite((r & 15) - SvpRegPm0, v); break;
        case SvpRegAl: core.a = (core.a & 0xFFFF0000) | v; break;
        default: write_special(r, v);
    }
}

// ld d, s with both registers known, so neither needs a dispatch of its own.
template <u32 d, u32 s>
[[gnu::always_inline]] inline void load_register(Core& core) {
    if constexpr (d == SvpRegA && s == SvpRegP)
        core.a = product();
    else if constexpr (d == SvpRegConst && s == SvpRegAl)
        S.pmcPhase = 0;
    else if constexpr (d >= SvpRegPm0 && d <= SvpRegPm4)
        SvpExtWriteQuick(d - SvpRegPm0, reg_read(core, s));
    else
        reg_write(core, d, reg_read(core, s));
}

inline void set_flags(u32 result) {
    static_assert(SvpStN == 0x8000);  // N is the result's top bit moved down 16
    S.st = (u16)((S.st & 0x0FFF) | ((result >> 16) & SvpStN) | (result ? 0 : SvpStZ));
}

inline bool condition(u32 w) {
    const u32 c = w & 0xF0;
    if (!c) return true;  // the common unconditional form first
    u32 f = (w >> 8) & 1;
    if (c == 0x50) return ((S.st >> 13) & 1) == f;
    if (c == 0x70) return ((S.st >> 15) & 1) == f;
    return false;
}

// One step of a pointer under ST's modulo code (0 is plain 8-bit arithmetic).
inline u8 modulo_step(u8 p, s32 delta) {
    u32 k = S.st & SvpStModulo;
    if (!k) return (u8)(p + delta);
    u32 mask = (1u << k) - 1;
    return (u8)((p & ~mask) | ((u32)(p + delta) & mask));
}

// RAM index of a (ri) read in bank b with modifier m; the pointer moves after.
inline u32 pointer_read(u32 b, u32 i, u32 m) {
    if (i == 3) return (b << 8) | m;
    u8& p = S.ptr[(b << 2) | i];
    u32 index = (b << 8) | p;
    switch (m) {
        case 1: p = (u8)(p + 1); break;
        case 2: p = modulo_step(p, -1); break;
        case 3: p = modulo_step(p, 1); break;
        default: break;
    }
    return index;
}

// Writes step plainly: +1, -1, +1.
inline u32 pointer_write(u32 b, u32 i, u32 m) {
    if (i == 3) return (b << 8) | m;
    u8& p = S.ptr[(b << 2) | i];
    u32 index = (b << 8) | p;
    if (m == 2)
        p = (u8)(p - 1);
    else if (m)
        p = (u8)(p + 1);
    return index;
}

// Field decode of the pointer forms: i bits 1-0, bank bit 8, modifier bits 3-2.
inline u32 ptr_read_word(u32 w) { return pointer_read((w >> 8) & 1, w & 3, (w >> 2) & 3); }
inline u32 ptr_write_word(u32 w) { return pointer_write((w >> 8) & 1, w & 3, (w >> 2) & 3); }

// ((ri)): the RAM word holds a program address and counts up after the read.
inline u16 indirect_program_read(u32 w) {
    u32 b = (w >> 8) & 1, i = w & 3, m = (w >> 2) & 3;
    u32 index = m ? ((b << 8) | m) : i == 3 ? (b << 8) : ((b << 8) | S.ptr[(b << 2) | i]);
    u16 address = SvpLoad(S.ram, index);
    SvpStore(S.ram, index, (u16)(address + 1));
    return SvpProgramWord(address);
}

// X from RAM0 (pointer bits 1-0, modifier 3-2), Y from RAM1 (bits 5-4, modifier 7-6).
inline void load_multiplier_operands(u32 w) {
    S.x = SvpLoad(S.ram, pointer_read(0, w & 3, (w >> 2) & 3));
    S.y = SvpLoad(S.ram, pointer_read(1, (w >> 4) & 3, (w >> 6) & 3));
}

enum AluOp { AluSub, AluCmp, AluAdd, AluAnd, AluOr, AluEor };

template <AluOp op>
[[gnu::always_inline]] inline void alu(Core& core, u32 operand) {
    u32 r;
    switch (op) {
        case AluSub:
        case AluCmp: r = core.a - operand; break;
        case AluAdd: r = core.a + operand; break;
        case AluAnd: r = core.a & operand; break;
        case AluOr: r = core.a | operand; break;
        default: r = core.a ^ operand; break;
    }
    if (op != AluCmp) core.a = r;
    set_flags(r);
}

// The register operand: A and P take part whole, any other register in the high half.
[[gnu::always_inline]] inline u32 alu_register(Core& core, u32 s) {
    if (s == SvpRegA) return core.a;
    if (s == SvpRegP) return product();
    return (u32)reg_read(core, s) << 16;
}

}  // namespace

bool SvpThreadedDispatch = true;
u64 SvpPlainDispatches = 0;

// Host-only: where the last run stopped, so that a run of the ROM that wrapped past
// word 0xFFFF goes on in the ROM in the next run. Any other PC (a reset, a loaded state)
// picks its memory by address.
static u16 last_pc = 0xFFFF;
static bool last_in_rom = false;

namespace {

template <bool threaded>
void Run() {
    // By the opcode's top seven bits (GNU label addresses). Threaded, each instruction
    // ends in a dispatch of its own, so the host predicts the next one from the one
    // before; else all go back to one.
    // clang-format off
    static const void* const ops[128] = {
        &&ld_rr, &&ld_d_ri, &&ld_ri_s, &&ld_a_adr, &&ld_d_imm, &&ld_d_iri, &&ld_ri_imm, &&ld_adr_a,  // 00
        &&undefined, &&ld_d_rj, &&ld_rj_s, &&undefined, &&ld_rk_imm, &&ld_rk_imm, &&ld_rk_imm, &&ld_rk_imm,  // 08
        &&sub_r, &&sub_ri, &&undefined, &&sub_adr, &&sub_imm, &&sub_iri, &&undefined, &&undefined,  // 10
        &&undefined, &&sub_rj, &&undefined, &&mpys, &&sub_simm, &&undefined, &&undefined, &&undefined,  // 18
        &&undefined, &&undefined, &&undefined, &&undefined, &&call, &&ld_d_a, &&bra, &&undefined,  // 20
        &&undefined, &&undefined, &&undefined, &&undefined, &&undefined, &&undefined, &&undefined, &&undefined,  // 28
        &&cmp_r, &&cmp_ri, &&undefined, &&cmp_adr, &&cmp_imm, &&cmp_iri, &&undefined, &&undefined,  // 30
        &&undefined, &&cmp_rj, &&undefined, &&undefined, &&cmp_simm, &&undefined, &&undefined, &&undefined,  // 38
        &&add_r, &&add_ri, &&undefined, &&add_adr, &&add_imm, &&add_iri, &&undefined, &&undefined,  // 40
        &&mod, &&add_rj, &&undefined, &&mpya, &&add_simm, &&undefined, &&undefined, &&undefined,  // 48
        &&bit_and_r, &&bit_and_ri, &&undefined, &&bit_and_adr, &&bit_and_imm, &&bit_and_iri, &&undefined, &&undefined,  // 50
        &&undefined, &&bit_and_rj, &&undefined, &&mld, &&bit_and_simm, &&undefined, &&undefined, &&undefined,  // 58
        &&bit_or_r, &&bit_or_ri, &&undefined, &&bit_or_adr, &&bit_or_imm, &&bit_or_iri, &&undefined, &&undefined,  // 60
        &&undefined, &&bit_or_rj, &&undefined, &&undefined, &&bit_or_simm, &&undefined, &&undefined, &&undefined,  // 68
        &&bit_eor_r, &&bit_eor_ri, &&undefined, &&bit_eor_adr, &&bit_eor_imm, &&bit_eor_iri, &&undefined, &&undefined,  // 70
        &&undefined, &&bit_eor_rj, &&undefined, &&undefined, &&bit_eor_simm, &&undefined, &&undefined, &&undefined,  // 78
    };
    // clang-format on
    Core core;
    core.a = S.a;
    jump(core, S.pc);
    if (S.pc == last_pc && last_in_rom && core.base != MdRomImage) {
        core.base = MdRomImage;
        core.mask = 0xFFFF;
    }
    s32 budget = S.budget;
    u32 w = next_word(core);
    goto* ops[w >> 9];
    // The plain loop's one dispatch (unused by the threaded run).
next:
    __attribute__((unused));
    if (--budget < 0) goto done;
    SvpPlainDispatches++;
    w = next_word(core);
    goto* ops[w >> 9];

#define SVP_NEXT                         \
    do {                                 \
        if constexpr (threaded) {        \
            if (--budget < 0) goto done; \
            w = next_word(core);         \
            goto* ops[w >> 9];           \
        } else {                         \
            goto next;                   \
        }                                \
    } while (0)

ld_rr:  // ld d, s: each register pair its own case, ending in its own dispatch
    // clang-format off
    switch (w & 0xFF) {
#define SVP_LD(d, s) case d * 16 + s: load_register<d, s>(core); SVP_NEXT;
#define SVP_LD_ROW(d) SVP_LD(d, 0) SVP_LD(d, 1) SVP_LD(d, 2) SVP_LD(d, 3) SVP_LD(d, 4) SVP_LD(d, 5) \
    SVP_LD(d, 6) SVP_LD(d, 7) SVP_LD(d, 8) SVP_LD(d, 9) SVP_LD(d, 10) SVP_LD(d, 11) SVP_LD(d, 12)  \
    SVP_LD(d, 13) SVP_LD(d, 14) SVP_LD(d, 15)
        SVP_LD_ROW(0) SVP_LD_ROW(1) SVP_LD_ROW(2) SVP_LD_ROW(3) SVP_LD_ROW(4) SVP_LD_ROW(5)
        SVP_LD_ROW(6) SVP_LD_ROW(7) SVP_LD_ROW(8) SVP_LD_ROW(9) SVP_LD_ROW(10) SVP_LD_ROW(11)
        SVP_LD_ROW(12) SVP_LD_ROW(13) SVP_LD_ROW(14) SVP_LD_ROW(15)
#undef SVP_LD_ROW
#undef SVP_LD
        default: __builtin_unreachable();  // eight bits: every pair has its case
    }
    // clang-format on
ld_d_ri:  // ld d, (ri)
    reg_write(core, w >> 4, SvpLoad(S.ram, ptr_read_word(w)));
    SVP_NEXT;
ld_ri_s:  // ld (ri), s
    SvpStore(S.ram, ptr_write_word(w), reg_read(core, w >> 4));
    SVP_NEXT;
ld_a_adr:  // ld A, adr
    core.a = (core.a & 0xFFFF) | ((u32)SvpLoad(S.ram, w & 0x1FF) << 16);
    SVP_NEXT;
ld_d_imm:  // ld d, imm
    reg_write(core, w >> 4, next_word(core));
    SVP_NEXT;
ld_d_iri:  // ld d, ((ri))
    reg_write(core, w >> 4, indirect_program_read(w));
    SVP_NEXT;
ld_ri_imm : {  // ld (ri), imm
    u32 index = ptr_write_word(w);
    SvpStore(S.ram, index, next_word(core));
    SVP_NEXT;
}
ld_adr_a:  // ld adr, A
    SvpStore(S.ram, w & 0x1FF, (u16)(core.a >> 16));
    SVP_NEXT;
ld_d_rj:  // ld d, ri
    reg_write(core, w >> 4, S.ptr[(((w >> 8) & 1) << 2) | (w & 3)]);
    SVP_NEXT;
ld_rj_s : {  // ld ri, s
    u8 v = (u8)reg_read(core, w >> 4);
    S.ptr[(((w >> 8) & 1) << 2) | (w & 3)] = v;
    SVP_NEXT;
}
ld_rk_imm:  // ld rk, imm8
    S.ptr[(w >> 8) & 7] = (u8)w;
    SVP_NEXT;
call : {  // call cond, addr
    u16 target = next_word(core);
    if (condition(w)) {
        push((u16)core.pc);
        jump(core, target);
    }
    SVP_NEXT;
}
ld_d_a:  // ld d, (A)
    reg_write(core, w >> 4, SvpProgramWord(core.a >> 16));
    SVP_NEXT;
bra : {  // bra cond, addr
    u16 target = next_word(core);
    if (condition(w)) jump(core, target);
    SVP_NEXT;
}
mod:  // mod cond, op
    if (condition(w)) {
        const u32 op = w & 7;
        if (op == 2)
            core.a = (u32)((s32)core.a >> 1);
        else if (op == 3)
            core.a <<= 1;
        else if (op == 6 || (op == 7 && (core.a & 0x80000000u)))
            core.a = 0u - core.a;
        // Other operations do nothing and leave the flags.
        if (op == 2 || op == 3 || op >= 6) set_flags(core.a);
    }
    SVP_NEXT;
mpys:
    alu<AluSub>(core, product());
    load_multiplier_operands(w);
    SVP_NEXT;
mpya:
    alu<AluAdd>(core, product());
    load_multiplier_operands(w);
    SVP_NEXT;
mld:
    core.a = 0;
    S.st &= 0x0FFF;
    load_multiplier_operands(w);
    SVP_NEXT;

// Each operand form its own entry, so the operation needs no second dispatch.
#define SVP_ALU_FORMS(name, op)                                                   \
    name##_r : alu<op>(core, alu_register(core, w & 15));                         \
    SVP_NEXT;                                                                     \
    name##_ri : alu<op>(core, (u32)SvpLoad(S.ram, ptr_read_word(w)) << 16);       \
    SVP_NEXT;                                                                     \
    name##_adr : alu<op>(core, (u32)SvpLoad(S.ram, w & 0x1FF) << 16);             \
    SVP_NEXT;                                                                     \
    name##_imm : alu<op>(core, (u32)next_word(core) << 16);                       \
    SVP_NEXT;                                                                     \
    name##_iri : alu<op>(core, (u32)indirect_program_read(w) << 16);              \
    SVP_NEXT;                                                                     \
    name##_rj : alu<op>(core, (u32)S.ptr[(((w >> 8) & 1) << 2) | (w & 3)] << 16); \
    SVP_NEXT;                                                                     \
    name##_simm : alu<op>(core, (w & 0xFF) << 16);                                \
    SVP_NEXT;
    SVP_ALU_FORMS(sub, AluSub)
    SVP_ALU_FORMS(cmp, AluCmp)
    SVP_ALU_FORMS(add, AluAdd)
    SVP_ALU_FORMS(bit_and, AluAnd)
    SVP_ALU_FORMS(bit_or, AluOr)
    SVP_ALU_FORMS(bit_eor, AluEor)
#undef SVP_ALU_FORMS

undefined:
    // The PC stays here and the SVP executes it again and again.
    core.pc = (core.pc - 1) & core.mask;
    SVP_NEXT;
#undef SVP_NEXT

done:
    S.budget = budget;
    S.a = core.a;
    S.pc = (u16)core.pc;
    last_pc = S.pc;
    last_in_rom = core.base == MdRomImage;
}

}  // namespace

void SvpRun() {
    if (S.budget < 0 || !MdRomImage) return;
    if (SvpThreadedDispatch)
        Run<true>();
    else
        Run<false>();
}
