// Where the Direct3D picture lies: fit, stretch and nearest-multiple placement, the picture
// quad, the scanline overlay and the TV passes, all as vertex arrays updated in place.
#include "video/d3d.h"

#include "video/display_settings.h"

u16 D3dMainTexWidth = 0;
u16 D3dFilterTexWidth = 0;
u8 D3dFilterScale = 0;
u8 D3dScanlineTex32 = 0;

D3dQuad D3dPictureQuad;
D3dPictureRect D3dPicture = {0, 0, 0, 0};
D3dQuad D3dOverlayQuads[D3dMaxOverlayQuads];
s32 D3dOverlayQuadCount = 0;
s32 D3dOverlayPeriod = 0;
u32 D3dScanlineRows[64];
D3dQuad D3dTvPasses[3];

// The picture starts at normal brightness; only the toggle changes its colour.
static u32 picture_diffuse = D3dDiffuseNormal;

s32 D3dMainTexHeight(s32 width) {
    switch (width) {
        case 320: return 480;
        case 512: return 512;
        default: return 0;
    }
}

s32 D3dFilterTexHeight(s32 width) {
    switch (width) {
        case 320: return 240;
        case 512: return 512;
        case 640: return 480;
        case 960: return 720;
        case 1024: return 1024;
        case 1280: return 960;
        case 2048: return 2048;
        default: return 0;
    }
}

int D3dFilterCandidates(u8 scale, bool main320, D3dFilterCandidate* out) {
    // Each scale tries its exact size (only beside a 320-wide main texture), then a power of
    // two, then the next smaller scale.
    static const D3dFilterCandidate exact[4] = {{320, 240, 1}, {640, 480, 2}, {960, 720, 3}, {1280, 960, 4}};
    static const D3dFilterCandidate pow2[4] = {
        {512, 512, 1}, {1024, 1024, 2}, {1024, 1024, 3}, {2048, 2048, 4}};
    if (scale > 4) scale = 4;
    int n = 0;
    for (int s = scale; s >= 1; s--) {
        if (main320) out[n++] = exact[s - 1];
        out[n++] = pow2[s - 1];
    }
    return n;
}

void D3dSetQuad(D3dQuad* q, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                u32 diffuse) {
    const float xs[6] = {x0, x1, x0, x1, x1, x0};
    const float ys[6] = {y0, y0, y1, y0, y1, y1};
    const float us[6] = {u0, u1, u0, u1, u1, u0};
    const float vs[6] = {v0, v0, v1, v0, v1, v1};
    for (int i = 0; i < D3dQuadVertices; i++)
        q->v[i] = D3dVertex{xs[i], ys[i], 0.5f, 1.0f, diffuse, us[i], vs[i]};
}

// The options from the settings and the expert state.
static D3dGeometryOptions D3dCurrentGeometryOptions() {
    D3dGeometryOptions o = {};
    o.fixedAspect = DFixedAspect != 0;
    o.fixedZoom = DFixedZoom != 0;
    o.nearestMultiple = DNearestMultiple != 0;
    o.expert = VidExpertAutoSwitching() && FullScreen;
    VidExpertMode m = VidExpert.active.displayWidth ? VidExpert.active : VidExpertModeEntry(2);
    o.expertWidth = m.pictureWidth;
    o.expertHeight = m.pictureHeight;
    return o;
}

static D3dPictureRect Centred(s32 W, s32 H, s32 w, s32 h) {
    // Integer halves toward zero: a picture larger than the display gets a negative offset.
    return D3dPictureRect{(W - w) / 2, (H - h) / 2, w, h};
}

D3dPictureRect D3dComputePicture(s32 W, s32 H, const D3dGeometryOptions& o, bool forOverlay) {
    if (o.expert)
        return forOverlay ? D3dPictureRect{0, 0, W, H} : Centred(W, H, o.expertWidth, o.expertHeight);
    if (!o.fixedAspect && !o.fixedZoom) return D3dPictureRect{0, 0, W, H};
    s32 zx = W / 320, zy = H / 240;
    if (!o.nearestMultiple) {
        if (zy < zx && !o.fixedZoom) return Centred(W, H, H * 320 / 240, H);
        return Centred(W, H, W, W * 240 / 320);
    }
    s32 z = o.fixedZoom ? (zx > zy ? zx : zy) : (zx < zy ? zx : zy);
    // A display below 320 x 240 still shows the picture once.
    if (z < 1) z = 1;
    return Centred(W, H, 320 * z, 240 * z);
}

void D3dPlacePicture(s32 W, s32 H) {
    D3dPicture = D3dComputePicture(W, H, D3dCurrentGeometryOptions(), false);
    const D3dQuad& old = D3dPictureQuad;
    float u0 = old.v[0].tu, v0 = old.v[0].tv, u1 = old.v[4].tu, v1 = old.v[4].tv;
    float x0 = (float)D3dPicture.x - 0.5f, y0 = (float)D3dPicture.y - 0.5f;
    D3dSetQuad(&D3dPictureQuad, x0, y0, x0 + (float)D3dPicture.width, y0 + (float)D3dPicture.height, u0, v0,
               u1, v1, picture_diffuse);
}

