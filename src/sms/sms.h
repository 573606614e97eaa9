// The Master System family (SG-1000, SC-3000, Master System, Game Gear): the machine
// record, the frame, the memory map with its mappers and the flat map, the ports and
// controllers, the serial EEPROM, set-up, resets and the per-game table. The video chip
// has its own door, sms/sms_vdp.h.
#pragma once
#include <cstddef>

#include "common/types.h"
#include "md/md.h"
#include "sms/sms_vdp.h"

struct StateCursor;

struct SmsStateRecord {
    u8 eepromEnabled;  // bit 0: the cartridge holds a 93C46
    u8 eepromState;    // 0 idle .. 5 finished
    u8 eepromBits;     // bits still to shift in the current state
    u8 eepromWriteEnable;
    u8 eepromOpcode;
    u8 eepromClock;
    u8 eepromLastClock;
    u8 eepromDataIn;
    u8 eepromDataOut;
    u8 eepromSelect;
    u8 eepromAddress;
    u32 eepromShift;
    u8 portA;  // controller bytes: bits 0-3 directions, 4 TL, 5 TR; 0 = pressed
    u8 portB;
    u8 portBHigh;  // upper nibble of port 0xDD
    u8 paddleNibble[2];
    u8 paddlePosition[2];
    u8 pauseLatch;     // bit 0: the pause NMI was given and the button is still held
    u32 activeLines;   // 192, 224 or 240
    u32 ggFirstLine;   // first display line of the Game Gear's 144-line window
    u8* ggArtCursor;   // current row of the Game Gear border picture
    u8 startupSkip;    // 3 for a flagged game; bit 0: the skip is due in the next frame
    u8 memoryControl;  // port 0x3E: bit 3 BIOS off, bit 6 cartridge off
    u8 mapperControl;  // 0xFFFC: bit 3 cartridge RAM at 0x8000, bit 2 its bank
    u8 slot[3];        // 16 KB page numbers of slots 0, 1 and 2
    u8 ioControl;      // TH levels from port 0x3F: port A in bit 6, port B in bit 7
    u8 resetKey;       // 0x10 released, 0 pressed
    u8 mapperFlags;    // bit 0: no page selects below 0xFFFC; bit 1: 0x0000/0x4000 select slots 0/1
    u8 ggPorts[7];     // Game Gear ports 0x00-0x06 as written (6: stereo enables)
    u8 fmDetect;       // last value written to port 0xF2
};
extern SmsStateRecord SmsState;
// The memory, mapper, FM detection, I/O control and Game Gear ports as the state file holds
// them, in either direction; a load wants the memory image rebuilt.
void SmsStateWalkPorts(StateCursor& k);
// This program's trailer after the battery record: the Z80's halt and interrupt lines and
// overshoot, the pause latch, the VDP's latches, the sound chips' address latches and the
// model saved on. A load takes it only when the bytes left are one whole trailer, and
// otherwise leaves all alone.
void SmsStateWalkTrailer(StateCursor& k);
// Whether the bytes after the battery record may load into a run of this SmsModel: none (a
// file from before the trailer), or exactly one whole trailer at its version's size, of this
// model or of a version before the model, which load into either. False for a trailer that
// names another model (a Game Gear's state in a Master System run, or the reverse) and for
// any other bytes: a cut or altered file, or one of a version this program never wrote.
bool SmsStateTrailerFits(const u8* at, size_t left, u8 model);

enum : u8 {
    SmsMapperNo8000Select = 0x01,
    SmsMapperLowBankSelect = 0x02,
};

extern u8 SmsNameTableMask;
extern u8 SmsFlatMap;
extern u8 SmsForceMode4;
extern u8 GgStereoWriteLatch;
// Game Gear border picture: 256-byte header (32 converted colours as doubled dwords),
// then 320 x 240 colour indices 32-63.
extern u8* SmsGgArtBuffer;
constexpr u32 SmsGgArtHeader = 256;
constexpr u32 SmsGgArtSize = SmsGgArtHeader + 320 * 240;

