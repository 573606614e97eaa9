// The VDP's memories, records and shared buffers. Kept free of references to
// other components so that readers of the line buffer link it alone.
#include "md/vdp/vdp.h"

// Holds the VDP state that the rest of the emulator shares. Whatever has no initializer starts
// zeroed, so VdpVram is null until pointed at memory, and the mix, H counter and cycle tables stay
// zero until VdpBuildTables runs.
u8* VdpVram;
alignas(4) u8 VdpCram[256];
u16 VdpCramConverted[64];
alignas(4) u8 VdpVsram[128];

alignas(16) u8 VdpLineBuffer[VdpLineBufferBytes];
u8* VdpLinePtr = VdpLineBuffer;
u32 VdpColorTables[2][256];
u32 VdpLineColors[VdpLineColorRecords][VdpLineColorWords];
u32* VdpLineColorPtr = &VdpLineColors[0][0];
u32 VdpFrameWidth = 0x20;
u8 VdpInterlace;
u32 VdpScrollBands[2][4][4];

u32 VdpLine;
u8 VdpRegs[32];
u16 VdpStatus;
u8 VdpVCounter;
u8 VdpHCounter;
u8 VdpDisplayLine = 255;
u8 VdpHvLatched;
u8 VdpHvLatchV;
u8 VdpHvLatchH;

// Entry n repeats the byte n * 16 + 15: ANDing 0xF5 with entry 2's 0x2F gives 0x25.
const u32 VdpAttrMasks[8] = {
    0x0F0F0F0F, 0x1F1F1F1F, 0x2F2F2F2F, 0x3F3F3F3F, 0x4F4F4F4F, 0x5F5F5F5F, 0x6F6F6F6F, 0x7F7F7F7F,
};
const u8 VdpDefaultRegs[24] = {0x04, 0x04, 0, 0,    0, 0, 0, 0, 0, 0, 0, 0,
                               0x81, 0,    0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0};
const VdpPlaneSizeTableSet VdpPlaneSizeTables = {
    {0xF8, 0x1F8, 0xF8, 0x3F8},
    {0xF8, 0x1F8, 0x2F8, 0x3F8},
    {3, 4, 31, 5},
};

VdpRecord VdpState = {};

// Zero targets keep the first three links dereferenceable before a host is bound.
static const u32 no_line = 0;
static const u8 no_flags = 0;
VdpHostLinks VdpHost = {&no_line, &no_flags, &no_flags, nullptr, nullptr};

VdpMixTableSet VdpMixTables;
VdpHCounterTableSet VdpHCounterTables;
MdCycleTableSet MdCycleTables;
