// VGM sound log: header, waits, first-write state dumps of each chip, GD3 tag.
#include "media/vgm.h"

#include <cstring>

#include "common/endian.h"
#include "common/rom_names.h"
#include "common/strfmt.h"
#include "md/md.h"
#include "media/recorder_dialog.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/messages.h"
#include "sms/sms.h"
#include "sound/sound.h"
#include "media/media_settings.h"

// "Запись VGM Окончена"
const char VgmTextStopped[] = "\xC7\xE0\xEF\xE8\xF1\xFC VGM \xCE\xEA\xEE\xED\xF7\xE5\xED\xE0";
// "ОШИБКА Записи VGM!"
const char VgmTextWriteError[] = "\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xEF\xE8\xF1\xE8 VGM!";

FILE* VgmFile = nullptr;
static u32 VgmSamplesPerFrame = 735;  // 44,100 / SysFrameRate
u32 VgmLineSamples[VgmLineEntries];
s32 VgmFramePos = 0;
u32 VgmTotalSamples = 0;
s32 VgmPendingWait = 0;
static u8 VgmPsgUsed = 0;            // PSG (or Game Gear stereo) written once
static u8 VgmFmUsed = 0;             // YM2413 or YM2612 written once
static u8 VgmBuffer[VgmBufferSize];  // commands not yet in the file
u32 VgmBufferCount = 0;
u64 VgmFileBytes = 0;

