// The Pico's frame and its page and pen-mode buttons.
#include "md/md_internal.h"
#include "md/pico/pico.h"
#include "session/input.h"

namespace {

// Start hides the pen for 50 frames and moves it between tablet and page;
// C turns a page forward, A back. Only presses new this frame count.
void page_and_pen_buttons() {
    const u8 pad = InpPadState[0][0];
    const u8 e = (u8)(~PicoLastPad | pad);  // a 0 bit: pressed now, not last frame
    if (PicoPenDelay) {
        if (--PicoPenDelay == 0) PicoPenMode &= (u8)~2;
    } else if (!(e & 0x80)) {
        PicoPenDelay = 50;
        PicoPenMode = (u8)((PicoPenMode | 2) ^ 1);
    }
    if (!(e & 0x20))
        PicoPage = (u8)(((PicoPage << 1) + 1) & 0x3F);
    else if (!(e & 0x40))
        PicoPage >>= 1;
    PicoLastPad = pad;
}

}  // namespace

void PicoRunFrame() {
    MdRunPicoLines();
    page_and_pen_buttons();
}

void PicoReset() {
    PicoPage = 0;
    PicoPenMode = 0;
    PicoPenDelay = 0;
}