void D3dSetPictureTexCoords(const VidRect& r, s32 texWidth, s32 texHeight) {
    if (texWidth <= 0 || texHeight <= 0) return;
    float u0 = (float)r.left / (float)texWidth, u1 = (float)r.right / (float)texWidth;
    float v0 = (float)r.top / (float)texHeight, v1 = (float)r.bottom / (float)texHeight;
    D3dVertex* v = D3dPictureQuad.v;
    const bool right[6] = {false, true, false, true, true, false};
    const bool bottom[6] = {false, false, true, false, true, true};
    for (int i = 0; i < D3dQuadVertices; i++) {
        v[i].tu = right[i] ? u1 : u0;
        v[i].tv = bottom[i] ? v1 : v0;
    }
}

int D3dToggleBrighten() {
    picture_diffuse ^= D3dDiffuseBrighten;
    for (D3dVertex& v : D3dPictureQuad.v) v.diffuse = picture_diffuse;
    return picture_diffuse != D3dDiffuseNormal;
}

bool D3dScanlineTexels(u8 level, bool tex32, u32* dark, u32* half) {
    static const u32 dark16[4] = {0xF000, 0xC000, 0x8000, 0x4000};
    static const u32 half16[4] = {0x7000, 0x6000, 0x4000, 0x2000};
    static const u32 dark32[4] = {0xFF000000u, 0xCC000000u, 0x88000000u, 0x44000000u};
    static const u32 half32[4] = {0x7F000000u, 0x66000000u, 0x44000000u, 0x22000000u};
    if (level > 3) return false;
    *dark = tex32 ? dark32[level] : dark16[level];
    *half = tex32 ? half32[level] : half16[level];
    return true;
}

void D3dComputeScanlineOverlay(s32 W, s32 H) {
    // Rows of the pattern for zoom z: 0 clear, 1 half, 2 dark; and the rows p one quad shows
    // (a whole number of patterns within the 64-row mask).
    static const u8 patterns[5][6] = {
        {0, 2}, {0, 1, 2}, {0, 0, 2, 2}, {0, 0, 1, 2, 2}, {0, 0, 0, 2, 2, 2},
    };
    static const s32 periods[5] = {64, 63, 64, 60, 60};
    D3dPictureRect r = D3dComputePicture(W, H, D3dCurrentGeometryOptions(), true);
    s32 z = r.height / 240;
    if (z > 6) z = 6;
    D3dOverlayQuadCount = 0;
    D3dOverlayPeriod = 0;
    u32 dark = 0, half = 0;
    // A hand-edited level above 4 counts as no overlay, like 4.
    bool shaded = D3dScanlineTexels(DScanlines, D3dScanlineTex32 != 0, &dark, &half);
    for (u32& row : D3dScanlineRows) row = 0;
    if (z < 2 || !shaded) return;
    const u8* pattern = patterns[z - 2];
    s32 p = periods[z - 2];
    for (s32 row = 0; row < p; row++) {
        u8 kind = pattern[row % z];
        D3dScanlineRows[row] = kind == 2 ? dark : kind == 1 ? half : 0;
    }
    D3dOverlayPeriod = p;
    float x0 = (float)r.x - 0.5f, x1 = x0 + (float)r.width;
    float v1 = (float)p / 64.0f;
    for (s32 top = 0; top < r.height && D3dOverlayQuadCount < D3dMaxOverlayQuads; top += p) {
        float y0 = (float)(r.y + top) - 0.5f;
        D3dSetQuad(&D3dOverlayQuads[D3dOverlayQuadCount++], x0, y0, x1, y0 + (float)p, 0.0f, 0.0f, 1.0f, v1,
                   D3dDiffuseWhite);
    }
}

int D3dPlaceTvPasses(u8 renderMode, s32 bottom, s32 texWidth, s32 texHeight) {
    if (texWidth <= 0 || texHeight <= 0) return 0;
    float u1 = 320.0f / (float)texWidth, v1 = (float)bottom / (float)texHeight, du = 1.0f / (float)texWidth;
    float x1 = 319.5f, y1 = (float)bottom - 0.5f;
    // A pass shifted one texel left samples one texel further right.
    if (renderMode == D3dRenderModeTvRf) {
        D3dSetQuad(&D3dTvPasses[0], -0.5f, -0.5f, x1, y1, 0.0f, 0.0f, u1, v1, 0x7E7E7E7Eu);
        D3dSetQuad(&D3dTvPasses[1], -0.5f, -0.5f, x1, y1, du, 0.0f, u1 + du, v1, 0x3F3F3F3Fu);
        D3dSetQuad(&D3dTvPasses[2], -0.5f, -0.5f, x1, y1, -du, 0.0f, u1 - du, v1, 0x3F3F3F3Fu);
        return 3;
    }
    if (renderMode == D3dRenderModeTvCvbs) {
        D3dSetQuad(&D3dTvPasses[0], -0.5f, -0.5f, x1, y1, 0.0f, 0.0f, u1, v1, 0x7F7F7F7Fu);
        D3dSetQuad(&D3dTvPasses[1], -0.5f, -0.5f, x1, y1, du, 0.0f, u1 + du, v1, 0x7F7F7F7Fu);
        return 2;
    }
    return 0;
}