// ---- Memories. The cartridge buffer lives in MdRomImage, the 64 KB the Z80 sees in
// MdZ80Ram, the cartridge RAM (and the EEPROM's words) at the start of SramBuffer.
inline u8*& SmsMemoryImage = MdZ80Ram;
inline u8* const SmsCartRam = SramBuffer;  // two banks of 16 KB; EepromData on EEPROM cartridges
constexpr u32 SmsRomBufferSize = 0x480000;
constexpr u32 SmsBiosArea = 0x400000;  // 512 KB of BIOS pages above the cartridge's 4 MB
constexpr u32 SmsBiosSize = 0x80000;
constexpr u32 SmsMemoryImageSize = 0x10000;
constexpr u32 SmsPageSize = 0x4000;
constexpr u32 SmsCartRamSize = 0x8000;

// ---- Frame
void SmsRunFrame();
// Installs the eight Z80 handlers of the mapper map or the flat map.
void SmsInstallBus();

// ---- Memory map
u8 SmsZ80ReadByte(u16 address);
void SmsZ80WriteByte(u16 address, u8 value);
u16 SmsZ80PtrToAddr(u8* pointer);
u8* SmsZ80AddrToPtr(u16 address);
// Port 0x3E.
void SmsWriteMemoryControl(u8 value);
void SmsRebuildMemoryImage();
// The cartridge page a slot (0-2) shows; the cheat codes restore their bytes from it.
u8 SmsSlotPage(u8 slot);
// What the cheat codes (media/cheat.h) see of the machine: its memories, handed over at every
// hard reset and taken back at the release, and the hook they link (CheatInit) to patch ROM
// just copied into the memory image, which then carries no patch.
struct CheatSmsView {
    u8* memoryImage;  // the 64 KB the Z80 sees
    const u8* cart;   // the cartridge image
    u32 cartSize;
    u8 (*pageBank)(u8 page);  // the 16 KB bank the slot register of page 0..2 selects
};
extern CheatSmsView CheatSms;
extern void (*SmsRomPagedHook)();
// ---- Ports and controllers
u8 SmsZ80PortIn(u16 port);
void SmsZ80PortOut(u16 port, u8 value);
u8 SmsReadPortDC();
u8 SmsReadPortDD();

// ---- Serial EEPROM (93C46): 64 words at the start of SramBuffer
constexpr u32 SmsEepromBytes = 128;
void EepromWrite(u8 lines);
u8 EepromRead();
void EepromReset();

// ---- Set-up, resets, per-game table
// Machine init (region 0 USA / 1 Japan / 2 Europe, output-rate index, reset). Returns 1,
// or 0 when a buffer cannot be allocated.
int SmsInit(u8 region, u8 waveFormat, int reset);
void SmsHardReset();
void SmsSoftReset();
// CRC of the loaded image and the per-game table; may replace the region.
void SmsApplyGameFlags(u8& region);
void SmsLoadGgArt();
// Frees the family's own buffers (the Game Gear border picture) and clears the pointer.
void SmsFreeBuffers();
// The VDP's mode for the title: 4 in Mode 4, else a TMS9918 mode.
u8 SmsVdpMode();

// What the family reaches above it, bound once by the shell at start-up. The defaults: the
// wide Game Gear layout of the normal DirectDraw picture, and no title to refresh.
struct SmsHostLinks {
    bool (*wideLayout)();   // the display shows the Game Gear's border art beside the picture
    void (*modeChanged)();  // the VDP left or entered Mode 4: the shell refreshes its title
};
extern SmsHostLinks SmsHost;

enum : u32 {
    SmsGameFlagRegion = 0x003,
    SmsGameFlagNo8000Select = 0x004,
    SmsGameFlagNameTableMask = 0x008,
    SmsGameFlagStartupSkip = 0x010,
    SmsGameFlagEeprom = 0x020,
    SmsGameFlagFlatMap = 0x040,
    SmsGameFlagForceMode4 = 0x080,
    SmsGameFlagLowBankSelect = 0x100,
    SmsGameFlagNoFm = 0x200,
};
struct SmsGameEntry {
    u32 crc32;
    u32 flags;
};
constexpr u32 SmsGameTableSize = 46;
extern const SmsGameEntry SmsGameTable[SmsGameTableSize];
