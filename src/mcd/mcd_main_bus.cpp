// The main 68000's map with the Mega-CD attached: BIOS (or the cartridge in cartridge
// mode), the PRG-RAM window, Word RAM, the RAM cartridge, the gate array and the console's
// own devices. Also the Z80's handlers, whose 68000 window goes through this map.
#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "mars/mars.h"
#include "mcd/mcd_disc.h"
#include "mcd/mcd_internal.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "sound/ym2612.h"

namespace {

inline u8* prg_window() { return McdPrgRam + (u32)(McdMainRegs[3] >> 6) * 0x20000; }

// 68000 cycles left in the line, as a YM2612 access needs it.
inline void set_fm_line_pos() {
    const M68kContext& c = M68kMainContext;
    s32 left = c.cycles + c.lineCyclesAfterSlice;
    if (left < 0) left += 487;
    Ym2612LinePos = (u32)(left < 0 ? 0 : left > 486 ? 486 : left);
}

inline bool vdp_port(u32 a) { return (a & 0xE700E0) == 0xC00000; }

// Cartridge mode: the BIOS, PRG-RAM window and Word RAM lie 0x400000 higher.
inline bool cart_moved_read(u32 a) {
    return (a >= 0x400000 && a < 0x440000) || (a >= 0x600000 && a < 0x640000);
}
inline bool cart_moved_write(u32 a) {
    return (a >= 0x420000 && a < 0x440000) || (a >= 0x600000 && a < 0x640000);
}

u8 word_ram_read_byte(u32 a) {
    if (!McdIs1M()) return McdWordRam2M[a & 0x3FFFF];
    if (a < 0x220000) return McdMainBank()[a & 0x1FFFF];
    return McdCellImageReadByte(a & 0x1FFFF);
}

void word_ram_write_byte(u32 a, u8 value) {
    if (!McdIs1M())
        McdWordRam2M[a & 0x3FFFF] = value;
    else if (a < 0x220000)
        McdMainBank()[a & 0x1FFFF] = value;
    else
        McdCellImageWriteByte(a & 0x1FFFF, value);
}

// 0x240000-0x9FFFFF: the RAM cartridge and the 32X adapter.
u8 upper_read_byte(u32 a) {
    if (a >= 0x840000) return MarsM68kReadByte(a);
    if (a == 0x400001) return RamCartSizeCode;
    if (a >= 0x600000 && a < 0x640000) return (a & 1) ? RamCartBuffer()[(a & 0x3FFFF) >> 1] : 0xFF;
    if (a == 0x7FFFFF) return RamCartWriteEnable;
    return 0xFF;
}

void upper_write_byte(u32 a, u8 value) {
    if (a >= 0x840000) {
        MarsM68kWriteByte(a, value);
    } else if (a >= 0x600000 && a < 0x640000) {
        if ((RamCartWriteEnable & 1) && (a & 1)) RamCartBuffer()[(a & 0x3FFFF) >> 1] = value;
    } else if (a == 0x7FFFFF) {
        RamCartWriteEnable = value;
    }
}

u8 z80_space_read_byte(u32 z) {
    if (z < 0x4000) return (MdZ80BusState.busRequest & 1) ? MdZ80Ram[z & 0x1FFF] : 0xFF;
    if (z < 0x6000) {
        set_fm_line_pos();
        return Ym2612ReadStatus();
    }
    return 0xFF;
}

void z80_space_write_byte(u32 z, u8 value) {
    if (z < 0x4000) {
        MdZ80Ram[z & 0x1FFF] = value;
    } else if (z < 0x6000) {
        set_fm_line_pos();
        Ym2612WritePort(z & 3, value);
    } else if (z < 0x6100) {
        MdZ80BusState.bankBase =
            (((MdZ80BusState.bankBase & 0xFF8000) >> 1) | ((u32)(value & 1) << 23)) & 0xFF8000;
    }
}

// Offsets 2 and 4 are the two controller ports' data registers.
u8 io_read(u32 a) {
    u32 r = a & 0x1E;
    if (r == 2) return MdIoReadPort1();
    if (r == 4) return MdIoReadPort2();
    return MdIoRegs[r];
}

void io_write(u32 a, u8 value) {
    u32 r = a & 0x1E;
    if (r == 0) return;  // the version byte is the console's, not the program's
    if (r == 2)
        MdIoWritePort1(value);
    else if (r == 4)
        MdIoWritePort2(value);
    else
        MdIoRegs[r] = value;
}

u8 control_read_byte(u32 a) {
    if (a >= 0xA12000 && a < 0xA13000) return McdMainRegRead(a & 0x1FF);
    if (a == 0xA11100) return (MdZ80BusState.reset & 1) ? (u8)(MdZ80BusState.busRequest ^ 0xFF) : 0xFF;
    if (a == 0xA11200) return (u8)(MdZ80BusState.reset ^ 0xFE);
    if (a == 0xA130F1) return CartSramControl;
    return MarsM68kReadByte(a);
}

void control_write_byte(u32 a, u8 value) {
    if (a >= 0xA12000 && a < 0xA13000) {
        McdMainRegWrite(a & 0x1FF, value);
    } else if (a == 0xA11100) {
        MdZ80BusState.busRequest = value;
        MdZ80UpdateBusState();
    } else if (a == 0xA11200) {
        MdZ80BusState.reset = value;
        MdZ80UpdateBusState();
    } else if (a == 0xA130F1) {
        CartSramControl = value;
    } else {
        MarsM68kWriteByte(a, value);
    }
}

}  // namespace

