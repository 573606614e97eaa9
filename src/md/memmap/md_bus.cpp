// The main 68000's view of the Mega Drive: cartridge, save memory, work RAM,
// the Z80's space, the I/O and control registers and the VDP.
#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "md/md.h"
#include "md/md_internal.h"
#include "md/pico/pico.h"
#include "md/svp/svp.h"
#include "md/vdp/vdp.h"
#include "shell/core_services.h"
#include "sound/ym2612.h"

// No adapter until the 32X links its own: all ones, no writes, nothing over the cartridge.
static u8 no_adapter_read_byte(u32) { return 0xFF; }
static u16 no_adapter_read_word(u32) { return 0xFFFF; }
static void no_adapter_write_byte(u32, u8) {}
static void no_adapter_write_word(u32, u16) {}
static void no_adapter_step() {}
// MdMars.bootArea is the address of this pointer, so the null here is what mars_boot_visible sees
// as no overlay.
static u8* const no_boot_area = nullptr;
static const u8 no_rom_bank = 0;
MdMarsLinks MdMars = {no_adapter_read_byte,  no_adapter_read_word, no_adapter_write_byte,
                      no_adapter_write_word, &no_boot_area,        &no_rom_bank,
                      no_adapter_step,       no_adapter_step,      no_adapter_step};

