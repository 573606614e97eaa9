// A render plug-in for the wine cases: scales the frame and marks it with a checkerboard
// of red and blue cells, 8 by 8 of them, over the first tenth of the output's width at
// its top left. Built with -DSCALE3 it is a version 2 plug-in of scale 3. Built with
// -DNO_INFO it answers the info call with nothing, which the host must refuse, and draws
// nothing.
#include <cstdint>
#include <cstring>

namespace {

struct Info {
    char name[60];
    uint32_t flags;
    uint32_t reserved[2];
};
static_assert(sizeof(Info) == 72, "the info record's layout");

struct Args {
    uint32_t size, flags;
    const uint16_t* source;
    uint32_t sourcePitch, sourceWidth, sourceHeight;
    uint16_t* destination;
    uint32_t destinationPitch, outputWidth, outputHeight, outputWidth2, outputHeight2;
};
static_assert(sizeof(Args) == 48, "the output record's layout");

#ifdef SCALE3
Info info = {"Test mark 3x", 0x0C02 | (3 << 16), {0, 0}};  // version 2, scale 3
#else
Info info = {"Test mark 2x", 0x0C01, {0, 0}};
#endif

}  // namespace

extern "C" __declspec(dllexport) const Info* RenderPluginGetInfo() {
#ifdef NO_INFO
    return nullptr;
#else
    return &info;
#endif
}

extern "C" __declspec(dllexport) void RenderPluginOutput(Args* a) {
#ifdef NO_INFO
    return;  // never to be run
#endif
    if (a->size != 48) return;
    const bool rgb565 = a->flags & 0x800;
    const uint16_t red = rgb565 ? 0xF800 : 0x7C00, blue = 0x001F;
    // A tenth of the output wide, in 8 x 8 cells: 64 pixels at 640, 96 at 960.
    const uint32_t mark = a->outputWidth / 10, cell = mark / 8;
    for (uint32_t y = 0; y < a->outputHeight; y++) {
        uint16_t* d =
            reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(a->destination) + y * a->destinationPitch);
        const uint16_t* s =
            reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(a->source) +
                                              (y * a->sourceHeight / a->outputHeight) * a->sourcePitch);
        for (uint32_t x = 0; x < a->outputWidth; x++) {
            if (x < mark && y < mark)
                d[x] = ((x / cell) + (y / cell)) & 1 ? blue : red;
            else
                d[x] = s[x * a->sourceWidth / a->outputWidth];
        }
    }
}