__attribute__((noinline)) static u8 read_byte_rest(u32 a) {
    if (McdCartMode & 1) {
        if (a < McdCartRomSize) return McdCartRom[a];
        if (cart_moved_read(a)) a -= 0x400000;
    }
    if (a < 0x20000) return MdRomImage[a];
    if (a < 0x40000) return prg_window()[a & 0x1FFFF];
    if (a < 0x200000) return 0xFF;
    if (a < 0x240000) return word_ram_read_byte(a);
    if (a < 0xA00000) return upper_read_byte(a);
    if (a < 0xA10000) return z80_space_read_byte(a & 0x7FFF);
    if (a < 0xA10020) return io_read(a);
    if (a < 0xC00000) return control_read_byte(a);
    if (vdp_port(a)) {
        u16 w = VdpReadPort(a & 0x1E);
        return (a & 1) ? (u8)w : (u8)(w >> 8);
    }
    return 0xFF;
}

__attribute__((noinline)) static u16 read_word_rest(u32 a) {
    if (a >= 0xC00000) return vdp_port(a) ? VdpReadPort(a & 0x1E) : 0xFFFF;
    if (a == 0xA12008) return CdcReadHostDataMain();
    // The communication words are polled all the time: straight to the registers.
    if ((a & 0xFFF000) == 0xA12000 && (a & 0xFFF) != 0xFFF)
        return (u16)((McdMainRegRead(a & 0x1FF) << 8) | McdMainRegRead((a + 1) & 0x1FF));
    if (!(a & 1) && !(McdCartMode & 1)) {
        // The memories straight, as two byte reads would give them.
        if (a < 0x20000) return ReadBe16(MdRomImage + a);
        if (a < 0x40000) return ReadBe16(prg_window() + (a & 0x1FFFF));
        if (a >= 0x200000 && a < 0x240000) {
            if (!McdIs1M()) return ReadBe16(McdWordRam2M + (a & 0x3FFFF));
            if (a < 0x220000) return ReadBe16(McdMainBank() + (a & 0x1FFFF));
        }
    }
    return (u16)((read_byte_rest(a) << 8) | read_byte_rest((a + 1) & 0xFFFFFF));
}

__attribute__((noinline)) static void write_byte_rest(u32 a, u8 value) {
    if ((McdCartMode & 1) && cart_moved_write(a)) a -= 0x400000;
    if (a < 0x20000) return;
    if (a < 0x40000) {
        prg_window()[a & 0x1FFFF] = value;
    } else if (a < 0x200000) {
    } else if (a < 0x240000) {
        word_ram_write_byte(a, value);
    } else if (a < 0xA00000) {
        upper_write_byte(a, value);
    } else if (a < 0xA10000) {
        z80_space_write_byte(a & 0x7FFF, value);
    } else if (a < 0xA10020) {
        io_write(a, value);
    } else if (a < 0xC00000) {
        control_write_byte(a, value);
    } else if (vdp_port(a)) {
        VdpWritePort(a & 0x1E, (u16)((value << 8) | value));
    }
}

