// The Mega Drive machine: power-on, resets, the scan-line frame, the main
// 68000's memory map, the Z80 bus glue, the controller ports and the
// cartridge hardware (battery RAM, serial EEPROM, bank registers).
#pragma once
#include "common/types.h"

struct StateCursor;

// ---------------------------------------------------------------------------
// Power-on, resets, frame

// Machine init: allocates the memories when absent, sets the region's version
// byte and frame rate, builds the tables, sets up sound. resetFlag 1 ends with
// MdHardReset. Returns 1, or 0 when an allocation failed.
int MdPowerOn(u8 region, u8 waveFormat, u32 resetFlag);
void MdHardReset();
void MdSoftReset();
// Frees every buffer the machine allocated (ROM image, work RAM, Z80 RAM,
// VRAM, the full image of a large cartridge) and clears the pointers.
void MdFreeBuffers();

void MdRunFrame();
// 8 (16 in double resolution) border lines of a 224-line picture.
void MdBlankBorderLines();

// Start offsets of the 68000 come from this generator unless NetActive is set;
// a development runner may force it to 0 for repeatable runs.
extern u8 MdDeterministicReset;

// ---------------------------------------------------------------------------
// Machine memories (zero-filled allocations, kept across resets)

constexpr u32 MdRomImageSize = 0x400000;
constexpr u32 MdWorkRamSize = 0x10000;
// Word accesses at the last byte of ROM or work RAM read one guard byte (0xFF).
constexpr u32 MdGuardBytes = 4;
constexpr u32 MdZ80RamSize = 0x2000;
constexpr u32 MdZ80RamAllocSize = 0x2000 + 4;  // 4 guard bytes: JP 0 after the RAM
constexpr u32 MdVramAllocSize = 0x10000 + 4;

extern u8* MdRomImage;  // 4 MB, 68000 byte order
extern u8* MdWorkRam;   // 64 KB, 68000 byte order
extern u8* MdZ80Ram;    // 8 KB + guard bytes

// Cartridge as loaded by the shell.
extern u32 RomSize;
extern u32 RomCrc32;  // CRC-32 of the whole image (RomSize bytes), for the per-game tables
// The whole image of a cartridge above 4 MB (the cartridge hardware's CartFullRom), else none.
extern u8* RomFullImage;
extern s32 RomGunOffsetX;
extern s32 RomGunOffsetY;

// ---------------------------------------------------------------------------
// Frame timing

extern u32 MdLine;           // 0 = first line of vertical blanking
extern u32 MdLinesPerFrame;  // 262, or 313 at 50 Hz
// Links the sound chips to MdLine and MdLinesPerFrame; every machine that keeps them (the
// Mega Drive, the Mega-CD, the Master System family) calls it before it sets the chips up.
void MdInstallSoundLinks();
extern u8 MdHintCounter;  // display line of the next horizontal interrupt
constexpr s32 MdLineCycles = 486;
constexpr s32 MdZ80LineCycles = 228;

// ---------------------------------------------------------------------------
// 68000 memory map (map selector 0)

u8 MdBusReadByte(u32 address);
u16 MdBusReadWord(u32 address);
void MdBusWriteByte(u32 address, u8 value);
void MdBusWriteWord(u32 address, u16 value);
// Host pointer for code at address; *size = bytes readable from it to the end of its block.
const u8* MdBusPcToHost(u32 address, u32* size);
u32 MdBusHostToPc(const u8* pointer);  // inverse inside the block last translated

// The 32X adapter as the Mega Drive sees it, linked by the 32X (MarsInstallMdLinks of
// mars/mars.h) in every program that runs the Mega Drive family; until then the Mega Drive
// has no adapter: its windows read all ones and take no writes.
struct MdMarsLinks {
    // 0x840000-0x9FFFFF and the adapter's registers among 0xA10020-0xBFFFFF
    u8 (*readByte)(u32 address);
    u16 (*readWord)(u32 address);
    void (*writeByte)(u32 address, u8 value);
    void (*writeWord)(u32 address, u16 value);
    u8* const* bootArea;   // the 256 bytes over cartridge 0x000000 while MarsStateRunning
    const u8* romBank;     // the 1 MB ROM window at 0x900000: bits 0-1
    void (*runFrame)();    // takes the frame over once the 32X started or was enabled
    void (*soundSetup)();  // a power-on with the 32X on: PWM at the new rates
    void (*reset)();       // what a Mega Drive reset clears of the adapter
};
extern MdMarsLinks MdMars;

// I/O block at 0xA10000: index r = address & 0x1E. Byte 0 is the version.
extern u8 MdIoRegs[32];
inline u8& MdVersion = MdIoRegs[0];

// ---------------------------------------------------------------------------
// Z80 bus glue

struct MdZ80BusStateRecord {
    u8 busRequest;  // last byte written to 0xA11100; bit 0 = the 68000 holds the bus
    union {
        u8 reset;  // last byte written to 0xA11200; bit 0 clear = held in reset
        u8 resetReleased;
    };
    u8 running;     // 1 while the Z80 executes
    u8 readToggle;  // 0xA11101 and the low halves of word reads: flips on each read
    u8 windowWait;  // 0/1: 3 or 4 wait cycles for the next read through the window
    u32 bankBase;   // 68000 address of the Z80's window at 0x8000 (bits 15-23)
    u8 deferred;    // a register write by the Z80 itself, applied after its run
};
extern MdZ80BusStateRecord MdZ80BusState;

