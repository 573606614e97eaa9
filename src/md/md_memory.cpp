// The machine's memories: allocated by the power-on, freed with the machine.
#include <cstdlib>

#include "cpu/m68k/m68k.h"
#include "md/md.h"
#include "md/vdp/vdp.h"

u8* MdRomImage;
u8* MdWorkRam;
u8* MdZ80Ram;
u32 RomSize;
u32 RomCrc32;
s32 RomGunOffsetX;
s32 RomGunOffsetY;

static void release(u8*& p) {
    free(p);
    p = nullptr;
}

void MdFreeBuffers() {
    // The 68000 may hold a translation into the image or work RAM.
    M68kMapChanged(M68kMapMegaDrive);
    release(MdRomImage);
    release(MdWorkRam);
    release(MdZ80Ram);
    release(VdpVram);
    release(RomFullImage);
}
