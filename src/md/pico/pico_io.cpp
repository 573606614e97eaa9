// The Pico's I/O area: region, buttons, pen, page, the speech FIFO and control,
// and the signature that switches a Mega Drive program into Pico mode.
#include "md/md.h"
#include "md/pico/pico.h"
#include "session/session.h"
#include "session/input.h"

u8 PicoPage;
u8 PicoPenMode;
u8 PicoPenDelay;
u8 PicoLastPad = 0xFF;
u8 PicoSignature[4];

namespace {

// The pen as the tablet reports it: X from 0x3C, Y from 0x1FC (0xFC further
// down on the page), 0xFF in both bytes while the pen is hidden.
u32 pen_x() { return (u32)(InpPointerX + 0x3C); }
u32 pen_y() { return (u32)(InpPointerY + 0x1FC + ((PicoPenMode & 1) ? 0xFC : 0)); }

u8 fifo_free() {
    s8 free = (s8)(u8)(0x3F - PicoAdpcm.count);
    return free < 0 ? 0 : (u8)free;
}

}  // namespace

void PicoDetectWrite(u32 address, u8 value) {
    address &= 0xFFFFFF;
    if (PicoPresence == 3 || address < 0x800019 || address > 0x80001F || !(address & 1)) return;
    u32 letter = (address >> 1) & 3;
    if (value == (u8) "SEGA"[letter]) PicoSignature[letter] = 1;
    if (PicoSignature[0] && PicoSignature[1] && PicoSignature[2] && PicoSignature[3]) PicoPresence = 3;
}

u8 PicoReadByte(u32 address) {
    switch (address & 0xFFFFFF) {
        case 0x800001: {
            u8 region = (u8)((MdVersion & 0xC0) >> 1);
            return region == 0x60 ? 0x20 : region;
        }
        case 0x800003: {
            u8 v = InpPadState[0][0] | 0xE0;
            if (InpPointerButton & 1) v &= 0x7F;
            return v;
        }
        case 0x800005: return (PicoPenMode & 2) ? 0xFF : (u8)(pen_x() >> 8);
        case 0x800007: return (PicoPenMode & 2) ? 0xFF : (u8)pen_x();
        case 0x800009: return (PicoPenMode & 2) ? 0xFF : (u8)(pen_y() >> 8);
        case 0x80000B: return (PicoPenMode & 2) ? 0xFF : (u8)pen_y();
        case 0x80000D: return PicoPage;
        case 0x800010:
        case 0x800011: return fifo_free();
        case 0x800012: return PicoAdpcm.status;
        default: return 0xFF;
    }
}

u16 PicoReadWord(u32 address) {
    switch (address & 0xFFFFFF) {
        case 0x800010: {
            u8 free = fifo_free();
            return (u16)((free << 8) | free);
        }
        case 0x800012: return (u16)((PicoAdpcm.status ^ 0x80) << 8);
        default: return 0xFFFF;
    }
}

void PicoWriteWord(u32 address, u16 value) {
    switch (address & 0xFFFFFF) {
        case 0x800010:
            PicoAdpcmPush((u8)(value >> 8));
            PicoAdpcmPush((u8)value);
            break;
        case 0x800012: PicoAdpcmControl(value); break;
        default: break;
    }
}
