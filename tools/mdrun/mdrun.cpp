// Headless runner of the Mega Drive (with the 32X) and the Master System family for tests and benchmarks: deterministic reset,
// N frames, optional pad script, last frame as PNG, sound as WAV, per-frame
// hashes of the picture in the line buffer, the last frame as the display converts it in a render mode,
// an AVI recording through the program's recorder, the run's VGM log, the last frame
// through the screenshot writer, and a frames-per-second report.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/crc32.h"
#include "common/file_open.h"
#include "common/strfmt.h"
#include "mars/mars.h"
#include "md/md.h"
#include "md/pico/pico.h"
#include "md/vdp/vdp.h"
#include "mdrun_files.h"
#include "mdrun_mcd.h"
#include "mdrun_options.h"
#include "media/avi.h"
#include "media/cheat.h"
#include "media/screenshot.h"
#include "media/state.h"
#include "media/vgm.h"
#include "media/wav.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/machine.h"
#include "play/open_file.h"
#include "play/play_links.h"
#include "play/sram_files.h"
#include "session/input.h"
#include "session/session.h"
#include "session/settings.h"
#include "sms/sms.h"
#include "sound/mixer.h"
#include "video/present.h"
#include "video/video.h"

static void usage() {
    fprintf(stderr,
            "usage: mdrun ROM [--frames N] [--region usa|jap|eur] [--input SCRIPT] [--png FILE]\n"
            "             [--wav FILE] [--frame-hashes] [--skip-render] [--dump-ram FILE]\n"
            "             [--convert-mode 0-3 --raw FILE] [--cheat CODE]... [--avi FILE]\n"
            "             [--vgm FILE] [--shot FILE.tga|FILE.bmp [--shot-raw] [--shot-scaled] [--brighten]]\n"
            "             [--load-state FILE] [--save-state FILE]\n"
            "SCRIPT lines: FRAME, then SLOT:BUTTONS (slot 1-8, buttons UDLRBCASXYZM or -) and the\n"
            "Pico's pen:X,Y[,down] (each holds until its next entry) and page:N (0-6, opens page N)\n"
            "       mdrun --bios FILE [ROM --mcd-cart | DISC.cue|.iso|.bin] [--perfect-sync] [same options]\n"
            "             (Mega-CD; the dump adds PRG-RAM and Word RAM; --perfect-sync runs the two 68000s\n"
            "             in lock step)\n"
            "Master System family images (.sms .sg .sc .mv .gg) run on their machine: pad button A\n"
            "is button 1, B button 2, S Pause (Start on the Game Gear); --dump-ram writes the 8 KB\n"
            "of work RAM; the Game Gear's PNG is its 160 x 144 window.\n");
}

static const char* load_error_text(u8 error) {
    switch (error) {
        case RomLoadErrorCannotOpen: return "cannot be read";
        case RomLoadErrorEmpty: return "holds no cartridge";
        case RomLoadErrorTooLarge: return "is too large";
        case RomLoadErrorZipNoMember: return "holds no image of the machine";
        case RomLoadErrorNotSms: return "is no Master System or Game Gear image";
        case RomLoadErrorZipExtract: return "member cannot be extracted";
        case RomLoadErrorZipDamaged: return "is a damaged or incomplete ZIP archive";
        case RomLoadErrorNoMemory: return "does not fit in memory";
        default: return "cannot be loaded";
    }
}

// The cartridge through the program's own loader. Battery RAM is looked up in an empty
// folder of our own, so that no run reads or leaves a save beside the image.
static bool sms = false;  // the image is of the Master System family

