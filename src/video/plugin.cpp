// The render plug-in host: which libraries are accepted, the slot table, and the output
// arguments handed to the selected plug-in every frame.
#include "video/plugin.h"

#include <cstring>

#include "md/vdp/vdp.h"
#include "session/session.h"
#include "session/messages.h"
#include "video/d3d.h"
#include "video/video.h"
#include "video/display_settings.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

PluginSlot PluginTable[PluginSlotCount];
u8 PluginCpuHasMmx = 0;
// Until a loader is bound, PluginScanFolder finds nothing, so one must be bound before PluginInit.
PluginLoaderOps PluginLoader = {nullptr, nullptr, nullptr, nullptr};

bool PluginSlotLoaded(int slot) {
    return slot >= 0 && slot < PluginSlotCount && PluginTable[slot].module != nullptr;
}

u64 PluginLoadedSlots() {
    // Slots run to 47, so the shifted one must be 64 bits wide: slot 40 sets bit 40.
    u64 mask = 0;
    for (int s = 0; s < PluginSlotCount; s++)
        if (PluginTable[s].module) mask |= u64(1) << s;
    return mask;
}

u8 PluginScaleOf(u32 flags) {
    // Version 1 has no scale field, so its upper bits are ignored. Flags 0x00030402 mean version
    // 2, scale 3, with RGB555 support.
    if ((flags & PluginFlagVersionMask) == 1) return 2;
    return static_cast<u8>((flags >> PluginFlagScaleShift) & 0xF);
}

bool PluginAccepts(u32 flags, u8 pixelFormat, bool cpuHasMmx, bool direct3d) {
    const u32 version = flags & PluginFlagVersionMask;
    if (version != 1 && version != 2) return false;
    if ((flags & PluginFlagNeedsMmx) && !cpuHasMmx) return false;
    if (pixelFormat == VidPixelFormatRgb565 && !(flags & PluginFlagRgb565)) return false;
    if (pixelFormat == VidPixelFormatRgb555 && !(flags & PluginFlagRgb555)) return false;
    if (version == 2) {
        const u8 scale = PluginScaleOf(flags);
        // The DirectDraw back surface is 640 x 480: only scale 2 fits it.
        if (scale == 2) return true;
        return direct3d && (scale == 1 || scale == 3 || scale == 4);
    }
    return true;
}

bool PluginReadInfo(const void* info, char* name, u32* flags) {
    if (!info) return false;
    // info must be readable for at least 64 bytes: the name field fills bytes 0 to 59 and the
    // flags sit at 60 to 63, joined low byte first so that neither alignment nor host byte order
    // matters.
    const u8* p = static_cast<const u8*>(info);
    // The library's name need not be terminated within its field.
    memcpy(name, p, PluginNameSize - 1);
    name[PluginNameSize - 1] = 0;
    *flags = u32(p[60]) | u32(p[61]) << 8 | u32(p[62]) << 16 | u32(p[63]) << 24;
    return true;
}

void PluginFillOutputArgs(PluginOutputArgs* a, u32 slotFlags, u8* target, s32 pitch) {
    const u32 s = D3dActive ? D3dFilterScale : 2;
    const u16* source = VidScratchFrame;
    u32 width = 320;
    u8* destination = target;
    if (D3dActive && VdpFrameWidth == 0x20) {
        // The 256-pixel picture lies at x 32..287 of the scratch frame.
        source += 32;
        width = 256;
        // Two bytes a pixel: at scale 3 the picture starts 32 * 3 * 2 = 192 bytes into each line
        // and is 768 pixels wide.
        destination += 32 * s * 2;
    }
    u32 outWidth = s * width;
    // Only the output changes. The source stays 256 pixels wide from x 32, so at scale 2 the
    // plug-in is told to turn 256 pixels into 640, starting at the left edge.
    if (D3dActive && (slotFlags & PluginFlagFullWidth)) {
        destination = target;
        outWidth = 320 * s;
    }
    a->size = PluginOutputArgsSize;
    a->flags = (VidPixelFormat == VidPixelFormatRgb565 ? PluginFlagRgb565 : PluginFlagRgb555) |
               (PluginCpuHasMmx ? u32(PluginFlagMmxPresent) : 0u);
    a->source = source;
    a->sourcePitch = VidScratchFramePitch;
    a->sourceWidth = width;
    a->sourceHeight = 240;
    a->destination = destination;
    a->destinationPitch = static_cast<u32>(pitch);
    a->outputWidth = a->outputWidth2 = outWidth;
    a->outputHeight = a->outputHeight2 = 240 * s;
}

// Whether the output fits a target of this pitch and height (0: unknown height).
static bool PluginOutputFits(const PluginOutputArgs& a, const u8* target, s32 pitch, s32 lines) {
    if (!target || pitch <= 0 || a.outputWidth == 0 || a.outputHeight == 0) return false;
    // PluginFillOutputArgs never puts destination left of target, so the offset is not negative.
    // At scale 3 a centred 256-pixel frame needs 192 + 768 * 2 = 1728 bytes of pitch.
    const u64 offset = static_cast<const u8*>(a.destination) - target;
    if (offset + u64(a.outputWidth) * 2 > u64(pitch)) return false;
    return lines <= 0 || a.outputHeight <= u32(lines);
}