u8 MdZ80ReadByte(u16 address);
void MdZ80WriteByte(u16 address, u8 value);
u16 MdZ80ReadWord(u16 address);
u8 MdZ80PortIn(u16 port);
void MdZ80PortOut(u16 port, u8 value);
u16 MdZ80HostToPc(u8* pointer);
u8* MdZ80PcToHost(u16 address);

void MdZ80UpdateBusState();
void MdZ80RunLine();
void MdZ80RunCycles(s32 n);
void MdZ80SyncFmTime();
// Installs the eight Mega Drive handlers into Z80ActiveBus and links the YM2612 to the
// Z80's reset line. resetStack: the stack pointer a Z80 reset leaves (0 on the Mega Drive,
// 0x1FFF on the Mega-CD).
void MdZ80InstallBus(u16 resetStack);

// ---------------------------------------------------------------------------
// Controller ports and peripherals

enum : u8 {
    MdDeviceNone = 0,
    MdDevicePad3 = 1,
    MdDevicePad6 = 2,
    MdDeviceMouse = 3,
    MdDeviceMenacer = 4,
    MdDeviceJustifier = 5,
};
enum : u8 {
    MdTapTeamPlayer1 = 1,
    MdTapTeamPlayer2 = 2,
    MdTap4WayPlay = 4,
    MdTapJCart = 8,
};

struct MdIoTapRecord {
    u8 output;
    u8 step;
    u8 sequence[20];
};
struct MdIoMouseRecord {
    u8 output;
    u8 step;
    u8 sequence[10];
};

// Per pad: port 1 (slot 1), port 2 (slot 2), slots 1b, 1c, 1d.
extern u8 MdIoSixButtonPhase[5];
extern s32 MdIoLineStamps[5];  // MdLine of the last TH change; the shell moves them back per frame
extern MdIoTapRecord MdIoTapState[2];
extern MdIoMouseRecord MdIoMouseState[2];
extern u8 MdIoMenacerPhase[2];
extern u8 MdIoGunKind;  // last gun written to: 1 Menacer, 2 Justifier
extern u8 MdIoJCartSelect;

u8 MdIoReadPort1();
u8 MdIoReadPort2();
void MdIoWritePort1(u8 value);
void MdIoWritePort2(u8 value);
u8 MdIoReadJCart(u32 address);
void MdIoWriteJCart(u8 value);
void MdIoLightGunLine(u32 line);
// Puts every device model back to its start state (power-on of the process).
void MdIoResetDevices();
// The state file's fields of the ports (the family file's own fields): the I/O block's
// registers and where each device's protocol stands.
void MdIoStateWalkPorts(StateCursor& k);

// ---------------------------------------------------------------------------
// Cartridge hardware

constexpr u32 SramBufferSize = 0x2000 + 0x20000;  // Mega-CD: backup RAM + RAM cartridge
extern u8 SramBuffer[SramBufferSize];             // 64 KB used for cartridges
enum SramKindValue : u8 {
    SramKindNone = 0,
    SramKindCartridge = 1,     // Mega Drive family save RAM or EEPROM
    SramKindMegaCd = 2,        // Mega-CD backup RAM with the RAM cartridge
    SramKindMasterSystem = 3,  // Master System family cartridge RAM
};
extern u8 SramKind;  // one of SramKindValue
extern u32 SramUsedStart;
extern u32 SramUsedEnd;  // highest offset used
// CartSramDisabled (bit 0: save memory switched off; the cartridge hardware's
// SramSupportDisabled) is a setting (session/settings.h).

extern u8 CartSramControl;  // 0xA130F1
enum CartSramMappingValue : u8 {
    CartSramMapStandard = 0,   // the register at 0xA130F1
    CartSramMapWordWrite = 1,  // a word write to 0x200000 sets the control
    CartSramMapEeprom = 2,     // EEPROM lines at 0x300000 (write) and 0x380001 (read)
};
extern u8 CartSramMapping;  // one of CartSramMappingValue

extern u8 CartEepromEnabled;
extern u8 CartEepromLines;       // 0..4
extern u8 CartEepromAddressing;  // 0..2
extern u8 CartEepromPageSize;
extern u32 CartEepromMask;
extern u8 CartEepromState;  // 0..14

extern u8 CartBankRegs[8];

u8 CartBackupReadByte(u32 offset);
void CartBackupWriteByte(u32 offset, u8 value);
// The save window as the 32X's ROM window at 0x900000 shows it, by the adapter's bank
// register (bits 0-1; bank 2 holds the save memory).
u8 CartBackupReadByte32X(u32 offset, u8 bank);
void CartBackupWriteByte32X(u32 offset, u8 value, u8 bank);
u8 CartEepromRead(u32 offset);
void CartEepromWrite(u32 offset, u8 value);
void CartEepromReset();
void CartBankWrite(u32 address, u8 value);
// Shows banks 0..7 again (resets).
void CartBankRestore();
