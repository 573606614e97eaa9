#include "shell/modal.h"

bool ModalAllowed(u8 fullScreen, u8 d3dActive, s32 d3dWidth, s32 d3dHeight, u8 renderMode) {
    if (fullScreen != 1) return true;
    // A dialog on a mode this small could not be seen or answered.
    if (d3dActive) return d3dWidth >= 640 && d3dHeight >= 480;
    return renderMode != 0;
}
