// VGM command interpreter over the sound chips. The player stands in for a machine: it
// keeps the frame's line position, calls the chips' write entries at the line a command
// falls on, and ends every frame with the mix the frame routines use.
#include "vgm_player.h"
#include <cstring>
#include <vector>
#include "common/endian.h"
#include "common/strfmt.h"
#include "md/md.h"
#include "play/config.h"
#include "shell/sys.h"
#include "sound/sound.h"

namespace {

// Operand bytes after the command byte, for the commands that are skipped.
u32 skip_length(u8 cmd) {
    // Gives 0 for commands both callers decode themselves, such as 0x4F to 0x53, 0x61, 0x67 and
    // 0xE0. They must be handled before coming here, or their operands would be taken as commands.
    // Other unlisted commands skip just the command byte.
    if (cmd >= 0x30 && cmd <= 0x3F) return 1;
    if (cmd >= 0x40 && cmd <= 0x4E) return 2;
    if (cmd >= 0x54 && cmd <= 0x5F) return 2;
    if (cmd >= 0xA0 && cmd <= 0xBF) return 2;
    if (cmd >= 0xC0 && cmd <= 0xDF) return 3;
    if (cmd >= 0xE1) return 4;
    switch (cmd) {
        case 0x68: return 11;
        case 0x90:
        case 0x91:
        case 0x95: return 4;
        case 0x92: return 5;
        case 0x93: return 10;
        case 0x94: return 1;
        default: return 0;
    }
}

// Between commands framePos stays below frameVgmSamples; wait in VgmPlay wraps it at each frame
// end. pcm joins the data blocks of type 0 in stream order, and pcmPos counts from the start of
// that joined bank, not of one block.
struct Player {
    const u8* data;
    u32 size;
    u32 pos;
    std::vector<u8> pcm;
    u32 pcmPos;
    bool md;  // YM2612 machine, else YM2413 machine
    bool gameGear;
    u8 ggStereo;
    u32 frameVgmSamples;  // VGM samples (44,100 Hz) per frame
    u32 linesPerFrame;
    u32 framePos;  // VGM samples into the current frame
};

// Sets MdLine and Ym2612LinePos for a VGM sample position within the frame. Line n
// starts at sample n * frame samples / lines (rounded down), as the logger places it, so
// a logged write comes back on its own line.
void place(const Player& p) {
    u32 line = (u32)(((u64)p.framePos + 1) * p.linesPerFrame - 1) / p.frameVgmSamples;
    if (line >= p.linesPerFrame) line = p.linesPerFrame - 1;
    const u32 start = (u32)((u64)line * p.frameVgmSamples / p.linesPerFrame);
    const u32 within = p.framePos - start;
    const u32 elapsed = (u32)((u64)within * p.linesPerFrame * 487 / p.frameVgmSamples);
    MdLine = line;
    Ym2612LinePos = elapsed > 486 ? 0 : 486 - elapsed;
}

// Moves the position past the last line before mixing, and clears the progress counters only
// afterwards, so the next frame starts from zero. The YM2612 machine mixes in one call; the YM2413
// one takes FM, PSG and merge as separate steps.
void end_frame(Player& p) {
    MdLine = p.linesPerFrame;
    Ym2612LinePos = 486;
    if (p.md) {
        MixEndFrameMd();
        Ym2612SamplesDone = 0;
        Ym2612DacPos = 0;
    } else {
        Ym2413Update();
        MixResampleFm();
        PsgUpdate();
        PsgMixOutput();
        MixFilterMerge();
        Ym2413SamplesRendered = 0;
    }
    PsgSamplesDone = 0;
    MdLine = 0;
}

// Selects the register on the even port, then sends the value on the odd one: part 0 uses ports 0
// and 1, part 1 ports 2 and 3. In the other order the value would go to the register selected
// earlier.
void ym2612_write(u32 part, u8 reg, u8 value) {
    Ym2612WritePort(part * 2, reg);
    Ym2612WritePort(part * 2 + 1, value);
}

}  // namespace

