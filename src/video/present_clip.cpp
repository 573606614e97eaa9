// The windowed present's rectangles cut to the desktop: a blit whose destination leaves
// the screen is refused whole by some drivers, which froze the picture of a window pushed
// partly past an edge.
#include "video/present.h"

namespace {

// Source pixels behind `cut` destination pixels, rounded down: the two edges' cuts then
// never meet inside a destination that keeps at least one pixel.
s32 SourceCut(s32 cut, s32 srcSpan, s32 dstSpan) { return (s32)((s64)cut * srcSpan / dstSpan); }

}  // namespace

bool VidClipBlit(VidRect* dst, VidRect* src, const VidRect& screen) {
    const s32 dw = dst->right - dst->left, dh = dst->bottom - dst->top;
    const s32 sw = src->right - src->left, sh = src->bottom - src->top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
    const s32 cutLeft = screen.left > dst->left ? screen.left - dst->left : 0;
    const s32 cutTop = screen.top > dst->top ? screen.top - dst->top : 0;
    const s32 cutRight = dst->right > screen.right ? dst->right - screen.right : 0;
    const s32 cutBottom = dst->bottom > screen.bottom ? dst->bottom - screen.bottom : 0;
    if (cutLeft + cutRight >= dw || cutTop + cutBottom >= dh) return false;
    src->left += SourceCut(cutLeft, sw, dw);
    src->right -= SourceCut(cutRight, sw, dw);
    src->top += SourceCut(cutTop, sh, dh);
    src->bottom -= SourceCut(cutBottom, sh, dh);
    dst->left += cutLeft;
    dst->right -= cutRight;
    dst->top += cutTop;
    dst->bottom -= cutBottom;
    return true;
}
