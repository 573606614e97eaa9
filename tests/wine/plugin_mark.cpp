// A render plug-in for the wine cases: doubles the frame and marks it with a checkerboard
// of red and blue 8 x 8 cells in the output's top-left 64 x 64 pixels. Built with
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

Info info = {"Test mark 2x", 0x0C01, {0, 0}};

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
    for (uint32_t y = 0; y < a->outputHeight; y++) {
        uint16_t* d =
            reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(a->destination) + y * a->destinationPitch);
        const uint16_t* s = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(a->source) +
                                                              (y / 2) * a->sourcePitch);
        for (uint32_t x = 0; x < a->outputWidth; x++) {
            if (x < 64 && y < 64)
                d[x] = ((x / 8) + (y / 8)) & 1 ? blue : red;
            else
                d[x] = s[x / 2];
        }
    }
}