static bool load_cartridge(const char* rom) {
    if (!StrCopy(RomFilePath, sizeof RomFilePath, rom)) {
        fprintf(stderr, "mdrun: path too long: %s\n", rom);
        return false;
    }
    char folder[CfgPathSize];
    if (!MdRunMakeTempFolder(folder, sizeof folder)) {
        fprintf(stderr, "mdrun: cannot make a battery-RAM folder\n");
        return false;
    }
    StrCopy(SRMFiles, sizeof SRMFiles, folder);
    StrCopy(SxMFiles, sizeof SxMFiles, folder);
    int ok = sms ? RomLoadSms() : RomLoadGenesis();
    SramFileName[0] = 0;
    MdRunRemoveFolder(folder);
    if (!ok) fprintf(stderr, "mdrun: %s %s\n", rom, load_error_text(RomLoadError));
    return ok != 0;
}

// Mega Drive: the 68000's work RAM, then the Z80's RAM (and the Mega-CD's). Master System
// family: the 8 KB of work RAM (0xC000-0xDFFF).
static bool write_ram(const char* path) {
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    bool ok;
    if (sms) {
        ok = fwrite(MdZ80Ram + 0xC000, 1, 0x2000, f) == 0x2000;
    } else {
        ok = fwrite(MdWorkRam, 1, MdWorkRamSize, f) == MdWorkRamSize;
        ok = ok && fwrite(MdZ80Ram, 1, MdZ80RamSize, f) == MdZ80RamSize;
    }
    if (SysMachine == MachineMegaCd) ok = ok && MdRunWriteMegaCdRam(f);
    return fclose(f) == 0 && ok;
}

// What presenting a frame does to the colour state: its per-line records become
// the colour tables the next frame starts from. Without it a palette written
// during the active display would stay in the records of one frame for ever.
static void consume_line_colors() {
    for (u32 i = 0; i < VdpLineColorRecords; i++) {
        if (!(VdpLineColors[i][0] & 0x03000000)) continue;  // a record without changes
        VdpLineColorPtr = VdpLineColors[i];
        VidApplyLineColors(VidPixelFormat);
    }
    VdpLineColorPtr = VdpLineColors[0];
}

// What the program does with every rendered frame before presenting it: the conversion
// into a 16-bit target in Normal mode. The figure it reports includes it, as the figures
// it is compared with include theirs. The last frame's colour records stay for the
// outputs written after the run.
static std::vector<u16> presentTarget;
static u32 savedLineColors[VdpLineColorRecords][VdpLineColorWords];
static u32 savedColorTables[2][256];

static void present_frame(bool last) {
    const s32 h = (VdpInterlace & 1) ? 480 : 240;
    presentTarget.resize(320 * 480);
    if (last) {
        memcpy(savedLineColors, VdpLineColors, sizeof savedLineColors);
        memcpy(savedColorTables, VdpColorTables, sizeof savedColorTables);
    }
    VidConvertFrame({reinterpret_cast<u8*>(presentTarget.data()), 320 * 2, h, VidPixelFormat,
                     VidRenderModeNormal, false});
    if (last) {
        memcpy(VdpLineColors, savedLineColors, sizeof savedLineColors);
        memcpy(VdpColorTables, savedColorTables, sizeof savedColorTables);
    }
    VdpLineColorPtr = VdpLineColors[0];
}

static u32 mars_picture_crc(u32 crc) {
    const u8 mode[2] = {MarsRegs.bitmapMode, MarsRegs.shift};
    crc = Crc32Update(crc, mode, sizeof mode);
    crc = Crc32Update(crc, MarsPalette, sizeof MarsPalette);
    return Crc32Update(crc, MarsFrameBuffer + ((MarsRegs.fbControl & 1) ? 0x20000 : 0), 0x20000);
}

// The screenshot writer's file of the last frame: BMP for a ".bmp" name, else TGA.
static bool write_shot(const char* path, bool raw, bool scaled) {
    ShotPicture picture = {};
    if (!ShotRenderGame(scaled ? 1 : 2, &picture)) return false;
    const u8 type = RomHasExtension(path, ".bmp") ? 2 : raw ? 1 : 0;
    const char* message = nullptr;
    const bool ok = ShotWriteFile(path, type, picture, &message);
    free(picture.pixels);
    return ok;
}