bool VgmParseHeader(const u8* data, u32 size, VgmInfo* info, char* error, u32 errorSize) {
    memset(info, 0, sizeof *info);
    if (size < 0x40 || memcmp(data, "Vgm ", 4) != 0) {
        StrCopy(error, errorSize, "not a VGM file (no \"Vgm \" signature)");
        return false;
    }
    info->version = ReadLe32(data + 0x08);
    // The top two bits of a VGM clock field are flags, so they are masked off before the range
    // check.
    info->psgClock = ReadLe32(data + 0x0C) & 0x3FFFFFFF;
    info->ym2413Clock = ReadLe32(data + 0x10) & 0x3FFFFFFF;
    info->totalSamples = ReadLe32(data + 0x18);
    info->ym2612Clock = info->version >= 0x110 ? ReadLe32(data + 0x2C) & 0x3FFFFFFF : info->ym2413Clock;
    // The chips' rate and step tables are built for the clocks of real boards: a header far
    // from them is damaged (0 takes the machine's own clock).
    for (u32 clock : {info->psgClock, info->ym2413Clock, info->ym2612Clock}) {
        if (clock && (clock < VgmMinClock || clock > VgmMaxClock)) {
            StrFormat(error, errorSize, "VGM chip clock %u Hz lies outside 1 to 16 MHz", clock);
            return false;
        }
    }
    u32 offset = 0x40;
    if (info->version >= 0x150) {
        // The field is relative to its own position: 0x0C gives 0x34 + 0x0C = 0x40, the same start
        // older files use. Zero keeps that default.
        u32 rel = ReadLe32(data + 0x34);
        if (rel) offset = 0x34 + rel;
    }
    if (offset >= size) {
        StrFormat(error, errorSize, "VGM data offset 0x%X lies beyond the file (%u bytes)", offset, size);
        return false;
    }
    info->dataOffset = offset;
    // Which chips the stream uses decides the machine the player stands in for.
    u32 pos = offset;
    // Walks the commands with the same lengths VgmPlay uses; a mismatch would read operands as
    // commands and could pick the wrong machine. A cut-off command ends the walk, and the flags
    // found so far stand.
    while (pos < size) {
        u8 cmd = data[pos++];
        if (cmd == 0x66) break;
        if (cmd == 0x52 || cmd == 0x53 || (cmd >= 0x80 && cmd <= 0x8F) || cmd == 0x67)
            info->usesYm2612 = true;
        if (cmd == 0x51) info->usesYm2413 = true;
        if (cmd == 0x4F) info->usesGgStereo = true;
        u32 len;
        if (cmd == 0x4F || cmd == 0x50)
            len = 1;
        else if (cmd == 0x51 || cmd == 0x52 || cmd == 0x53 || cmd == 0x61)
            len = 2;
        else if (cmd == 0xE0)
            len = 4;
        else if (cmd == 0x67) {
            if (size - pos < 6) break;
            len = 6 + (ReadLe32(data + pos + 2) & 0x7FFFFFFF);
        } else
            len = skip_length(cmd);
        if (len > size - pos) break;
        pos += len;
    }
    return true;
}