namespace {

// 68000 cycles left in the line, as a YM2612 access needs it. The budget may be
// far past the slice after a charge inside an instruction: clamp to the table.
inline void set_fm_line_pos() {
    const M68kContext* c = M68kCurrentContext;
    // The sum is what remains of the slice plus what follows it in the line. A charge that overran
    // the line makes it negative, and one wrap brings it back: -10 becomes 477. The clamp takes
    // whatever one wrap can't bring into range.
    s32 left = c->cycles + c->lineCyclesAfterSlice;
    if (left < 0) left += 487;
    Ym2612LinePos = (u32)MdClampLineCycles(left);
}

inline void charge_cycle() { M68kCurrentContext->cycles -= 1; }

// The size test keeps the port away from cartridges whose ROM reaches its address; there the reads
// must give ROM.
inline bool jcart_present() { return MultiTapType == MdTapJCart && RomSize < 0x38FFFE; }

// EEPROM lines of the wiring that sits at 0x300000/0x380001. They lie outside the
// battery-RAM window, so its enable register (which these cartridges cannot
// write) must not hide them.
u8 eeprom_line_read() {
    if (CartSramDisabled & 1) return MdRomImage[0x380001];
    // The argument is the low address bit of each line: 1 for the read at 0x380001, 0 for the
    // write at 0x300000.
    return CartEepromEnabled ? CartEepromRead(1) : CartBackupReadByte(1);
}
void eeprom_line_write(u8 value) {
    if (CartSramDisabled & 1) return;
    if (CartEepromEnabled)
        CartEepromWrite(0, value);
    else
        CartBackupWriteByte(0, value);
}

// ---- Cartridge space 0x000000-0x3FFFFF outside the save window

u8 rom_read_byte(u32 a) {
    if (a == 0x380001 && CartSramMapping == CartSramMapEeprom) return eeprom_line_read();
    // The mask ignores bits 16-18 and bit 0, so the port answers at the last two bytes of each 64
    // KB from 0x38FFFE to 0x3FFFFF: 0x39FFFF masks to 0x38FFFE too.
    if (jcart_present() && (a & 0x38FFFE) == 0x38FFFE) return MdIoReadJCart(a);
    return MdRomImage[a];
}

u16 rom_read_word(u32 a) {
    if (jcart_present() && (a & 0x38FFFE) == 0x38FFFE)
        return (u16)((MdIoReadJCart(a) << 8) | MdIoReadJCart(a + 1));
    return ReadBe16(MdRomImage + a);
}

void rom_write_byte(u32 a, u8 value) {
    if (a == 0x300000 && CartSramMapping == CartSramMapEeprom) {
        eeprom_line_write(value);
        return;
    }
    // The port listens on the odd byte. A byte write has to hit the odd address, which is why bit
    // 0 is in this mask, and a word write passes its low half.
    if (jcart_present() && (a & 0x38FFFF) == 0x38FFFF) MdIoWriteJCart(value);
}

void rom_write_word(u32 a, u16 value) {
    if (jcart_present() && (a & 0x38FFFF) == 0x38FFFE) {
        MdIoWriteJCart((u8)value);
        return;
    }
    // The SVP's DRAM lies in the ROM image at 0x300000.
    if ((SvpPresence & 1) && a >= 0x300000 && a < 0x320000) WriteBe16(MdRomImage + a, value);
}

// Expects an address already cut to 24 bits. The callers dereference bootArea on a true result, so
// the null test on it has to stay part of this condition.
inline bool mars_boot_visible(u32 a) {
    return a < 0x100 && MarsState == MarsStateRunning && *MdMars.bootArea;
}

// ---- Z80 space seen from the 68000 (z = a & 0x7FFF)

u8 z80_space_read_byte(u32 z) {
    if (z < 0x4000) {
        charge_cycle();
        // The 8 KB of RAM appears twice below 0x4000: 0x2005 reads the byte at 0x0005.
        return MdZ80Ram[z & 0x1FFF];
    }
    if (z < 0x6000) {
        // Charged before the position is taken, so that the time given to the YM2612 includes this
        // access.
        charge_cycle();
        set_fm_line_pos();
        return Ym2612ReadStatus();
    }
    return 0xFF;
}

u16 z80_space_read_word(u32 z) {
    if (z < 0x4000) return ReadBe16(MdZ80Ram + (z & 0x1FFF));
    if (z < 0x6000) {
        set_fm_line_pos();
        u8 s = Ym2612ReadStatus();
        return (u16)((s << 8) | s);
    }
    return 0xFFFF;
}

void z80_bank_write(u8 value) {
    // Each write shifts the register down and puts its bit in at bit 23; the mask drops what falls
    // below bit 15. A 1 followed by eight 0s goes from 0x800000 down to 0x008000, the second 32 KB
    // bank.
    MdZ80BusState.bankBase = ((MdZ80BusState.bankBase >> 1) & 0xFF8000) | ((u32)(value & 1) << 23);
}

void z80_space_write_byte(u32 z, u8 value) {
    if (z < 0x4000) {
        charge_cycle();
        // The write lands only while the 68000 has requested the bus. Otherwise it is dropped,
        // with its cycle still charged.
        if (MdZ80BusState.busRequest & 1) MdZ80Ram[z & 0x1FFF] = value;
    } else if (z < 0x6000) {
        charge_cycle();
        set_fm_line_pos();
        Ym2612WritePort(z & 3, value);
    } else if (z < 0x6100) {
        z80_bank_write(value);
    }
}

void z80_space_write_word(u32 z, u16 value) {
    if (z < 0x4000) {
        if (MdZ80BusState.busRequest & 1) WriteBe16(MdZ80Ram + (z & 0x1FFF), value);
    } else if (z < 0x6000) {
        set_fm_line_pos();
        // The high half goes first, as on the bus: a word at 0x4000 selects a register with its
        // high byte and writes that register with its low byte. Swapped, the data would go to the
        // register selected before.
        Ym2612WritePort(z & 3, (u8)(value >> 8));
        Ym2612WritePort((z + 1) & 3, (u8)value);
    } else if (z < 0x6100) {
        // The even address carries the high half, so the bank bit of a word write is bit 8.
        z80_bank_write((u8)(value >> 8));
    }
}

// ---- I/O block 0xA10000-0xA1001F

u8 io_read(u32 a) {
    // Even and odd addresses share a register, indexed by the even one: 0xA10002 and 0xA10003 both
    // give 2.
    u32 r = a & 0x1E;
    if (r == MdIoData1) return MdIoReadPort1();
    if (r == MdIoData2) return MdIoReadPort2();
    return MdIoRegs[r];
}

void io_write(u32 a, u8 value) {
    u32 r = a & 0x1E;
    // Register 0 is read-only to the program. MdHardReset leaves it alone as well, clearing from
    // byte 1 on.
    if (r == 0) return;
    if (r == MdIoData1)
        MdIoWritePort1(value);
    else if (r == MdIoData2)
        MdIoWritePort2(value);
    else
        MdIoRegs[r] = value;
}

// ---- Control registers 0xA10020-0xBFFFFF

u8 read_toggle() {
    MdZ80BusState.readToggle ^= 0xFF;
    return MdZ80BusState.readToggle;
}

u8 bus_request_status() {
    // Bit 0 clear means the 68000 has the bus. With the reset line released, a request of 1
    // inverts to 0xFE and then loses bit 1, giving 0xFC; a request of 0 gives 0xFF. While the Z80
    // is held in reset the answer is 0xFF whatever was requested.
    if (!(MdZ80BusState.reset & 1)) return 0xFF;
    u8 v = (u8)~MdZ80BusState.busRequest;
    if (!(v & 1)) v ^= 2;
    return v;
}

u8 control_read_byte(u32 a) {
    switch (a) {
        case 0xA11100: return bus_request_status();
        case 0xA11101: return read_toggle();
        case 0xA11200: return (u8)(MdZ80BusState.reset ^ 0xFE);
        case 0xA130F1:
            if (CartSramMapping == CartSramMapStandard) return CartSramControl;
            break;
    }
    return MdMars.readByte(a);
}

// Word accesses of an SVP cartridge's registers; the first one starts the SVP.
inline bool svp_register(u32 a) {
    if ((a & 0xFFFFF0) != 0xA15000 || !(SvpPresence & 1)) return false;
    // Reads set this bit as well as writes. From then on SvpPresence is 3, which also makes
    // md_dma_source give cartridge transfers a lead of 2; reset_chips takes the bit away again.
    SvpPresence |= 2;
    return true;
}

u16 control_read_word(u32 a) {
    switch (a) {
        case 0xA11100: {
            u8 hi = bus_request_status();
            return (u16)((hi << 8) | read_toggle());
        }
        case 0xA11200: {
            u8 hi = (u8)(MdZ80BusState.reset ^ 0xFE);
            return (u16)((hi << 8) | read_toggle());
        }
        case 0xA130F0:
            if (CartSramMapping == CartSramMapStandard)
                return (u16)((CartSramControl << 8) | CartSramControl);
            break;
    }
    if (svp_register(a)) return SvpM68kReadWord(a);
    return MdMars.readWord(a);
}

void control_write_byte(u32 a, u8 value) {
    if (a == 0xA11100) {
        // Stored before the update, which compares it with the running flag. Setting bit 0 while
        // the Z80 runs first lets it catch up with the 68000's place in the line, then leaves it
        // stopped.
        MdZ80BusState.busRequest = value;
        MdZ80UpdateBusState();
        return;
    }
    if (a == 0xA11200) {
        // With bit 0 clear the update resets the Z80 and the YM2612, after any catching up, and
        // does so again on each further write of 0.
        MdZ80BusState.reset = value;
        MdZ80UpdateBusState();
        return;
    }
    if (a >= 0xA130F0 && a <= 0xA130FF) {
        if (a == 0xA130F1 && CartSramMapping == CartSramMapStandard) CartSramControl = value;
        // Reached for 0xA130F1 too: the save-memory control and the bank code both see that write.
        CartBankWrite(a, value);
        return;
    }
    MdMars.writeByte(a, value);
}

void control_write_word(u32 a, u16 value) {
    if (a == 0xA11100) {
        // The register is the even byte, so a word carries it in its high half: 0x0100 requests
        // the bus and 0x0000 releases it.
        MdZ80BusState.busRequest = (u8)(value >> 8);
        MdZ80UpdateBusState();
        return;
    }
    if (a == 0xA11200) {
        MdZ80BusState.reset = (u8)(value >> 8);
        MdZ80UpdateBusState();
        return;
    }
    if (a >= 0xA130F0 && a <= 0xA130FF) {
        if (a == 0xA130F0 && CartSramMapping == CartSramMapStandard) CartSramControl = (u8)value;
        // These registers are odd bytes: a word to 0xA130F2 becomes its low half written to
        // 0xA130F3.
        CartBankWrite(a | 1, (u8)value);
        return;
    }
    if (svp_register(a)) {
        SvpM68kWriteWord(a, value);
        return;
    }
    MdMars.writeWord(a, value);
}

// Only bits 21-23, 16-18 and 5-7 are compared, so the ports repeat through the area: 0xC00004 and
// 0xD80004 both match, while 0xC00020 and 0xC10000 don't.
inline bool vdp_port(u32 a) { return (a & 0xE700E0) == 0xC00000; }

// PC translation: 68000 address minus host address of the last block.
u32 pc_difference;

}  // namespace