// The Game Gear shows 160 x 144 of its 256 x 192 picture.
static bool write_png(const char* path, bool gameGear) {
    std::vector<u16> frame(640 * 480);
    s32 w = 0, h = 0;
    VidRenderFrameRgb555(frame.data(), &w, &h);
    if (w <= 0 || h <= 0 || w > 640 || h > 480) return false;
    s32 left = 0, top = 0, stride = w;
    if (gameGear) {
        if (w != 256 || h != 240) return false;
        left = 48;
        const u32 active = SmsState.activeLines;
        top = (active == 192 ? 24 : active == 224 ? 8 : 0) + (s32)SmsState.ggFirstLine;
        w = 160;
        h = 144;
    }
    std::vector<u8> rgb((size_t)w * h * 3);
    for (s32 i = 0; i < w * h; i++) {
        u16 c = frame[(size_t)(top + i / w) * stride + left + i % w];
        u8 r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
        rgb[i * 3 + 0] = (u8)((r << 3) | (r >> 2));
        rgb[i * 3 + 1] = (u8)((g << 3) | (g >> 2));
        rgb[i * 3 + 2] = (u8)((b << 3) | (b >> 2));
    }
    return MdRunWritePng(path, rgb.data(), (u32)w, (u32)h);
}

// The last frame through the display's own converter in a DirectDraw render mode, on a
// target of the mode's size as a 16-bit screen locks it (RGB565): the picture rectangle
// as little-endian 16-bit pixels, row after row.
static bool write_converted(const char* path, u8 mode) {
    const s32 w = mode == VidRenderModeNormal ? 320 : 640, h = mode == VidRenderModeNormal ? 240 : 480;
    std::vector<u16> target((size_t)w * h, 0);
    VidClearMode = 0x7F;  // a fresh display: the first frame is cleared
    VidClearCount = 0;
    const VidRect r =
        VidConvertFrame({reinterpret_cast<u8*>(target.data()), w * 2, h, VidPixelFormat, mode, false});
    if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.left >= r.right || r.top >= r.bottom)
        return false;
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    bool ok = true;
    std::vector<u8> row((size_t)(r.right - r.left) * 2);
    for (s32 y = r.top; y < r.bottom && ok; y++) {
        for (s32 x = r.left; x < r.right; x++) {
            const u16 p = target[(size_t)y * w + x];
            row[(size_t)(x - r.left) * 2] = (u8)p;
            row[(size_t)(x - r.left) * 2 + 1] = (u8)(p >> 8);
        }
        ok = fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return fclose(f) == 0 && ok;
}

// Every code switched on before the first frame, as the code list's OK does.
static bool add_cheats(const std::vector<const char*>& codes) {
    if (codes.empty()) return true;
    CheatInit();
    for (const char* code : codes) {
        CheatRecord* r = CheatAdd(code, "");
        if (!r) {
            fprintf(stderr, "mdrun: not a cheat code for this game: %s\n", code);
            return false;
        }
        r->enabled = 1;
    }
    CheatApplyRom();
    return true;
}

