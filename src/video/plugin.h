// Render plug-ins: libraries ("*.rpi") that scale the normal-size frame with their own
// filter. The host loads them from the program folder and its "\Plugins" folder, keeps the
// accepted ones in 48 slots and runs the selected one on every presented frame.
#pragma once
#include "common/types.h"

enum { PluginSlotCount = 48, PluginInfoSize = 72, PluginNameSize = 60, PluginOutputArgsSize = 48 };

enum : u32 {
    PluginFlagVersionMask = 0xFF,
    PluginFlagMmxPresent = 0x100,  // in the output arguments: the processor has MMX
    PluginFlagNeedsMmx = 0x200,
    PluginFlagRgb555 = 0x400,
    PluginFlagRgb565 = 0x800,
    PluginFlagFullWidth = 0x8000,  // a 256-pixel frame is stretched over the full width
    PluginFlagScaleShift = 16,     // bits 16-19, version 2 only
};

// What "RenderPluginOutput" receives: twelve 32-bit fields in the 32-bit program (the
// pointers are native-sized in the native build, where no library is loaded).
struct PluginOutputArgs {
    u32 size;  // PluginOutputArgsSize
    u32 flags;
    const void* source;
    u32 sourcePitch;
    u32 sourceWidth;
    u32 sourceHeight;
    void* destination;
    u32 destinationPitch;
    u32 outputWidth;
    u32 outputHeight;
    u32 outputWidth2;
    u32 outputHeight2;
};
#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(PluginOutputArgs) == PluginOutputArgsSize, "the library interface's layout");
#endif

#if defined(__i386__) || defined(_M_IX86)
#define PLUGIN_CDECL __attribute__((cdecl))
#else
#define PLUGIN_CDECL
#endif
typedef const void*(PLUGIN_CDECL* PluginGetInfoFn)();
typedef void(PLUGIN_CDECL* PluginOutputFn)(PluginOutputArgs*);

// A slot: the name and flags of the library's 72-byte info, its module and output entry
// (in place of the info's last two fields). A slot with no module is free.
struct PluginSlot {
    char name[PluginNameSize];
    u32 flags;
    void* module;
    PluginOutputFn output;
};
extern PluginSlot PluginTable[PluginSlotCount];
extern u8 PluginCpuHasMmx;  // 1 when the processor reports MMX

// How the host reaches libraries and folders; the Windows program binds the system's
// loader (PluginBindSystemLoader), tests bind fakes. Null members: nothing is found.
struct PluginLoaderOps {
    void* (*load)(const char* path);
    void* (*symbol)(void* module, const char* name);
    void (*unload)(void* module);
    // Calls visit with the file name of every "*.rpi" in the folder until it returns false.
    void (*listFiles)(const char* folder, bool (*visit)(const char* name, void* context), void* context);
};
extern PluginLoaderOps PluginLoader;
void PluginBindSystemLoader();

// The slot's library is loaded.
bool PluginSlotLoaded(int slot);
// Bit s set while slot s is loaded.
u64 PluginLoadedSlots();

// The scale a plug-in draws at: 2 for version 1, else bits 16-19.
u8 PluginScaleOf(u32 flags);
// Whether a plug-in with these flags is accepted on this display and pixel format.
bool PluginAccepts(u32 flags, u8 pixelFormat, bool cpuHasMmx, bool direct3d);
// Reads the flags from the 72-byte info the library returned; a library that returns no
// info is refused (false).
bool PluginReadInfo(const void* info, char* name, u32* flags);

// Fills the output arguments for slot flags on the current display (D3dActive,
// VdpFrameWidth, D3dFilterScale, VidPixelFormat, PluginCpuHasMmx) into the locked target.
void PluginFillOutputArgs(PluginOutputArgs* args, u32 slotFlags, u8* target, s32 pitch);

// Clears the slots and loads the program folder's plug-ins, then those of "\Plugins".
void PluginInit();
// Loads one folder's libraries into the slots from `slot`; returns the next free slot.
int PluginScanFolder(int slot, const char* subfolder);
// Runs the selected plug-in from VidScratchFrame into VidTargetBits (target locked); returns
// the width of the picture when the plug-in stretches it over the whole line (the full-width
// flag), else 0 (also when nothing ran).
s32 PluginRunOutput();
// The scale the selected plug-in wants (0 when none is selected or loaded).
u8 PluginWantedScale();
// Rebuilds the plug-in menu (the Windows program provides it): slot s's command is firstId + s.
void PluginBuildMenu(void* menu, u32 firstId);
void PluginUnloadAll();