__attribute__((noinline)) static u8 read_byte_rest(u32 address) {
    u32 a = address & 0xFFFFFF;
    // Each upper bound below relies on the tests before it, so the order is part of the decode:
    // the Pico gets 0x400000-0x83FFFF only because the cartridge has been taken out first.
    if (a < 0x400000) {
        if ((a & 0xFF0000) == 0x200000) return CartBackupReadByte(a & 0xFFFF);
        if (mars_boot_visible(a)) return (*MdMars.bootArea)[a];
        return rom_read_byte(a);
    }
    if (a >= 0xE00000) return MdWorkRam[a & 0xFFFF];
    if (a < 0x840000) return PicoReadByte(a);
    if (a < 0xA00000) return MdMars.readByte(a);
    if (a < 0xA10000) return z80_space_read_byte(a & 0x7FFF);
    if (a < 0xA10020) return io_read(a);
    if (a < 0xC00000) return control_read_byte(a);
    if (vdp_port(a)) {
        // A byte read performs the whole port read, side effects included, and then picks its
        // half: the high one at an even address.
        u16 w = VdpReadPort(a & 0x1E);
        return (a & 1) ? (u8)w : (u8)(w >> 8);
    }
    return 0xFF;
}

__attribute__((noinline)) static u16 read_word_rest(u32 address) {
    u32 a = address & 0xFFFFFF;
    if (a < 0x400000) {
        if ((a & 0xFF0000) == 0x200000)
            return (u16)((CartBackupReadByte(a & 0xFFFF) << 8) | CartBackupReadByte((a + 1) & 0xFFFF));
        if (mars_boot_visible(a)) return ReadBe16(*MdMars.bootArea + a);
        return rom_read_word(a);
    }
    if (a >= 0xE00000) return ReadBe16(MdWorkRam + (a & 0xFFFF));
    if (a < 0x840000) return PicoReadWord(a);
    if (a < 0xA00000) return MdMars.readWord(a);
    if (a < 0xA10000) return z80_space_read_word(a & 0x7FFF);
    if (a < 0xA10020) {
        // Read once and doubled, so that a word access touches the controller port a single time.
        u8 v = io_read(a);
        return (u16)((v << 8) | v);
    }
    if (a < 0xC00000) return control_read_word(a);
    if (vdp_port(a)) return VdpReadPort(a & 0x1E);
    return 0xFFFF;
}