// The machine as Dravik.exe starts it, with the runner's settings; false with a message.
static bool start_machine(const MdRunOptions& o) {
    CfgSetDefaults();
    Brighten = o.brighten ? 1 : 0;
    Joystick1Type = Joystick2Type = 1;
    MultiTapType = 0;
    InpResetState();
    // A converted frame is compared with a 16-bit screen's, so its colours are built in RGB565
    // from the start; the PNG writer takes either layout.
    VidPixelFormat = o.raw ? VidPixelFormatRgb565 : VidPixelFormatRgb555;
    // Every frame is drawn for the display it is presented on, the first one too: the Game
    // Gear's border art takes that display's width.
    D3dActive = 0;
    CurrentRenderMode = VidRenderModeNormal;
    // The machine as Dravik.exe chooses it: by extension, and the header for ".bin".
    const u8 kind = o.bios ? 0 : OpenDecideKind(o.rom);
    // A disc is no cartridge: its bytes would run as one.
    if (kind == OpenKindDisc) {
        fprintf(stderr, "mdrun: %s is a disc image: name the Mega-CD BIOS with --bios FILE\n", o.rom);
        return false;
    }
    sms = kind == OpenKindMasterSystem || kind == OpenKindGameGear;
    SysMachine = sms ? MachineMasterSystem : MachineMegaDrive;
    MdDeterministicReset = 1;
    // A given region wins over the header's; the WAV writer's rate is format 2.
    CurrentCountry = o.region;
    if (o.regionGiven || o.bios) CountryAutoDetect = 0;
    PerfectSync = o.perfectSync ? 1 : 0;
    CurrentWaveFormat = 2;
    if (o.bios)
        return MdRunStartMegaCd(o.bios, o.mcdCart ? o.rom : nullptr, MdRunDisc(o), o.region, load_cartridge);
    // Selected as the program selects it before loading a cartridge: the selection installs
    // the links the add-ons start through (the 32X's), and with a region given the loader
    // does not select the machine again.
    if (!SysSelectMachine(SysMachine, o.region, CurrentWaveFormat, 0)) {
        fprintf(stderr, "mdrun: out of memory\n");
        return false;
    }
    return load_cartridge(o.rom);
}

// The recorders the options name, started before the first frame.
static bool start_recorders(const MdRunOptions& o) {
    const char* failed = nullptr;
    if (o.wav && !WavStartFile(o.wav))
        failed = o.wav;
    else if (o.vgm && !VgmStartFile(o.vgm))
        failed = o.vgm;
    else if (o.avi && (!StrCopy(AVIFilesPath, sizeof AVIFilesPath, o.avi) || !AviOpen()))
        failed = o.avi;
    if (failed) fprintf(stderr, "mdrun: cannot write %s\n", failed);
    return !failed;
}

// The script's entries that start at frame f (each holds until its next entry).
static void apply_events(const std::vector<MdRunPadEvent>& events, size_t* next, long f) {
    while (*next < events.size() && events[*next].frame <= (u32)f) {
        const MdRunPadEvent& e = events[(*next)++];
        if (e.kind == MdRunEventPen) {
            InpPointerX = e.x;
            InpPointerY = e.y;
            InpPointerButton = e.down;
        } else if (e.kind == MdRunEventPage) {
            PicoPage = (u8)((1u << e.page) - 1);  // the sensor sees one more bit per page
        } else {
            InpPadState[e.slot][0] = e.state[0];
            InpPadState[e.slot][1] = e.state[1];
        }
    }
}

// The frame's hash. The Z80 consoles' lines hold only their width code and the pixels it
// shows: the bytes past a 256-pixel line keep what earlier frames left there. The Mega
// Drive's hash covers its whole line slots.
static u32 frame_hash() {
    const u32 lines = (VdpInterlace & 1) ? 480 : 240;
    u32 crc = 0;
    if (sms) {
        for (u32 y = 0; y < lines; y++) {
            const u8* slot = VdpLineBuffer + (size_t)y * VdpLineSlotBytes;
            const u32 width = slot[0] == 0x28 ? 320 : slot[0] == 0x20 ? 256 : 0;
            crc = Crc32Update(crc, slot, 1);
            crc = Crc32Update(crc, slot + VdpLinePixels, width);
        }
        return crc;
    }
    crc = Crc32(VdpLineBuffer, (size_t)lines * VdpLineSlotBytes);
    // With the 32X running the picture is also its shown frame buffer and palette.
    if (MarsState == MarsStateRunning && MarsFrameBuffer) crc = mars_picture_crc(crc);
    return crc;
}