__attribute__((noinline)) static void write_word_rest(u32 a, u16 value) {
    if (a >= 0xC00000) {
        if (vdp_port(a)) VdpWritePort(a & 0x1E, value);
        return;
    }
    if (!(a & 1) && !(McdCartMode & 1)) {
        if (a >= 0x20000 && a < 0x40000) {
            WriteBe16(prg_window() + (a & 0x1FFFF), value);
            return;
        }
        if (a >= 0x200000 && a < 0x220000 + (McdIs1M() ? 0 : 0x20000)) {
            WriteBe16(McdIs1M() ? McdMainBank() + (a & 0x1FFFF) : McdWordRam2M + (a & 0x3FFFF), value);
            return;
        }
    }
    // High byte first: a register pair runs both registers' effects in that order.
    write_byte_rest(a, (u8)(value >> 8));
    write_byte_rest((a + 1) & 0xFFFFFF, (u8)value);
}

// Work RAM first: the polling loops read it more than anything else, and no other row of
// the map (the cartridge moves included) reaches 0xE00000 and above.
u8 McdMainReadByte(u32 address) {
    u32 a = address & 0xFFFFFF;
    if (a >= 0xE00000) return MdWorkRam[a & 0xFFFF];
    return read_byte_rest(a);
}

u16 McdMainReadWord(u32 address) {
    u32 a = address & 0xFFFFFF;
    if (a >= 0xE00000) return (u16)((MdWorkRam[a & 0xFFFF] << 8) | MdWorkRam[(a + 1) & 0xFFFF]);
    return read_word_rest(a);
}

void McdMainWriteByte(u32 address, u8 value) {
    u32 a = address & 0xFFFFFF;
    if (a >= 0xE00000) {
        MdWorkRam[a & 0xFFFF] = value;
        return;
    }
    write_byte_rest(a, value);
}

void McdMainWriteWord(u32 address, u16 value) {
    u32 a = address & 0xFFFFFF;
    if (a >= 0xE00000) {
        MdWorkRam[a & 0xFFFF] = (u8)(value >> 8);
        MdWorkRam[(a + 1) & 0xFFFF] = (u8)value;
        return;
    }
    write_word_rest(a, value);
}

// Every block is bounded by its buffer: code running off the end of one is fetched
// through the map again, never read past it.
const u8* McdPcToHostMain(u32 address, u32* size) {
    u32 a = address & 0xFFFFFF;
    const u8* host;
    u32 room;
    if ((McdCartMode & 1) && a < McdCartRomSize) {
        // Code from the cartridge as its data reads see it, wherever it lies.
        host = McdCartRom + a;
        room = McdCartRomSize - a;
    } else {
        if ((McdCartMode & 1) && cart_moved_read(a)) a -= 0x400000;
        if (a < 0x20000) {
            host = MdRomImage + a;
            room = McdBiosSize - a;
        } else if (a < 0x40000) {
            host = prg_window() + (a & 0x1FFFF);
            room = 0x20000 - (a & 0x1FFFF);
        } else if (a < 0x240000) {
            if (McdIs1M()) {
                host = McdMainBank() + (a & 0x1FFFF);
                room = McdWordRamBankSize - (a & 0x1FFFF);
            } else {
                host = McdWordRam2M + (a & 0x3FFFF);
                room = McdWordRamSize - (a & 0x3FFFF);
            }
        } else {
            host = MdWorkRam + (a & 0xFFFF);
            room = MdWorkRamSize - (a & 0xFFFF);
        }
    }
    *size = room;
    return host;
}

// ---- The Z80 beside it: the Mega Drive's handlers but for the window, which goes
// through this map without wait cycles.

u8 McdZ80ReadByte(u16 a) {
    if (a < 0x4000) return MdZ80Ram[a & 0x1FFF];
    if (a < 0x8000) return MdZ80ReadByte(a);
    MdZ80SyncFmTime();
    return McdMainReadByte(MdZ80BusState.bankBase + (a & 0x7FFF));
}

void McdZ80WriteByte(u16 a, u8 value) {
    if (a < 0x8000) {
        MdZ80WriteByte(a, value);
        return;
    }
    MdZ80SyncFmTime();
    McdMainWriteByte(MdZ80BusState.bankBase + (a & 0x7FFF), value);
}

u16 McdZ80ReadWord(u16 a) {
    if (a < 0x3FFF) {
        u32 o = a & 0x1FFF;
        return (u16)(MdZ80Ram[o] | (MdZ80Ram[(o + 1) & 0x1FFF] << 8));
    }
    u8 hi = McdZ80ReadByte((u16)(a + 1));
    u8 lo = McdZ80ReadByte(a);
    return (u16)((hi << 8) | lo);
}

void McdZ80WriteWord(u16 a, u16 value) {
    McdZ80WriteByte(a, (u8)value);
    McdZ80WriteByte((u16)(a + 1), (u8)(value >> 8));
}