namespace {

u32 version = 0x110;
bool ym2612_used = false;  // which FM chip VgmFmUsed stands for
bool ym2413_used = false;

// The end-of-file and GD3 offsets are 32 bits: the log stops while one more call (a state
// dump, its waits and the write) and the tag still fit.
constexpr u64 file_limit = 0xFFFFFFFFull - 0x1000;

// A write of the running (or the last) log failed.
bool write_failed = false;
bool stopping = false;  // VgmStop reports a failure itself

// A full disk stops the log where the player sees it. The commands still being logged for
// the write at hand go nowhere (flush drops them).
void fail() {
    fclose(VgmFile);
    VgmFile = nullptr;
    SndLog = {};
    write_failed = true;
    if (!stopping) CmdMessage(VgmTextWriteError);
}

void flush() {
    if (!VgmBufferCount) return;
    const u32 n = VgmBufferCount;
    VgmBufferCount = 0;
    if (!VgmFile) return;
    const size_t written = fwrite(VgmBuffer, 1, n, VgmFile);
    VgmFileBytes += written;
    if (written != n) fail();
}

void command(u8 a) {
    VgmBuffer[VgmBufferCount++] = a;
    if (VgmBufferCount > VgmBufferFlushAt) flush();
}
void command(u8 a, u8 b) {
    VgmBuffer[VgmBufferCount++] = a;
    VgmBuffer[VgmBufferCount++] = b;
    if (VgmBufferCount > VgmBufferFlushAt) flush();
}
void command(u8 a, u8 b, u8 c) {
    VgmBuffer[VgmBufferCount++] = a;
    VgmBuffer[VgmBufferCount++] = b;
    VgmBuffer[VgmBufferCount++] = c;
    if (VgmBufferCount > VgmBufferFlushAt) flush();
}

u32 timing_rate = 0;  // the frame rate VgmSamplesPerFrame and VgmLineSamples are for

void set_timing() {
    const u32 rate = SysFrameRate ? SysFrameRate : 60;
    const u32 lines = rate == 60 ? 262 : 313;
    timing_rate = rate;
    VgmSamplesPerFrame = 44100 / rate;
    for (u32 i = 0; i < VgmLineEntries; i++)
        VgmLineSamples[i] = i < lines ? i * 44100 / rate / lines : VgmSamplesPerFrame;
}

// A region switch while logging: the frames that follow last 1/50 or 1/60 s of the log's
// samples, so its waits stay true to the time the chips played.
void follow_frame_rate() {
    if ((SysFrameRate ? SysFrameRate : 60) != timing_rate) set_timing();
}

void stop_at_limit() { CmdMessage(VgmStop() ? VgmTextStopped : VgmTextWriteError); }

u32 line_now() { return MdLine < VgmLineEntries ? MdLine : VgmLineEntries - 1; }

// The wait up to frame position pos (none when the log is past it); false when the log had
// to stop first.
bool wait_until(s32 pos) {
    s32 wait = pos - VgmFramePos;
    if (wait < 0) wait = 0;
    if ((u64)VgmTotalSamples + (u32)wait > 0xFFFFFFFFull || VgmFileBytes + VgmBufferCount > file_limit) {
        stop_at_limit();
        return false;
    }
    VgmPendingWait = wait;
    VgmWriteWait();
    return true;
}

// The wait up to the write about to be logged; false when the log had to stop first.
bool wait_for_write(bool dac) {
    follow_frame_rate();
    s32 pos = (s32)VgmLineSamples[line_now()];
    // DAC samples keep their spacing inside a line.
    if (dac) pos += (s32)Ym2612LineOffset[Ym2612LinePos < 488 ? Ym2612LinePos : 487];
    return wait_until(pos);
}

bool game_gear() { return SysMachine == MachineMasterSystem && SmsModel == SmsModelGameGear; }

void dump_psg() {
    const PsgChip& s = PsgState;
    command(0x50, (u8)(0x90 | (s.psgRegs[1] & 15)));
    command(0x50, (u8)(0xB0 | (s.psgRegs[3] & 15)));
    command(0x50, (u8)(0xD0 | (s.psgRegs[5] & 15)));
    command(0x50, (u8)(0xF0 | (s.psgRegs[7] & 15)));
    for (u32 t = 0; t < 3; t++) {
        command(0x50, (u8)(0x80 | (t << 5) | (s.psgRegs[t * 2] & 15)));
        command(0x50, (u8)(s.psgPeriodHigh[t * 2] & 0x3F));
    }
    command(0x50, (u8)(0xE0 | (s.psgRegs[6] & 15)));
    VgmPsgUsed = 1;
}

void dump_ym2413() {
    const Ym2413Chip& s = Ym2413State;
    for (u8 r = 0; r < 8; r++) command(0x51, r, s.userPatch[r]);
    for (u8 i = 0; i < 9; i++) command(0x51, (u8)(0x30 + i), s.instVolRegs[i]);
    for (u8 i = 0; i < 9; i++) {
        command(0x51, (u8)(0x10 + i), s.fnumRegs[i]);
        command(0x51, (u8)(0x20 + i), (u8)(s.ctrlRegs[i] & ~0x10));
    }
    command(0x51, 0x0E, (u8)(s.rhythmReg & 0x20));
    VgmFmUsed = 1;
    ym2413_used = true;
}

const u8 ym2612_key_off[6] = {0, 4, 1, 5, 2, 6};

// A total-level or release register (0x40-0x4F, 0x80-0x8F) of channel (part * 3 + r & 3).
bool level_register(u32 r) { return ((r & 0xF0) == 0x40 || (r & 0xF0) == 0x80) && (r & 3) != 3; }

// held: channels (bit 0-5) whose total levels and releases stay as the player has them.
void dump_ym2612(u8 held = 0) {
    const Ym2612Chip& s = Ym2612State;
    for (u8 k : ym2612_key_off) command(0x52, 0x28, k);
    static const u8 globals[3] = {0x22, 0x27, 0x2B};
    for (u8 r : globals) command(0x52, r, s.regsPart1[r]);
    auto both = [&](u32 r) {
        const bool level = level_register(r);
        if (!level || !(held & (1 << (r & 3)))) command(0x52, (u8)r, s.regsPart1[r]);
        if (!level || !(held & (8 << (r & 3)))) command(0x53, (u8)r, s.regsPart2[r]);
    };
    for (u32 r = 0x30; r <= 0x9E; r++)
        if ((r & 3) != 3) both(r);
    // The high frequency byte is latched until its low byte is written.
    for (u32 r = 0xA4; r <= 0xA6; r++) both(r);
    for (u32 r = 0xA0; r <= 0xA2; r++) both(r);
    for (u32 r = 0xAC; r <= 0xAE; r++) command(0x52, (u8)r, s.regsPart1[r]);
    for (u32 r = 0xA8; r <= 0xAA; r++) command(0x52, (u8)r, s.regsPart1[r]);
    for (u32 r = 0xB0; r <= 0xB6; r++)
        if ((r & 3) != 3) both(r);
    VgmFmUsed = 1;
    ym2612_used = true;
}

// A YM2612 reset while logging. The log has no reset command, so a player's chip follows
// with writes. The reset silences at once: every key off, every operator at the highest
// total level and the fastest release. The game's next write is preceded by the registers
// as they then stand (the reset's values, or those a state load put back), as the log's
// first write is. An operator's own level and release come back once the fastest release
// has run out, so that no tail of the silenced note sounds, or before its channel is keyed.
bool ym2612_silenced = false;  // a reset was logged and no YM2612 write since
bool ym2612_dump_due = false;  // the registers go out before the next write
u8 ym2612_held = 0;            // channels (bit 0-5) kept at the silent level and release
u32 ym2612_reset_at = 0;       // log sample of the reset
// Frame position up to which the chip has played: a reset does not play the chip first, so
// what it would have played since is lost, and the log's reset goes there.
s32 ym2612_played_to = 0;
// The fastest release takes an operator from full level to silence in at most 128 envelope
// steps of three chip samples, 7.2 ms (the chip here needs 6.2 ms): the levels wait 10 ms.
constexpr u32 ym2612_release_samples = 441;

// The four operators' total levels and releases of channel c (0-5): silent, or as the chip
// has them.
void write_levels(u32 c, bool silent) {
    const u32 part = c / 3;
    const u8* regs = part ? Ym2612State.regsPart2 : Ym2612State.regsPart1;
    for (u32 op = 0; op < 4; op++) {
        const u32 r = c % 3 + 4 * op;
        command((u8)(0x52 + part), (u8)(0x40 + r), silent ? 0x7F : regs[0x40 + r]);
        command((u8)(0x52 + part), (u8)(0x80 + r), silent ? 0x0F : regs[0x80 + r]);
    }
}

// Before a YM2612 write (register reg of part, value v) after a logged reset. False when the
// write is a held channel's level or release: it goes out with the channel's others.
bool follow_ym2612_reset(u32 part, u8 reg, u8 v) {
    if (ym2612_dump_due) {
        ym2612_dump_due = false;
        dump_ym2612(ym2612_held);
    }
    u8 back = 0;
    if (VgmTotalSamples - ym2612_reset_at >= ym2612_release_samples)
        back = ym2612_held;
    else if (part == 0 && reg == 0x28 && (v & 0xF0) && (v & 3) != 3)
        back = (u8)(ym2612_held & (1 << ((v & 3) + ((v & 4) ? 3 : 0))));
    for (u32 c = 0; c < 6; c++)
        if (back & (1 << c)) write_levels(c, false);
    ym2612_held &= (u8)~back;
    return !(level_register(reg) && (ym2612_held & (1 << (part * 3 + (reg & 3)))));
}

// The GD3 strings: each byte of a name becomes one 16-bit character.
u32 put_string(u8* out, const char* text, u32 length) {
    u32 n = 0;
    for (u32 i = 0; i < length; i++) {
        WriteLe16(out + n, (u8)text[i]);
        n += 2;
    }
    WriteLe16(out + n, 0);
    return n + 2;
}

void game_and_system(char* game, size_t gameSize, const char** system) {
    game[0] = 0;
    *system = "";
    switch (SysMachine) {
        case MachineMegaDrive:
        case MachineMasterSystem: RomBaseName(RomLoadedPath, game, gameSize); break;
        case MachineMegaCd: {
            // The header name as it stands, blanks included, up to a zero byte.
            size_t n = 0;
            while (n < RomGameNameSize && n + 1 < gameSize && RomGameName[n]) n++;
            memcpy(game, RomGameName, n);
            game[n] = 0;
            break;
        }
        default: break;
    }
    switch (SysMachine) {
        case MachineMasterSystem:
            *system = SmsModel == SmsModelGameGear ? "Sega Game Gear"
                      : SmsVdpMode() == 4          ? "Sega Master System"
                                                   : "Sega Game 1000";
            break;
        case MachineMegaDrive:
            *system = CurrentCountry == CountryUsa ? "Sega Genesis" : "Sega Mega Drive";
            break;
        case MachineMegaCd: *system = CurrentCountry == CountryUsa ? "Sega CD" : "Sega Mega CD"; break;
        default: break;
    }
}

}  // namespace