// The frames, each presented (unless skipped), hashed and recorded as the options ask.
// Returns the frames converted for presenting.
static long run_frames(const MdRunOptions& o, const std::vector<MdRunPadEvent>& events) {
    size_t next = 0;
    long converted = 0;
    for (long f = 0; f < o.frames; f++) {
        // A skipped render is not presented; its colour records still become the tables.
        if (f > 0 && o.skipRender) consume_line_colors();
        apply_events(events, &next, f);
        SysSkipRender = o.skipRender ? 1 : 0;
        CheatApplyRamFrame();
        SysRunFrame();
        if (!o.skipRender) {
            present_frame(f == o.frames - 1);
            converted++;
        }
        if (!sms)
            for (s32& stamp : MdIoLineStamps) stamp -= (s32)MdLinesPerFrame;
        if (o.hashes) printf("%ld %08x\n", f, frame_hash());
        WavWriteFrame();
        if (AviFile) {
            AviAddAudio(SndFrameSamples, SndSamplesPerFrame * 4);
            AviRecordFrame();
        }
    }
    return converted;
}

// The files written after the last frame; 1 if any of them could not be written.
static int write_outputs(const MdRunOptions& o) {
    int status = 0;
    auto check = [&status](const char* path, bool ok) {
        if (ok) return;
        fprintf(stderr, "mdrun: cannot write %s\n", path);
        status = 1;
    };
    if (o.saveState)
        check(o.saveState, sms ? StateSaveSmsFile(o.saveState) : StateSaveGenesisFile(o.saveState));
    if (o.png) check(o.png, write_png(o.png, sms && SmsModel == 1));
    if (o.shot) check(o.shot, write_shot(o.shot, o.shotRaw, o.shotScaled));
    if (o.raw) check(o.raw, write_converted(o.raw, (u8)o.convertMode));
    if (o.ram) check(o.ram, write_ram(o.ram));
    return status;
}

// The run on the started machine; the exit status.
static int run_machine(const MdRunOptions& o) {
    char error[512];
    std::vector<MdRunPadEvent> events;
    if (o.script && !MdRunLoadScript(o.script, &events, error, sizeof(error))) {
        fprintf(stderr, "mdrun: %s\n", error);
        return 1;
    }
    if (sms) {
        SmsLoadGgArt();
        SmsHardReset();
    } else if (!o.bios) {
        MdHardReset();
    }
    if (!add_cheats(o.cheats)) return 1;
    if (o.loadState && FileAtName(o.loadState) != FileAtRegular) {
        fprintf(stderr, "mdrun: cannot read %s\n", o.loadState);
        return 1;
    }
    if (o.loadState && !(sms ? StateLoadSmsFile(o.loadState) : StateLoadGenesisFile(o.loadState))) {
        fprintf(stderr, "mdrun: %s is not a state of this machine\n", o.loadState);
        return 1;
    }
    if (!start_recorders(o)) return 1;

    auto start = std::chrono::steady_clock::now();
    const long converted = run_frames(o, events);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A recording whose writes failed (a full disk) has stopped by itself or fails now.
    int status = 0;
    const struct {
        const char* path;
        bool ok;
    } recordings[] = {{o.wav, WavStop()}, {o.vgm, VgmStop()}, {o.avi, AviClose()}};
    for (const auto& r : recordings) {
        if (!r.path || r.ok) continue;
        fprintf(stderr, "mdrun: cannot write %s\n", r.path);
        status = 1;
    }
    status |= write_outputs(o);
    fprintf(stderr, "mdrun: %ld frames in %.3f s: %.0f fps (%ld converted for presenting)\n", o.frames,
            seconds, seconds > 0 ? o.frames / seconds : 0.0, converted);
    return status;
}

int main(int argc, char** argv) {
    MdRunOptions o;
    if (!MdRunParseOptions(argc, argv, &o)) {
        usage();
        return 2;
    }
    PlayBindLinks();
    if (!start_machine(o)) return 1;
    const int status = run_machine(o);
    // On every exit, a refusal's too: the disc's worker thread ends before the runner does,
    // or the runner aborts on its way out.
    if (o.bios) MdRunStopMegaCd();
    MarsFreeBuffers();
    MdFreeBuffers();
    return status;
}
