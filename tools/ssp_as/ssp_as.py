#!/usr/bin/env python3
"""Assembler for the SSP1601 (the SVP cartridge's processor).

    ssp_as.py SOURCE -o OUTPUT

OUTPUT holds big-endian words from the first .org address on (gaps are zero), as
the cartridge ROM holds them: word address w lies at byte 2w of the cartridge, so a
program assembled at .org 0x400 is placed at cartridge byte 0x800.

Syntax, one statement a line, ';' starts a comment:
    label:                  .org WORD   .dw EXPR, ...   .equ NAME, EXPR
    ld   D, S               registers - X Y A ST STACK PC P PM0 PM1 PM2 XST PM4 R13 PMC AL
    ld   D, (ri)            pointer modifiers: (ri) (ri+!) (ri-) (ri+); r3/r7 take (r3:M)
    ld   (ri), S            ld D, ((ri))     ld (ri), #IMM    ld D, (A)
    ld   A, [ADR]           ld [ADR], A      ADR is a 9-bit RAM address (bit 8 = RAM1)
    ld   D, #IMM            ld D, ri         ld ri, S         ld ri, #IMM8
    call [COND,] TARGET     bra [COND,] TARGET                ret
    mod  [COND,] OP         OP: shr shl neg abs or a number 0-7
    mpys (ri..), (rj..)     mpya, mld        i in r0-r3, j in r4-r7
    sub cmp add and or eor  A, S | (ri) | [ADR] | #IMM | ((ri)) | ri
    subi cmpi addi andi ori eori   A, #IMM8
    nop
COND: z=0 z=1 n=0 n=1, or cN=F for the raw condition field N with flag F.
"""
import re
import sys

REGS = {'-': 0, 'X': 1, 'Y': 2, 'A': 3, 'ST': 4, 'STACK': 5, 'PC': 6, 'P': 7,
        'PM0': 8, 'PM1': 9, 'PM2': 10, 'XST': 11, 'PM4': 12, 'R13': 13, 'PMC': 14, 'AL': 15}
ALU = {'sub': 0x20, 'cmp': 0x60, 'add': 0x80, 'and': 0xA0, 'or': 0xC0, 'eor': 0xE0}
MAC = {'mpys': 0x36, 'mpya': 0x96, 'mld': 0xB6}
MOD_OPS = {'shr': 2, 'shl': 3, 'neg': 6, 'abs': 7}
MODIFIERS = {'': 0, '+!': 1, '-': 2, '+': 3}


class AsmError(Exception):
    pass


def split_operands(text):
    parts, depth, cur = [], 0, ''
    for c in text:
        if c in '([':
            depth += 1
        elif c in ')]':
            depth -= 1
        if c == ',' and depth == 0:
            parts.append(cur.strip())
            cur = ''
        else:
            cur += c
    if cur.strip():
        parts.append(cur.strip())
    return parts


