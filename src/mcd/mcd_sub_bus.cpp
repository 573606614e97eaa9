// The sub 68000's map: PRG-RAM (write-protected below main register 2 x 256), Word RAM
// (2M linear; 1M the dot view and the sub CPU's bank), backup RAM, the PCM chip and the
// sub side of the gate array.
#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "mcd/mcd_disc.h"
#include "mcd/mcd_internal.h"

namespace {

// Decodes the sub 68000's 24-bit addresses into memory and device accesses. The four McdSub
// accessors mask the address and try PRG-RAM first, then hand what lies above it to the _rest
// functions, which test the remaining ranges in turn. What answers below 0x0E0000 depends on
// McdIs1M() at the moment of the access. PRG-RAM writes below the protection limit are dropped:
// with main register 2 at 0x10, writing starts at 0x1000. McdInstallMaps registers these
// functions, and the main CPU's set, with the 68000 core.
inline bool prg_writable(u32 a) { return a >= (u32)McdMainRegs[2] * 256; }

u8 word_ram_read_byte(u32 a) {
    // The mask makes 0x0C0000 show the start of the 2M layout again.
    if (!McdIs1M()) return McdWordRam2M[a & 0x3FFFF];
    if (a < 0x0C0000) return McdDotImageReadByte(a & 0x3FFFF);
    return McdSubBank()[a & 0x1FFFF];
}

void word_ram_write_byte(u32 a, u8 value) {
    if (!McdIs1M())
        McdWordRam2M[a & 0x3FFFF] = value;
    else if (a < 0x0C0000)
        McdDotImageWriteByte(a & 0x3FFFF, value);
    else
        McdSubBank()[a & 0x1FFFF] = value;
}

}  // namespace

__attribute__((noinline)) static u8 read_byte_rest(u32 a) {
    if (a < 0x0E0000) return word_ram_read_byte(a);
    if (a < 0xFE0000) return 0xFF;
    // Backup RAM sits on odd addresses only: 0xFE0001 is byte 0, 0xFE0003 byte 1. Its 8 KB repeat
    // every 16 KB of addresses.
    if (a < 0xFF0000) return (a & 1) ? McdBackupRam[(a >> 1) & 0x1FFF] : 0xFF;
    if (a < 0xFF8000) return PcmRead(a);
    if (a < 0xFF8200) return McdSubRegRead(a & 0x1FF);
    return 0xFF;
}

__attribute__((noinline)) static u16 read_word_rest(u32 a) {
    if (a < 0x0E0000) {
        if (McdIs1M() && a < 0x0C0000) return McdDotImageReadWord(a & 0x3FFFF);
        return (u16)((word_ram_read_byte(a) << 8) | word_ram_read_byte(a + 1));
    }
    // Must come before the register range below, which would split this port into two byte reads
    // instead of one host data transfer.
    if (a == 0xFF8008) return CdcReadHostDataSub();
    if (a >= 0xFF8000 && a < 0xFF8200)
        return (u16)((McdSubRegRead(a & 0x1FF) << 8) | McdSubRegRead((a + 1) & 0x1FF));
    if (a >= 0xFF0000 && a < 0xFF8000) return (u16)((PcmRead(a) << 8) | PcmRead(a + 1));
    return 0xFFFF;
}

__attribute__((noinline)) static void write_byte_rest(u32 a, u8 value) {
    if (a < 0x0E0000) {
        word_ram_write_byte(a, value);
    } else if (a >= 0xFE0000 && a < 0xFF0000) {
        if (a & 1) McdBackupRam[(a >> 1) & 0x1FFF] = value;
    } else if (a >= 0xFF0000 && a < 0xFF8000) {
        PcmWrite(a, value);
    } else if (a >= 0xFF8000 && a < 0xFF8200) {
        McdSubRegWrite(a & 0x1FF, value);
    }
}

__attribute__((noinline)) static void write_word_rest(u32 a, u16 value) {
    if (a < 0x0E0000) {
        if (McdIs1M() && a < 0x0C0000) {
            McdDotImageWriteWord(a & 0x3FFFF, value);
        } else {
            word_ram_write_byte(a, (u8)(value >> 8));
            word_ram_write_byte(a + 1, (u8)value);
        }
    } else if (a >= 0xFF8000 && a < 0xFF8200) {
        McdSubRegWrite(a & 0x1FF, (u8)(value >> 8));
        McdSubRegWrite((a + 1) & 0x1FF, (u8)value);
    } else if (a >= 0xFF0000 && a < 0xFF8000) {
        PcmWrite(a, (u8)(value >> 8));
        PcmWrite(a + 1, (u8)value);
    }
}

// PRG-RAM first: the sub CPU's code and data mostly live there.
u8 McdSubReadByte(u32 address) {
    u32 a = address & 0xFFFFFF;
    if (a < McdPrgRamSize) return McdPrgRam[a];
    return read_byte_rest(a);
}

u16 McdSubReadWord(u32 address) {
    u32 a = address & 0xFFFFFF;
    if (a < McdPrgRamSize - 1) return ReadBe16(McdPrgRam + a);
    // A word starting on the last PRG-RAM byte takes its low byte from whatever is mapped next.
    if (a == McdPrgRamSize - 1) return (u16)((McdPrgRam[a] << 8) | McdSubReadByte(a + 1));
    return read_word_rest(a);
}

void McdSubWriteByte(u32 address, u8 value) {
    u32 a = address & 0xFFFFFF;
    if (a < McdPrgRamSize) {
        if (prg_writable(a)) McdPrgRam[a] = value;
        return;
    }
    write_byte_rest(a, value);
}

void McdSubWriteWord(u32 address, u16 value) {
    u32 a = address & 0xFFFFFF;
    if (a < McdPrgRamSize) {
        // One test covers both bytes of an even-addressed word, because the limit is a multiple of
        // 256 and cannot fall between them.
        if (!prg_writable(a)) return;
        McdPrgRam[a] = (u8)(value >> 8);
        if (a + 1 < McdPrgRamSize)
            McdPrgRam[a + 1] = (u8)value;
        else
            write_byte_rest(a + 1, (u8)value);
        return;
    }
    write_word_rest(a, value);
}

// Returns a host pointer for the address and, in size, the bytes left to the end of that memory
// block. Addresses above PRG-RAM are folded into the Word RAM layout in force at the call.
const u8* McdPcToHostSub(u32 address, u32* size) {
    u32 a = address & 0xFFFFFF;
    if (a < McdPrgRamSize) {
        *size = McdPrgRamSize - a;
        return McdPrgRam + a;
    }
    if (McdIs1M()) {
        *size = McdWordRamBankSize - (a & 0x1FFFF);
        return McdSubBank() + (a & 0x1FFFF);
    }
    *size = McdWordRamSize - (a & 0x3FFFF);
    return McdWordRam2M + (a & 0x3FFFF);
}

void McdInstallMaps() {
    // Filled by position, so the order of the functions must match the members of M68kBus.
    const M68kBus mainBus = {McdMainReadByte, McdMainReadWord, McdMainWriteByte, McdMainWriteWord,
                             McdPcToHostMain};
    const M68kBus subBus = {McdSubReadByte, McdSubReadWord, McdSubWriteByte, McdSubWriteWord, McdPcToHostSub};
    M68kInstallMap(M68kMapMcdMain, &mainBus);
    M68kInstallMap(M68kMapMcdSub, &subBus);
}
