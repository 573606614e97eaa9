// Z80 run loop (placeholder until the instruction pages land).
#include "cpu/z80/z80.h"

Z80Context Z80Cpu;
s32 Z80Cycles;
s32 Z80LineCyclesAfterSlice;
u8 Z80PendingIrq;
Z80Bus Z80ActiveBus;

void Z80Run() {
  if (Z80Cycles < 0) return;
  Z80Cycles = -1;
}

void Z80Reset() {
  Z80PendingIrq = 0;
  Z80Cpu.sp = 0xFFFF;
  Z80Cpu.af = 0xFFFF;
  Z80Cpu.pc = 0;
  Z80Cpu.iff1 = 0;
  Z80Cpu.iff2 = 0;
  Z80Cpu.halted = 0;
}