class Assembler:
    def __init__(self):
        self.symbols = {}
        self.final = False

    def value(self, expr):
        expr = expr.strip()

        def name(m):
            n = m.group(0)
            if n in self.symbols:
                return str(self.symbols[n])
            if self.final:
                raise AsmError('unknown symbol %s' % n)
            return '0'
        text = re.sub(r'\b[A-Za-z_][A-Za-z_0-9]*\b', lambda m: m.group(0) if re.fullmatch(r'0[xX][0-9a-fA-F]+', m.group(0)) else name(m), expr)
        if not re.fullmatch(r'[0-9a-fA-FxX+\-*/%()<>&|~ ]*', text) or not text.strip():
            raise AsmError('bad expression %r' % expr)
        try:
            return int(eval(text.replace('/', '//'), {'__builtins__': {}}))
        except Exception:
            raise AsmError('bad expression %r' % expr)

    # ---- operand classification
    @staticmethod
    def reg(op):
        return REGS.get(op.upper())

    @staticmethod
    def ptr_reg(op):
        m = re.fullmatch(r'[rR]([0-7])', op)
        return int(m.group(1)) if m else None

    @staticmethod
    def pointer(op):
        """(ri mod) -> (i, m) or None."""
        m = re.fullmatch(r'\(\s*[rR]([0-7])\s*(\+!|\+|-|:\s*[0-3])?\s*\)', op)
        if not m:
            return None
        i, mod = int(m.group(1)), (m.group(2) or '').replace(' ', '')
        if mod.startswith(':'):
            return i, int(mod[1:])
        return i, MODIFIERS[mod]

    def indirect(self, op):
        if op.startswith('(') and op.endswith(')'):
            return self.pointer(op[1:-1].strip())
        return None

    def direct(self, op):
        if op.startswith('[') and op.endswith(']'):
            a = self.value(op[1:-1])
            if not 0 <= a <= 0x1FF:
                raise AsmError('RAM address out of range: %s' % op)
            return a
        return None

    def imm(self, op):
        return self.value(op[1:]) & 0xFFFF if op.startswith('#') else None

    def cond(self, op):
        o = op.lower().replace(' ', '')
        fixed = {'z=0': (5, 0), 'z=1': (5, 1), 'n=0': (7, 0), 'n=1': (7, 1), 'always': (0, 0)}
        if o in fixed:
            return fixed[o]
        m = re.fullmatch(r'c(\d+)=([01])', o)
        if m and int(m.group(1)) < 16:
            return int(m.group(1)), int(m.group(2))
        return None

    # ---- encoding: returns a list of words (sizes are fixed by syntax, so pass 1 sees them)
    def encode(self, mnem, ops):
        m = mnem.lower()
        w = lambda byte, low: ((byte & 0xFF) << 8) | (low & 0xFF)
        if m == 'nop':
            return [0]
        if m == 'ret':
            return [0x0065]
        if m == 'ld':
            if len(ops) != 2:
                raise AsmError('ld takes two operands')
            d, s = ops
            rd, rs = self.reg(d), self.reg(s)
            pd, ps = self.pointer(d), self.pointer(s)
            if rd is not None and rs is not None:
                return [(rd << 4) | rs]
            if rd is not None and s.upper() == '(A)':
                return [w(0x4A, rd << 4)]
            if rd is not None and ps:
                i, mod = ps
                return [w(0x02 | (i >> 2), (rd << 4) | (mod << 2) | (i & 3))]
            if pd and rs is not None:
                i, mod = pd
                return [w(0x04 | (i >> 2), (rs << 4) | (mod << 2) | (i & 3))]
            if rd == 3 and self.direct(s) is not None:
                a = self.direct(s)
                return [w(0x06 | (a >> 8), a)]
            if self.direct(d) is not None and rs == 3:
                a = self.direct(d)
                return [w(0x0E | (a >> 8), a)]
            if rd is not None and s.startswith('#'):
                return [w(0x08, rd << 4), self.imm(s)]
            if rd is not None and self.indirect(s):
                i, mod = self.indirect(s)
                return [w(0x0A | (i >> 2), (rd << 4) | (mod << 2) | (i & 3))]
            if pd and s.startswith('#'):
                i, mod = pd
                return [w(0x0C | (i >> 2), (mod << 2) | (i & 3)), self.imm(s)]
            if rd is not None and self.ptr_reg(s) is not None:
                i = self.ptr_reg(s)
                return [w(0x12 | (i >> 2), (rd << 4) | (i & 3))]
            if self.ptr_reg(d) is not None and rs is not None:
                i = self.ptr_reg(d)
                return [w(0x14 | (i >> 2), (rs << 4) | (i & 3))]
            if self.ptr_reg(d) is not None and s.startswith('#'):
                return [w(0x18 + self.ptr_reg(d), self.value(s[1:]))]
            raise AsmError('no form of ld for %s, %s' % (d, s))
        if m in ('call', 'bra'):
            c, f = (0, 0)
            if len(ops) == 2:
                cf = self.cond(ops[0])
                if cf is None:
                    raise AsmError('bad condition %s' % ops[0])
                c, f = cf
            elif len(ops) != 1:
                raise AsmError('%s takes [COND,] TARGET' % m)
            base = 0x48 if m == 'call' else 0x4C
            return [w(base | f, c << 4), self.value(ops[-1]) & 0xFFFF]
        if m == 'mod':
            c, f = (0, 0)
            if len(ops) == 2:
                cf = self.cond(ops[0])
                if cf is None:
                    raise AsmError('bad condition %s' % ops[0])
                c, f = cf
            op = ops[-1].lower()
            code = MOD_OPS[op] if op in MOD_OPS else self.value(op) & 7
            return [w(0x90 | f, (c << 4) | code)]
        if m in MAC:
            if len(ops) != 2:
                raise AsmError('%s takes two pointers' % m)
            a, b = self.pointer(ops[0]), self.pointer(ops[1])
            if not a or not b or a[0] > 3 or b[0] < 4:
                raise AsmError('%s takes (r0-r3), (r4-r7)' % m)
            return [w(MAC[m], (b[1] << 6) | ((b[0] & 3) << 4) | (a[1] << 2) | (a[0] & 3))]
        short = m.endswith('i') and m[:-1] in ALU
        if m in ALU or short:
            base = ALU[m[:-1] if short else m]
            if len(ops) != 2 or ops[0].upper() != 'A':
                raise AsmError('%s takes A, operand' % m)
            s = ops[1]
            if short:
                if not s.startswith('#'):
                    raise AsmError('%s takes #IMM8' % m)
                return [w(base + 0x18, self.value(s[1:]))]
            rs = self.reg(s)
            if rs is not None:
                return [w(base, rs)]
            p = self.pointer(s)
            if p:
                return [w(base + 0x02 | (p[0] >> 2), (p[1] << 2) | (p[0] & 3))]
            if self.direct(s) is not None:
                a = self.direct(s)
                return [w(base + 0x06 | (a >> 8), a)]
            if s.startswith('#'):
                return [w(base + 0x08, 0), self.imm(s)]
            p = self.indirect(s)
            if p:
                return [w(base + 0x0A | (p[0] >> 2), (p[1] << 2) | (p[0] & 3))]
            i = self.ptr_reg(s)
            if i is not None:
                return [w(base + 0x12 | (i >> 2), i & 3)]
            raise AsmError('no form of %s for %s' % (m, s))
        raise AsmError('unknown instruction %s' % mnem)

    def run(self, lines):
        for self.final in (False, True):
            pc, image, origin = None, {}, None
            for number, raw in enumerate(lines, 1):
                line = raw.split(';', 1)[0].strip()
                try:
                    while True:
                        m = re.match(r'([A-Za-z_][A-Za-z_0-9]*):\s*', line)
                        if not m:
                            break
                        if not self.final:
                            if m.group(1) in self.symbols:
                                raise AsmError('label %s defined twice' % m.group(1))
                            if pc is None:
                                raise AsmError('label before .org')
                            self.symbols[m.group(1)] = pc
                        line = line[m.end():]
                    if not line:
                        continue
                    parts = line.split(None, 1)
                    mnem, rest = parts[0], parts[1] if len(parts) > 1 else ''
                    ops = split_operands(rest)
                    if mnem == '.org':
                        pc = self.value(rest)
                        if origin is None:
                            origin = pc
                        continue
                    if mnem == '.equ':
                        if len(ops) != 2:
                            raise AsmError('.equ takes NAME, EXPR')
                        self.symbols[ops[0]] = self.value(ops[1])
                        continue
                    if pc is None:
                        raise AsmError('code before .org')
                    words = [self.value(o) & 0xFFFF for o in ops] if mnem == '.dw' else self.encode(mnem, ops)
                    for x in words:
                        if pc in image or pc < origin or pc > 0xFFFF:
                            raise AsmError('word address 0x%x used twice or out of range' % pc)
                        image[pc] = x
                        pc += 1
                except AsmError as e:
                    raise AsmError('line %d: %s' % (number, e))
        if not image:
            raise AsmError('no code')
        out = bytearray()
        for a in range(origin, max(image) + 1):
            x = image.get(a, 0)
            out += bytes([x >> 8, x & 0xFF])
        return bytes(out)


def main():
    args = sys.argv[1:]
    if len(args) != 3 or args[1] != '-o':
        sys.stderr.write('usage: ssp_as.py SOURCE -o OUTPUT\n')
        return 2
    try:
        with open(args[0]) as f:
            data = Assembler().run(f.read().splitlines())
    except (OSError, AsmError) as e:
        sys.stderr.write('%s: %s\n' % (args[0], e))
        return 1
    with open(args[2], 'wb') as f:
        f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main())