u32 VgmPlay(const u8* data, u32 size, const VgmInfo& info, const VgmPlayOptions& options, VgmFrameSink sink,
            void* context) {
    Player p = {};
    p.data = data;
    p.size = size;
    p.pos = info.dataOffset;
    // A stream with both chips, or with neither, gets the YM2612 machine; YM2413 writes are then
    // read past without being played.
    p.md = info.usesYm2612 || !info.usesYm2413;
    p.gameGear = info.usesGgStereo;
    p.ggStereo = 0xFF;
    u32 rateField = info.version >= 0x101 && size >= 0x28 ? ReadLe32(data + 0x24) : 0;
    u32 fps = options.pal || rateField == 50 ? 50 : 60;
    // 44100 / 60 = 735 and 44100 / 50 = 882 leave no remainder, so frames do not drift against the
    // stream's sample clock.
    p.frameVgmSamples = 44100 / fps;
    p.linesPerFrame = fps == 60 ? 262 : 313;

    u32 rate = options.outputRate;
    SoundSuperHQ = options.superHq;
    SoundFilter = options.filter;
    SoundOverdrive = options.overdrive;
    SmsModel = p.gameGear ? 1 : 0;
    // The PSG pans by the stereo register only on the Master System machine's Game Gear.
    SysMachine = p.gameGear ? MachineMasterSystem : MachineMegaDrive;
    PsgStereoRegister = &p.ggStereo;
    MdLinesPerFrame = p.linesPerFrame;
    MdInstallSoundLinks();
    MdZ80BusState.reset = 1;
    SndSamplesPerFrame = rate / fps;
    u32 psgClock = info.psgClock ? info.psgClock : (fps == 50 ? 3546894 : 3579545);
    if (p.md) {
        u32 fmClock = info.ym2612Clock ? info.ym2612Clock : (fps == 50 ? 7600489 : 7670453);
        Ym2612Init(rate, fmClock, fps);
        PsgInit(rate, psgClock, fps);
        SndSetFilterCoefficients(0, (float)(MixFmRate / 4), (float)MixFmRate);
        SndSetFilterCoefficients(1, (float)(MixFmRate / 4), (float)rate);
        Ym2612Reset();
    } else {
        u32 fmClock = info.ym2413Clock ? info.ym2413Clock : psgClock;
        PsgInit(rate, psgClock, fps);
        Ym2413Init(rate, fmClock, fps);
        SndSetFilterCoefficients(0, (float)(MixFmRate / 3), (float)MixFmRate);
        SndSetFilterCoefficients(1, (float)(MixFmRate / 3), (float)rate);
        Ym2413Reset();
    }
    PsgReset();
    MixResetFilters();
    MdLine = 0;
    Ym2612SamplesDone = Ym2612DacPos = PsgSamplesDone = Ym2413SamplesRendered = 0;

    u32 frames = 0;
    bool running = true;
    // Advances time and is the only place where frames end. A wait is split at the frame edge:
    // from framePos 700 of 735, waiting 100 uses 35 to finish the frame and leaves framePos at 65.
    // The sink gets the frame before the limit is tested, so maxFrames 0 still gives one.
    auto wait = [&](u32 n) {
        while (n && running) {
            u32 room = p.frameVgmSamples - p.framePos;
            u32 step = n < room ? n : room;
            p.framePos += step;
            n -= step;
            if (p.framePos == p.frameVgmSamples) {
                end_frame(p);
                p.framePos = 0;
                frames++;
                if (!sink(context) || frames >= options.maxFrames) running = false;
            }
        }
    };

    while (running && p.pos < p.size) {
        u8 cmd = p.data[p.pos++];
        u32 left = p.size - p.pos;
        const u8* a = p.data + p.pos;
        if (cmd == 0x66) break;
        // The chips take the time of a write from the line position, so it must be set from the
        // waits so far before the command is carried out.
        place(p);
        switch (cmd) {
            case 0x4F:
                if (left < 1) {
                    // Clearing running on a cut-off command also keeps the partial frame after the
                    // loop from being played; 0x66 or running out of data between commands leaves
                    // it set.
                    running = false;
                    break;
                }
                p.ggStereo = a[0];
                p.pos += 1;
                break;
            case 0x50:
                if (left < 1) {
                    running = false;
                    break;
                }
                PsgWrite(a[0]);
                p.pos += 1;
                break;
            case 0x51:
                if (left < 2) {
                    running = false;
                    break;
                }
                if (!p.md) {
                    Ym2413State.regAddress = a[0];
                    Ym2413State.regData = a[1];
                    Ym2413Write(a[1]);
                }
                p.pos += 2;
                break;
            case 0x52:
            case 0x53:
                if (left < 2) {
                    running = false;
                    break;
                }
                if (p.md) ym2612_write(cmd - 0x52, a[0], a[1]);
                p.pos += 2;
                break;
            case 0x61:
                if (left < 2) {
                    running = false;
                    break;
                }
                p.pos += 2;
                wait(ReadLe16(a));
                break;
            case 0x62: wait(735); break;
            case 0x63: wait(882); break;
            case 0x67: {
                // Six bytes come before the data: the 0x66 marker, the type and a four-byte
                // length. Testing left first also means left - 6 below cannot wrap.
                if (left < 6 || a[0] != 0x66) {
                    running = false;
                    break;
                }
                u8 type = a[1];
                u32 len = ReadLe32(a + 2) & 0x7FFFFFFF;
                if (len > left - 6) {
                    running = false;
                    break;
                }
                if (type == 0x00) p.pcm.insert(p.pcm.end(), a + 6, a + 6 + len);
                p.pos += 6 + len;
                break;
            }
            case 0xE0:
                if (left < 4) {
                    running = false;
                    break;
                }
                p.pcmPos = ReadLe32(a);
                p.pos += 4;
                break;
            default:
                if (cmd >= 0x70 && cmd <= 0x7F) {
                    wait((cmd & 15) + 1);
                } else if (cmd >= 0x80 && cmd <= 0x8F) {
                    // 0x8n sends one bank byte to register 0x2A, then waits n samples, so 0x80
                    // waits none. Past the bank's end the write is dropped but the wait still
                    // counts, which keeps later commands on time.
                    if (p.md && p.pcmPos < p.pcm.size()) ym2612_write(0, 0x2A, p.pcm[p.pcmPos]);
                    if (p.pcmPos < p.pcm.size()) p.pcmPos++;
                    wait(cmd & 15);
                } else {
                    u32 len = skip_length(cmd);
                    if (len > left)
                        running = false;
                    else
                        p.pos += len;
                }
                break;
        }
    }
    // The last, partial frame is played out whole.
    if (running && p.framePos) wait(p.frameVgmSamples - p.framePos);
    return frames;
}