static void PluginDetectCpu() {
    PluginCpuHasMmx = 0;
#if defined(__i386__) || defined(__x86_64__)
    // __get_cpuid first checks that the identification instruction exists (the ID flag).
    unsigned eax, ebx, ecx, edx;
    // Bit 23 of edx in CPUID leaf 1 reports MMX. On other processor families the value stays 0 and
    // plug-ins that need MMX are refused.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx >> 23) & 1) PluginCpuHasMmx = 1;
#endif
}

namespace {

struct ScanState {
    int slot;
    const char* subfolder;
};

void Unload(void* module) {
    if (PluginLoader.unload) PluginLoader.unload(module);
}

// The visitor for listFiles: true goes on to the next file, also after a refused library, and
// false ends the listing. The slot number advances only after the flags and both entry points have
// passed, so a refusal leaves no gap in the table.
bool LoadOne(const char* file, void* context) {
    ScanState* st = static_cast<ScanState*>(context);
    if (st->slot >= PluginSlotCount) return false;
    char path[CfgPathSize * 2];
    size_t n = strlen(SysProgramFolder) + strlen(st->subfolder) + 1 + strlen(file);
    // n leaves out the terminator, so an equal length is already too long. That file is skipped
    // and the scan goes on.
    if (n >= sizeof path) return true;
    strcpy(path, SysProgramFolder);
    strcat(path, st->subfolder);
    strcat(path, "\\");
    strcat(path, file);
    void* module = PluginLoader.load ? PluginLoader.load(path) : nullptr;
    if (!module) return true;
    PluginGetInfoFn getInfo =
        reinterpret_cast<PluginGetInfoFn>(PluginLoader.symbol(module, "RenderPluginGetInfo"));
    char name[PluginNameSize];
    u32 flags = 0;
    if (!getInfo || !PluginReadInfo(getInfo(), name, &flags) ||
        !PluginAccepts(flags, VidPixelFormat, PluginCpuHasMmx != 0, D3dActive != 0)) {
        Unload(module);
        return true;
    }
    PluginOutputFn output =
        reinterpret_cast<PluginOutputFn>(PluginLoader.symbol(module, "RenderPluginOutput"));
    if (!output) {
        Unload(module);
        return true;
    }
    PluginSlot& slot = PluginTable[st->slot++];
    memcpy(slot.name, name, sizeof slot.name);
    slot.flags = flags;
    slot.module = module;
    slot.output = output;
    return st->slot < PluginSlotCount;
}

}  // namespace

int PluginScanFolder(int slot, const char* subfolder) {
    if (slot >= PluginSlotCount) return PluginSlotCount;
    if (!PluginLoader.listFiles || !PluginLoader.load || !PluginLoader.symbol) return slot;
    char folder[CfgPathSize * 2];
    if (strlen(SysProgramFolder) + strlen(subfolder) >= sizeof folder) return slot;
    strcpy(folder, SysProgramFolder);
    strcat(folder, subfolder);
    ScanState st{slot, subfolder};
    PluginLoader.listFiles(folder, LoadOne, &st);
    return st.slot;
}

void PluginInit() {
    // The processor check and the display state must be in place before the scan, for
    // PluginAccepts judges a library by them once, at load. The table is then cleared without
    // unloading anything, so PluginUnloadAll has to run before a repeated call.
    PluginDetectCpu();
    memset(PluginTable, 0, sizeof PluginTable);
    int next = PluginScanFolder(0, "");
    // Goes on from the first free slot, so the program folder's plug-ins take precedence when the
    // table fills up.
    PluginScanFolder(next, "\\Plugins");
    D3dPresentHook.pluginScale = PluginWantedScale;
    D3dPresentHook.pluginOutput = PluginRunOutput;
}

static const PluginSlot* SelectedSlot() {
    // CurrentRenderPlugin counts from 1, with 0 for none: 3 selects PluginTable[2].
    const u8 n = CurrentRenderPlugin;
    if (n < 1 || n > PluginSlotCount) return nullptr;
    const PluginSlot& slot = PluginTable[n - 1];
    return slot.module && slot.output ? &slot : nullptr;
}

u8 PluginWantedScale() {
    const PluginSlot* slot = SelectedSlot();
    return slot ? PluginScaleOf(slot->flags) : 0;
}

s32 PluginRunOutput() {
    const PluginSlot* slot = SelectedSlot();
    if (!slot) return 0;
    PluginOutputArgs args;
    PluginFillOutputArgs(&args, slot->flags, VidTargetBits, VidTargetPitch);
    // A plug-in whose output would not fit the locked target is not run.
    if (!PluginOutputFits(args, VidTargetBits, VidTargetPitch, VidTargetHeight)) return 0;
    slot->output(&args);
    // Read back from args after the call, so a width the plug-in wrote there is the one returned.
    return (slot->flags & PluginFlagFullWidth) ? static_cast<s32>(args.outputWidth) : 0;
}

void PluginUnloadAll() {
    for (PluginSlot& slot : PluginTable) {
        if (!slot.module) continue;
        slot.name[0] = 0;
        slot.flags = 0;
        // The entry is dropped before its library goes; module is cleared last, since it marks the
        // slot as taken.
        slot.output = nullptr;
        Unload(slot.module);
        slot.module = nullptr;
    }
}