__attribute__((noinline)) static void write_byte_rest(u32 address, u8 value) {
    u32 a = address & 0xFFFFFF;
    if (a < 0x400000) {
        if ((a & 0xFF0000) == 0x200000) {
            CartBackupWriteByte(a & 0xFFFF, value);
            return;
        }
        // Only these four bytes of the overlay accept writes: the 68000's level 4 autovector, used
        // by the horizontal interrupt. A write elsewhere in it goes on to rom_write_byte, which
        // drops it at such low addresses.
        if (a >= 0x70 && a < 0x74 && mars_boot_visible(a)) {
            (*MdMars.bootArea)[a] = value;
            return;
        }
        rom_write_byte(a, value);
        return;
    }
    if (a >= 0xE00000) {
        MdWorkRam[a & 0xFFFF] = value;
        return;
    }
    if (a < 0x840000) {
        PicoDetectWrite(a, value);
        return;
    }
    if (a < 0xA00000) {
        MdMars.writeByte(a, value);
        return;
    }
    if (a < 0xA10000) {
        z80_space_write_byte(a & 0x7FFF, value);
        return;
    }
    if (a < 0xA10020) {
        io_write(a, value);
        return;
    }
    if (a < 0xC00000) {
        control_write_byte(a, value);
        return;
    }
    if (vdp_port(a)) VdpWritePort(a & 0x1E, (u16)((value << 8) | value));
}

__attribute__((noinline)) static void write_word_rest(u32 address, u16 value) {
    u32 a = address & 0xFFFFFF;
    if (a < 0x400000) {
        if ((a & 0xFF0000) == 0x200000) {
            // With this mapping a word here is a control write and isn't stored in save memory.
            // Bit 0 is inverted: writing 0 sets the control to 1, writing 1 sets it to 0.
            if (a == 0x200000 && CartSramMapping == CartSramMapWordWrite) {
                CartSramControl = (u8)(value ^ 1);
                return;
            }
            CartBackupWriteByte(a & 0xFFFF, (u8)(value >> 8));
            CartBackupWriteByte((a + 1) & 0xFFFF, (u8)value);
            return;
        }
        if ((a == 0x70 || a == 0x72) && mars_boot_visible(a)) {
            WriteBe16(*MdMars.bootArea + a, value);
            return;
        }
        rom_write_word(a, value);
        return;
    }
    if (a >= 0xE00000) {
        WriteBe16(MdWorkRam + (a & 0xFFFF), value);
        return;
    }
    if (a < 0x840000) {
        PicoWriteWord(a, value);
        return;
    }
    if (a < 0xA00000) {
        MdMars.writeWord(a, value);
        return;
    }
    if (a < 0xA10000) {
        z80_space_write_word(a & 0x7FFF, value);
        return;
    }
    if (a < 0xA10020) {
        io_write(a, (u8)value);
        return;
    }
    if (a < 0xC00000) {
        control_write_word(a, value);
        return;
    }
    if (vdp_port(a)) VdpWritePort(a & 0x1E, value);
}