bool VgmStartFile(const char* path) {
    if (VgmFile) VgmStop();
    const u32 wanted = VGM_Version[0] | (VGM_Version[1] << 8);
    version = wanted == 0x101 ? 0x101 : 0x110;
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    u8 header[0x40] = {};
    memcpy(header, "Vgm ", 4);
    WriteLe32(header + 0x08, version);
    if (fwrite(header, 1, sizeof header, f) != sizeof header) {
        fclose(f);
        return false;
    }
    VgmFile = f;
    write_failed = false;
    VgmFileBytes = sizeof header;
    VgmFramePos = 0;
    VgmTotalSamples = 0;
    VgmPendingWait = 0;
    VgmBufferCount = 0;
    VgmPsgUsed = VgmFmUsed = 0;
    ym2612_used = ym2413_used = false;
    ym2612_silenced = ym2612_dump_due = false;
    ym2612_held = 0;
    ym2612_played_to = 0;
    set_timing();
    SndLog = {VgmLogPsg, VgmLogGgStereo, VgmLogYm2413, VgmLogYm2612, VgmLogYm2612Reset, VgmEndFrame};
    return true;
}

bool VgmStart() {
    static const RecorderDialog dialog = {"\xC7\xE0\xEF\xE8\xF1\xFC VGM",  // "Запись VGM"
                                          "VGM Files (*.VGM)\0*.vgm\0", "vgm"};
    char path[CfgPathSize];
    if (!RecorderSaveDialog(dialog, VGMFilesPath, path, sizeof path)) return false;
    StrCopy(VGMFilesPath, sizeof VGMFilesPath, path);
    return VgmStartFile(path);
}

