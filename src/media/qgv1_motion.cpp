// The codec's motion predictors: how far the planes scrolled since the previous recorded
// frame, as pixel offsets into that frame.
#include "md/vdp/vdp.h"
#include "media/avi.h"
#include "session/session.h"

// Per band, plane A then plane B, the masked horizontal and vertical scroll values of the
// previous recorded frame.
static u32 AviPrevScroll[4][2][2];

void AviCodecSetPredictor(AviCodec* c, int slot, s32 dx, s32 dy) {
    // Before a part's first frame there is nothing to wrap into: every offset is 0.
    const s64 pc = c->pixelCount;
    u32 offset = 0;
    if (pc) {
        s64 o = ((s64)dx + (s64)dy * (s64)c->width) % pc;
        offset = (u32)(o < 0 ? o + pc : o);
    }
    if (slot >= 0) {
        if (slot >= (int)AviPredictorCount) return;
        c->predictors[slot] = offset;
        c->predictorsSet = 1;
        return;
    }
    if (c->predictorsSet >= AviPredictorCount) return;
    for (u32 k = 0; k < c->predictorsSet; k++)
        if (c->predictors[k] == offset) return;
    c->predictors[c->predictorsSet++] = offset;
}

// The smallest displacement equal to d on a plane that repeats every 2 x half pixels.
static s32 Wrap(s32 d, s32 half) {
    if (d >= half) d -= 2 * half;
    if (d <= -half) d += 2 * half;
    return d;
}

void AviSetMotionPredictors(u32 width, u32 height) {
    AviCodec* c = AviRecorder;
    if (!c) return;
    c->width = width;
    c->height = height;
    for (int s = 0; s < (int)AviPredictorCount; s++) AviCodecSetPredictor(c, s, 0, 0);
    if (SysMachine == MachineNone) return;
    if (SysMachine == MachineMasterSystem) {
        // One scrolling plane, horizontally only.
        for (u32 b = 0; b < 4; b++) {
            VdpScrollBands[1][b][0] = VdpScrollBands[0][b][0];
            VdpScrollBands[1][b][1] = 0;
            VdpScrollBands[1][b][2] = 255;
            VdpScrollBands[1][b][3] = 255;
        }
    }
    for (u32 b = 0; b < 4; b++) {
        for (u32 plane = 0; plane < 2; plane++) {
            const u32* r = VdpScrollBands[plane][b];
            const s32 x = (s32)(r[0] & r[2]), y = (s32)(r[1] & r[3]);
            const s32 halfWidth = (s32)((r[2] + 1) / 2), halfHeight = (s32)((r[3] + 1) / 2);
            u32* prev = AviPrevScroll[b][plane];
            const s32 dx = Wrap((s32)prev[0] - x, halfWidth);
            const s32 dy = Wrap(y - (s32)prev[1], halfHeight);
            prev[0] = (u32)x;
            prev[1] = (u32)y;
            AviCodecSetPredictor(c, -1, dx, dy);
        }
    }
}