// Work RAM first: the fast path needs no stack frame, and the 68000's
// polling loops read it more than anything else. The rest keeps the decode
// order above (the ranges do not overlap).
u8 MdBusReadByte(u32 address) {
    u32 a = address & 0xFFFFFF;
    // The 64 KB repeats through the top 2 MB, so 0xE00010 and 0xFF0010 are the same byte.
    if (a >= 0xE00000) return MdWorkRam[a & 0xFFFF];
    return read_byte_rest(a);
}

u16 MdBusReadWord(u32 address) {
    u32 a = address & 0xFFFFFF;
    if (a >= 0xE00000) return ReadBe16(MdWorkRam + (a & 0xFFFF));
    return read_word_rest(a);
}

// MdZ80WriteByte sends the Z80's window writes here too, so the handlers behind it can run in the
// middle of a Z80 run. MdZ80UpdateBusState defers its work in that case.
void MdBusWriteByte(u32 address, u8 value) {
    u32 a = address & 0xFFFFFF;
    if (a >= 0xE00000) {
        MdWorkRam[a & 0xFFFF] = value;
        return;
    }
    write_byte_rest(a, value);
}

void MdBusWriteWord(u32 address, u16 value) {
    u32 a = address & 0xFFFFFF;
    if (a >= 0xE00000) {
        WriteBe16(MdWorkRam + (a & 0xFFFF), value);
        return;
    }
    write_word_rest(a, value);
}

const u8* MdBusPcToHost(u32 address, u32* size) {
    u32 a = address & 0xFFFFFF;
    const u8* host;
    u32 room;
    if (a < 0x400000) {
        if (mars_boot_visible(a)) {
            host = *MdMars.bootArea + a;
            // The size stops at the overlay's end, since the cartridge image follows from 0x100:
            // an address of 0xF0 has 16 bytes left.
            room = 0x100 - a;
        } else {
            host = MdRomImage + a;
            room = MdRomImageSize - a;
        }
    } else if (a >= 0xE00000 || MarsState != MarsStateRunning) {
        // Without a running 32X, all addresses from 0x400000 up are taken as work RAM by their low
        // 16 bits.
        host = MdWorkRam + (a & 0xFFFF);
        room = MdWorkRamSize - (a & 0xFFFF);
    } else if (a < 0x900000) {
        host = MdRomImage + (a & 0x7FFFF);
        room = 0x80000 - (a & 0x7FFFF);
    } else {
        // The bank is read at translation time, so a pointer already handed out stays in the bank
        // selected then. Bank 2 puts 0x900100 at image offset 0x200100.
        host = MdRomImage + (a & 0xFFFFF) + 0x100000 * (*MdMars.romBank & 3);
        room = 0x100000 - (a & 0xFFFFF);
    }
    // Taken from the unmasked address, so that the top eight bits survive the way back. The
    // arithmetic wraps at 32 bits: 0xFFFF0100 at a host address ending in 0x50000100 gives
    // 0xAFFF0000, and adding 0x50000104 later yields 0xFFFF0104.
    pc_difference = address - (u32)(uintptr_t)host;
    if (size) *size = room;
    return host;
}

// Valid only for pointers into the block that MdBusPcToHost translated last, as there is one
// difference for all blocks.
u32 MdBusHostToPc(const u8* pointer) { return (u32)(uintptr_t)pointer + pc_difference; }

// Called at power-on and again by reset_chips, ahead of M68kReset, so it has to stand being
// repeated.
void MdInstallBusMap() {
    M68kBus bus = {MdBusReadByte, MdBusReadWord, MdBusWriteByte, MdBusWriteWord, MdBusPcToHost};
    M68kInstallMap(M68kMapMegaDrive, &bus);
    // Work RAM: only the 68000 writes it during its slices; the Z80, the other writer
    // (through its window), runs between them.
    M68kSetQuietRange(M68kMapMegaDrive, 0xE00000, 0xFFFFFF);
}