bool VgmStop() {
    if (!VgmFile) return !write_failed;
    stopping = true;
    // The time since the last write, up to the end of the last frame run, is still owed: the
    // log lasts as long as the frames it was open for. (Less than 65,535 samples, which
    // VgmEndFrame writes out as it goes; the limits leave room for them.)
    if (VgmFramePos < 0) {
        VgmPendingWait = -VgmFramePos;
        if ((u64)VgmTotalSamples + (u32)VgmPendingWait > 0xFFFFFFFFull)
            VgmPendingWait = (s32)(0xFFFFFFFFu - VgmTotalSamples);
        VgmWriteWait();
    }
    flush();
    command(0x66);
    flush();
    stopping = false;
    if (!VgmFile) return false;
    const u64 gd3 = VgmFileBytes;

    char game[RomPathSize];
    const char* system;
    game_and_system(game, sizeof game, &system);
    static const char notes[] = "File created with Quor Dravik 1.00.";
    const char* strings[11] = {"", "", game, "", system, "", "", "", "", "", notes};
    u8 tag[12 + 2 * (RomPathSize + 64 + sizeof notes) + 2 * 11];
    memcpy(tag, "Gd3 ", 4);
    WriteLe32(tag + 4, 0x100);
    u32 n = 12;
    for (const char* s : strings) n += put_string(tag + n, s, (u32)strlen(s));
    WriteLe32(tag + 8, n - 12);
    const size_t tagWritten = fwrite(tag, 1, n, VgmFile);
    VgmFileBytes += tagWritten;
    bool ok = tagWritten == n;

    const bool pal = SysFrameRate == 50;
    const u32 psg_clock = pal ? 3546894 : 3579545;
    const u32 fm_clock = pal ? 7600489 : 7670453;
    u8 h[0x30] = {};
    memcpy(h, "Vgm ", 4);
    WriteLe32(h + 0x04, (u32)(VgmFileBytes - 4));
    WriteLe32(h + 0x08, version);
    if (VgmPsgUsed) WriteLe32(h + 0x0C, psg_clock);
    if (ym2413_used) WriteLe32(h + 0x10, psg_clock);
    if (version == 0x101 && ym2612_used) WriteLe32(h + 0x10, fm_clock);
    WriteLe32(h + 0x14, (u32)(gd3 - 0x14));
    WriteLe32(h + 0x18, VgmTotalSamples);
    WriteLe32(h + 0x24, SysFrameRate);
    if (version == 0x110 && VgmPsgUsed) {
        h[0x28] = 0x09;
        h[0x2A] = 0x10;
    }
    if (version == 0x110 && ym2612_used) WriteLe32(h + 0x2C, fm_clock);
    ok = fseek(VgmFile, 0, SEEK_SET) == 0 && fwrite(h, 1, sizeof h, VgmFile) == sizeof h && ok;
    ok = !ferror(VgmFile) && ok;
    ok = fclose(VgmFile) == 0 && ok;
    VgmFile = nullptr;
    SndLog = {};
    if (!ok) write_failed = true;
    return ok;
}

void VgmWriteWait() {
    while (VgmPendingWait > 0) {
        const u32 n = VgmPendingWait > 65535 ? 65535 : (u32)VgmPendingWait;
        if (n == 735)
            command(0x62);
        else if (n == 882)
            command(0x63);
        else if (version == 0x110 && n <= 16)
            command((u8)(0x6F + n));
        else
            command(0x61, (u8)n, (u8)(n >> 8));
        VgmFramePos += (s32)n;
        VgmTotalSamples += n;
        VgmPendingWait -= (s32)n;
    }
}

void VgmLogPsg() {
    if (!VgmFile || !wait_for_write(false)) return;
    if (!VgmPsgUsed) {
        flush();
        // The stereo register as it stands (0xFF after power-on), not the last byte a game
        // wrote to it: a game that never writes it plays on both sides.
        if (game_gear()) command(0x4F, SmsState.ggPorts[6]);
        dump_psg();
    }
    command(0x50, PsgWriteLatch);
}

void VgmLogGgStereo() {
    if (!VgmFile || !wait_for_write(false)) return;
    if (!VgmPsgUsed) {
        flush();
        dump_psg();
    }
    command(0x4F, GgStereoWriteLatch);
}

void VgmLogYm2413() {
    if (!VgmFile || !wait_for_write(false)) return;
    if (!VgmFmUsed) {
        flush();
        dump_ym2413();
    }
    command(0x51, Ym2413WriteLatch.reg, Ym2413WriteLatch.data);
}

void VgmLogYm2612() {
    if (!VgmFile) return;
    const u32 port = Ym2612WriteLatch.port & 3;
    const u8 reg = Ym2612State.portLatch[port & 2];
    if (!wait_for_write(reg == 0x2A)) return;
    if (!VgmFmUsed) {
        flush();
        dump_ym2612();
    }
    ym2612_silenced = false;
    // Every data write but the DAC's plays the chip up to its line first.
    if (reg != 0x2A || port >> 1) ym2612_played_to = (s32)VgmLineSamples[line_now()];
    if ((ym2612_dump_due || ym2612_held) && !follow_ym2612_reset(port >> 1, reg, Ym2612WriteLatch.data))
        return;
    command((u8)(0x52 + (port >> 1)), reg, Ym2612WriteLatch.data);
}

void VgmLogYm2612Reset() {
    // Before the chip's first write the log holds nothing of it; and a reset held by the
    // game repeats with nothing written in between.
    if (!VgmFile || !ym2612_used || ym2612_silenced) return;
    follow_frame_rate();
    if (!wait_until(ym2612_played_to)) return;
    for (u8 k : ym2612_key_off) command(0x52, 0x28, k);
    for (u32 c = 0; c < 6; c++) write_levels(c, true);
    ym2612_silenced = ym2612_dump_due = true;
    ym2612_held = 0x3F;
    ym2612_reset_at = VgmTotalSamples;
}

void VgmEndFrame() {
    if (!VgmFile) return;
    follow_frame_rate();
    VgmFramePos -= (s32)VgmSamplesPerFrame;
    ym2612_played_to = 0;  // the frame's end plays the whole frame
    // A long silence: whole waits go out now, as the next write would write them, so the
    // position stays far from the limits of its type.
    while (VgmFramePos <= -65535) {
        if ((u64)VgmTotalSamples + 65535 > 0xFFFFFFFFull || VgmFileBytes + VgmBufferCount > file_limit) {
            stop_at_limit();
            return;
        }
        VgmPendingWait = 65535;
        VgmWriteWait();
    }
}
