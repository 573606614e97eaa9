// The CD drive model. It sees the disc only through its table of contents and takes sectors
// from the read-ahead cache, so a slow physical drive delays the head instead of the frame
// (an image's sectors are waited for, which keeps the run the same whatever the worker's pace).
#include "mcd/mcd_cdd.h"

#include <cstring>

#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"
#include "mcd/mcd_cdc.h"
#include "mcd/mcd_disc.h"
#include "session/settings.h"
#include "sound/mixer.h"

// Runs the drive from commands and a sector clock. CddCommand turns the registers from 0x42 up
// into a head position, a mode and five status words; CddTick, when a sector's time has passed,
// takes the sector at the head, gives it to CddReceiveSector and then publishes a pending status
// with an interrupt. CddReceiveSector feeds the data controller, queues audio and subcode and
// moves the head, and CddMixAudio drains the queue into the frame's samples. D.lba and D.mode link
// commands and ticks; CdAudioRing and its counters link ticks and mixing.
CddStateRecord CddState;
u8 CddReading = 0;
u8 CdAudioRing[CdAudioRingBytes];
u32 CdAudioFill = 0;
u32 CdAudioReadPos = 0;
u8 CdAudioState = 0;
u8 CdAudioStep = 1;
u8 McdSubcodeIndex = 0;
u8 McdSubcodeRing[128];
u8 McdSubcodeWindow[384];

// Offsets from 264 + 24 * p in McdSubcodeWindow. They run from -168 to 23, so with p up to 3 the
// writes land in 96 to 359, inside the 384 bytes.
static const s16 McdSubcodeDeinterleave[24] = {-168, -102, -43,  23,  -68, -118, -18, 7,
                                               -160, -135, -110, -85, -60, -35,  -10, 15,
                                               -152, -127, -143, -77, -52, -27,  -2,  -93};

namespace {

constexpr u32 SectorBytes = 2352;
CddStateRecord& D = CddState;

// The table's track count, within what a disc can hold.
u32 TrackCount() {
    u32 n = CdCurrentToc ? CdCurrentToc[0] & 0xFF : 0;
    return n > 99 ? 99 : n;
}

// No disc: none in the drive, or no table of contents for it.
bool NoDisc() { return (CdDiscStatus & CdDiscNone) || !CdCurrentToc || !TrackCount(); }

// Registers 0x38 to 0x41 lie in five words, the even register in the high byte. Only that byte is
// replaced: 0x3B is the low byte of status[1].
void SetNibble(u32 reg, u8 v) {
    u32 w = (reg - 0x38) / 2;
    if (reg & 1)
        D.status[w] = (u16)((D.status[w] & 0xFF00) | (v & 0x0F));
    else
        D.status[w] = (u16)((D.status[w] & 0x00FF) | (v & 0x0F) << 8);
}
u8 Nibble(u32 reg) {
    u16 w = D.status[(reg - 0x38) / 2];
    return (u8)((reg & 1) ? w & 0x0F : (w >> 8) & 0x0F);
}
void SetSR(u8 s, u8 r) { D.status[0] = (u16)(s << 8 | r); }
void SetSaved(u8 s, u8 r) { D.savedWord0 = (u16)(s << 8 | r); }
void ClearWords() { D.status[1] = D.status[2] = D.status[3] = D.status[4] = 0; }
// Clearing the mode keeps CddTick from taking sectors. The ring keeps its bytes, because Play
// empties it before audio starts again.
void StopAudio() {
    CdAudioState = 0;
    D.mode = 0;
    CddReading = 0;
}
void Bcd2(u32 reg, u32 v) {
    SetNibble(reg, (u8)(v / 10));
    SetNibble(reg + 1, (u8)(v % 10));
}

void Report(u8 r) {
    if (r <= CddReportTrack && NoDisc()) {
        SetSR(CddStatusNoDisc, CddReportNone);
        return;
    }
    if (r >= CddReportLeadOut && NoDisc()) {
        SetSR(CddStatusNotReady, CddReportNone);
        return;
    }
    switch (r) {
        case CddReportAbsoluteTime: CddLbaToBcdMsf(D.lba); break;
        case CddReportRelativeTime: {
            s32 start = (s32)(CdCurrentToc[1 + D.track] & 0xFFFFFF);
            // CddLbaToBcdMsf adds 150, so it is taken off beforehand: at sector 1075 of a track
            // starting at 1000 the report shows 75 frames, one second.
            CddLbaToBcdMsf(D.lba - start - 150);
            break;
        }
        case CddReportTrack:
            Bcd2(0x3A, D.track);
            SetNibble(0x3C, 0);
            SetNibble(0x3D, 1);
            SetNibble(0x3E, 0);
            SetNibble(0x3F, 0);
            break;
        case CddReportLeadOut:
            CddLbaToBcdMsf((s32)CdCurrentToc[1]);
            D.status[4] = 0;
            break;
        case CddReportTrackCount: {
            CdInsertDisc();
            // Tested again because the table must be present after CdInsertDisc too; the track
            // count is read only then.
            if (NoDisc()) {
                SetSR(CddStatusNotReady, CddReportNone);
                return;
            }
            // A table of contents counts 1 to 99 tracks.
            u32 n = TrackCount();
            SetNibble(0x3A, 0);
            SetNibble(0x3B, 1);
            Bcd2(0x3C, n);
            D.status[3] = D.status[4] = 0;
            if (Nibble(0x38) == 0) {
                SetNibble(0x38, CddStatusReadingToc);
                D.savedWord0 = (u16)((D.savedWord0 & 0x00FF) | CddStatusReadingToc << 8);
            }
            break;
        }
        case CddReportTrackStart: {
            u32 n = TrackCount();
            // Two decimal digits name the track: 1 and 2 ask for track 12, whose start is word 13
            // of the table. Numbers outside 1 to n are brought to the nearest end, which keeps the
            // index within the table.
            u32 t = (u32)McdSubRegs[0x46] * 10 + McdSubRegs[0x47];
            u8 extra = McdSubRegs[0x47];
            if (t > n) {
                t = n;
                extra = (u8)((n % 10) & 4);
            } else if (t == 0) {
                t = 1;
                extra = 1;
            }
            CddLbaToBcdMsf((s32)CdCurrentToc[t + 1]);
            SetNibble(0x40, extra);
            SetNibble(0x41, 0);
            break;
        }
        default: ClearWords(); break;
    }
}

void Play(s32 target) {
    s32 dist = D.lba - target;
    // Ticks until the first sector is taken: a jump of at most 4 sectors costs 8, a longer one 28.
    // The distance must be measured before D.lba changes.
    D.playDelay = (dist >= -4 && dist <= 4) ? 8 : 28;
    D.lba = target;
    CddFindTrack();
    D.mode = CddModePlaying;
    CddReading = 1;
    McdSubRegs[0x36] = D.dataFlag;
    if (!D.dataFlag) {
        // Audio left from an earlier position must not be heard after the jump, so the ring starts
        // empty.
        memset(CdAudioRing, 0, sizeof CdAudioRing);
        CdAudioFill = CdAudioReadPos = 0;
        CdAudioState = 1;
    }
    Bcd2(0x3A, D.track);
    for (u32 r = 0x3C; r <= 0x41; r++) SetNibble(r, 0);
    // This command answers "seeking", while the saved word makes later commands start from
    // "playing".
    SetSR(CddStatusSeeking, CddReportNone);
    SetSaved(CddStatusPlaying, CddReportAbsoluteTime);
}

}  // namespace

void CddLbaToBcdMsf(s32 lba) {
    // Time on the disc runs 150 frames ahead of the sector number: sector 16 becomes 166, or
    // 00:02:16. A sum below zero shows as 0. The top byte of a table entry passes through in f, so
    // entries may be given unmasked.
    s64 a64 = (s64)lba + 150;
    u32 a = a64 < 0 ? 0 : (u32)a64;
    u32 f = a >> 24;
    a &= 0xFFFFFF;
    SetNibble(0x3A, (u8)(a / 45000));
    SetNibble(0x3B, (u8)((a % 45000) / 4500));
    SetNibble(0x3C, (u8)((a % 4500) / 750));
    SetNibble(0x3D, (u8)((a % 750) / 75));
    // A table entry's data-track bit (bit 27) shows as bit 3 of the frames' tens.
    SetNibble(0x3E, (u8)((a % 75) / 10 | (f & 0x08)));
    // The units of the frames (not of the whole count).
    SetNibble(0x3F, (u8)(a % 75 % 10));
}

s32 CddBcdMsfToLba(const u8* v) {
    // The inverse of CddLbaToBcdMsf, one digit per byte: 0, 0, 0, 2, 1, 6 gives 166 - 150 = 16.
    return (s32)(v[0] * 45000 + v[1] * 4500 + v[2] * 750 + v[3] * 75 + v[4] * 10 + v[5]) - 150;
}

static u8 Bcd(u32 v) { return (u8)((v / 10) << 4 | v % 10); }

void CdcMakeHeaderTime(u8* b, s32 lba) {
    // Unlike the status digits, the header packs two digits to a byte: sector 16 becomes 0x00,
    // 0x02, 0x16.
    u32 a = (u32)(lba + 150);
    b[0] = Bcd(a / 4500);
    b[1] = Bcd((a % 4500) / 75);
    b[2] = Bcd(a % 75);
}

void CddFindTrack() {
    if (!CdCurrentToc) return;
    u32 n = TrackCount();
    // Counts the entries at or before the head, including the one after the last track's. With
    // starts 0 and 15000 and a following entry of 30000, sector 20000 gives k = 2, track 2; a head
    // before the first start gives 0, taken as track 1.
    u32 k = 0;
    while (k < n + 1 && (s32)(CdCurrentToc[2 + k] & 0xFFFFFF) <= D.lba) k++;
    // Past that following entry the head is held on the last sector before the lead-out. Track and
    // data flag keep their values.
    if (k > n) {
        D.lba = (s32)(CdCurrentToc[1] & 0xFFFFFF) - 1;
        D.savedWord0 = (u16)((D.savedWord0 & 0x00FF) | CddStatusLeadOut << 8);
        return;
    }
    D.track = (u8)(k ? k : 1);
    // Only track 1 can count as data, and only when its entry has a flag in the top byte.
    D.dataFlag = D.track == 1 && (CdCurrentToc[2] & 0xFF000000u) ? 1 : 0;
}

void CddReset() {
    D = CddStateRecord{};
    CdSectorReady = 0;
    CdAudioState = 0;
    CddReading = 0;
    CdDiscStatus = CdDiscNone;
    // Sector -150 is time 00:00:00.
    D.lba = -150;
    D.tickPeriod = CurrentCountry == CountryEurope ? 164897 : 166416;
}

void CddCommand() {
    u8 c = McdSubRegs[0x42] & 0x0F;
    if (McdSubRegs[0x43] & 0x0F) c = CddCommandOther;  // takes the row of other commands
    // Each answer starts from the saved word, the lasting state. SetSR changes only this answer,
    // SetSaved the ones after it.
    D.status[0] = D.savedWord0;
    D.status[4] = (D.mode & CddModePlaying) && D.dataFlag ? 0x0400 : 0;
    // These four commands have an answer of their own without a disc, so they skip the common "not
    // ready".
    bool tested =
        c != CddCommandGetStatus && c != CddCommandStop && c != CddCommandReport && c != CddCommandOpenTray;
    // An open tray has no table to test: closing it decides.
    bool none = c == CddCommandCloseTray ? (CdDiscStatus & CdDiscNone) != 0 : NoDisc();
    if (tested && none) {
        SetSR(CddStatusNotReady, CddReportNone);
    } else {
        switch (c) {
            case CddCommandGetStatus:
                // Without a new request the last report type is repeated with current values, but
                // only for types below CddReportTrackCount.
                if (NoDisc())
                    SetSR(CddStatusNoDisc, CddReportNone);
                else if ((D.status[0] & 0x0F) < CddReportTrackCount)
                    Report((u8)(D.status[0] & 0x0F));
                break;
            case CddCommandStop:
                StopAudio();
                McdSubRegs[0x36] = 1;
                SetSR(CddStatusStopped, CddReportNone);
                SetSaved(CddStatusStopped, CddReportNone);
                ClearWords();
                if (NoDisc()) SetSR(CddStatusNoDisc, CddReportNone);
                break;
            case CddCommandReport: {
                u8 r = McdSubRegs[0x45] & 0x0F;
                D.status[0] = (u16)((D.status[0] & 0xFF00) | r);
                D.savedWord0 = (u16)((D.savedWord0 & 0xFF00) | r);
                Report(r);
                break;
            }
            case CddCommandPlay: Play(CddBcdMsfToLba(&McdSubRegs[0x44])); break;
            case CddCommandSeek:
                StopAudio();
                // The head moves at once and playing stays off, so no sector is taken; this answer
                // says "seeking" and the following ones "paused".
                D.lba = CddBcdMsfToLba(&McdSubRegs[0x44]);
                CddFindTrack();
                McdSubRegs[0x36] = 1;
                SetSR(CddStatusSeeking, CddReportNone);
                SetSaved(CddStatusPaused, CddReportAbsoluteTime);
                ClearWords();
                break;
            case CddCommandPause:
            case CddCommandPauseToo:
                StopAudio();
                McdSubRegs[0x36] = 1;
                SetSR(CddStatusPaused, CddReportAbsoluteTime);
                SetSaved(CddStatusPaused, CddReportAbsoluteTime);
                D.status[4] = 0;
                break;
            case CddCommandResume:
                CdAudioState = 0;
                CddReading = 0;
                // The distance to its own position is 0, so resuming costs the short delay of 8
                // ticks.
                Play(D.lba);
                break;
            case CddCommandForward:
                // Keeps the playing bit and drops the opposite direction, so the two scan modes
                // exclude each other. The larger steps are made in CddReceiveSector.
                D.mode = (u8)((D.mode & CddModePlaying) | CddModeForward);
                SetNibble(0x38, CddStatusScanning);
                D.savedWord0 = (u16)((D.savedWord0 & 0x00FF) | CddStatusScanning << 8);
                break;
            case CddCommandRewind:
                D.mode = (u8)((D.mode & CddModePlaying) | CddModeRewind);
                SetNibble(0x38, CddStatusScanning);
                D.savedWord0 = (u16)((D.savedWord0 & 0x00FF) | CddStatusScanning << 8);
                break;
            case CddCommandCloseTray:
                SetSR(CddStatusNotReady, CddReportNone);
                if (CdDiscStatus & CdDiscTrayOpen) {
                    // Closing an empty tray leaves no disc.
                    CdDiscStatus = CdCurrentToc ? 0 : CdDiscNone;
                    SetSR(CddStatusTrayMoved, CddReportNone);
                }
                SetSaved(CddStatusStopped, CddReportNone);
                ClearWords();
                break;
            case CddCommandOpenTray:
                SetSR(CddStatusNotReady, CddReportNone);
                if (!(CdDiscStatus & CdDiscTrayOpen)) {
                    StopAudio();
                    CdDiscStatus = CdDiscTrayOpen;
                    SetSR(CddStatusTrayMoved, CddReportNone);
                }
                SetSaved(CddStatusTrayOpen, CddReportNone);
                ClearWords();
                break;
            default: ClearWords(); break;
        }
    }
    // The answer waits for the next sector tick, which copies it to the registers and raises the
    // interrupt.
    D.reportPending = 1;
}

// The sector at the head: asked for ahead, taken from the cache.
static void CdRequestSector() { CdRequestSectorAt(D.lba); }
static void CdFetchSector() { CdFetchSectorAt(D.lba); }

void CddTick() {
    D.tickAccum += 795;
    if (D.tickAccum < D.tickPeriod) return;
    // Subtracting the period instead of clearing keeps the remainder. 166416 / 795 is about 209.3,
    // so a tick comes after 209 or 210 calls and the average rate holds.
    D.tickAccum -= D.tickPeriod;
    // Asked for during the play delay too, so the cache can have the sector by the time it is due.
    if (D.mode & CddModePlaying) CdRequestSector();
    bool take = true;
    if (D.playDelay) take = --D.playDelay == 0;
    if (take && (D.mode & CddModePlaying)) {
        CdFetchSector();
        // When the sector has not arrived the head stays, and the next tick asks for the same one
        // again.
        if (CdSectorReady & 1) {
            CddReceiveSector();
            CdSectorReady = 0;
        }
    }
    if (D.reportPending) {
        D.reportPending = 0;
        u32 sum = 0;
        for (int w = 0; w < 5; w++) {
            McdSubRegs[0x38 + 2 * w] = (u8)(D.status[w] >> 8);
            McdSubRegs[0x39 + 2 * w] = (u8)D.status[w];
        }
        // The check digit covers the nine registers before it and replaces whatever status[4] put
        // in 0x41: a sum of 10 gives 5, bringing the low four bits of the total to 15.
        for (u32 r = 0x38; r <= 0x40; r++) sum += McdSubRegs[r];
        McdSubRegs[0x41] = (u8)(~sum & 0x0F);
        McdSubRaiseIrq(McdIrqDrive);
    }
}

static void AppendSector(const u8* bytes) {
    // The caller must have checked that a whole sector fits; a null pointer appends silence.
    CdAudioFill &= ~1u;
    if (bytes)
        memcpy(CdAudioRing + CdAudioFill, bytes, SectorBytes);
    else
        memset(CdAudioRing + CdAudioFill, 0, SectorBytes);
    CdAudioFill += SectorBytes;
}

void CddReceiveSector() {
    // The header must be ready before CdcLoadSector, which copies it into its buffer ahead of the
    // data.
    CdcMakeHeaderTime(CdcState.head, D.lba);
    CdcState.head[3] = 1;
    CdcLoadSector();
    if (CdcState.write[CdcRegCtrl1] & CdcCtrl1ClearHeader) memset(CdcState.head, 0, 4);
    s32 step = 0;
    if (D.mode & CddModeForward)
        step = 16;
    else if (D.mode & CddModeRewind)
        step = (u32)D.lba < 16 ? -D.lba : -16;
    // Tests the register set for the sector just received; it is renewed only after the head has
    // moved.
    if (!(McdSubRegs[0x36] & 1)) {
        if (!(D.mode & (CddModeForward | CddModeRewind))) step = 1;
        if (CdAudioState) {
            // Bit 1 is still clear on the first sector of a run, so up to two sectors of silence
            // go in front as a reserve for the mixer.
            if (!(CdAudioState & 2))
                for (int i = 0; i < 2 && CdAudioFill + SectorBytes < CdAudioRingBytes; i++)
                    AppendSector(nullptr);
            if (CdAudioFill + SectorBytes >= CdAudioRingBytes)
                step = 0;  // full: the same sector again at the next tick
            else
                AppendSector(CdSectorBuffer);
            u8 present = CdSubcodePresent.load();
            if (CDGMode || present) {
                // The index moves back by 30 in a ring of 128, so from 0 the 96 bytes start at 98
                // and wrap to end at 65.
                McdSubcodeIndex = (u8)((McdSubcodeIndex - 30) & 0x7F);
                const u8* sub = CdSectorBuffer + SectorBytes;
                u8 result[96];
                if (CDGMode == 2 || present) {
                    // The window slides by one sector of 96 bytes. The new bytes land beyond its
                    // first 96, so the packet copied out below is built wholly from earlier
                    // sectors.
                    memmove(McdSubcodeWindow, McdSubcodeWindow + 96, 288);
                    for (int p = 0; p < 4; p++)
                        for (int n = 0; n < 24; n++) {
                            McdSubcodeWindow[264 + 24 * p + McdSubcodeDeinterleave[n]] = sub[24 * p + n];
                        }
                    memcpy(result, McdSubcodeWindow, 96);
                } else {
                    memcpy(result, sub, 96);
                }
                for (int i = 0; i < 96; i++) McdSubcodeRing[(McdSubcodeIndex + i) & 0x7F] = result[i];
                McdSubRaiseSubcodeIrq();
            }
            CdAudioState |= 2;
        }
    }
    D.lba += step;
    CddFindTrack();
    McdSubRegs[0x36] = D.dataFlag;
    // The head has come from data into an audio track while playing. Play prepares the ring only
    // when it starts on audio, so it is set up here, with two silent sectors in front.
    if (!D.dataFlag && !CdAudioState) {
        memset(CdAudioRing, 0, 2 * SectorBytes);
        memcpy(CdAudioRing + 2 * SectorBytes, CdSectorBuffer, SectorBytes);
        CdAudioFill = 3 * SectorBytes;
        CdAudioReadPos = 0;
        CdAudioState = 1;
    }
}

void CddMixAudio() {
    if (CdAudioReadPos == CdAudioFill) return;
    u16 fader = (u16)(McdSubRegs[0x34] << 8 | McdSubRegs[0x35]);
    // Bit 14 means full volume. Doubled, 0x3FF0 is 32736, so a sample of 10000 adds 4995, or 9990
    // with SoundOverdrive; even then the product with -32768 fits in 32 bits.
    s32 v = (fader & 0x4000) ? 0x3FF0 : (fader & 0x3FF0);
    v *= 2;
    if (SoundOverdrive) v *= 2;
    u32 pos = CdAudioReadPos;
    // A sample pair is 4 bytes, so a step of 2 plays every other pair, and 0 counts as 1.
    u32 stride = 4u * (CdAudioStep ? CdAudioStep : 1);
    for (u32 i = 0; i < SndSamplesPerFrame; i++, pos += stride) {
        if (pos + 4 > CdAudioRingBytes) break;
        s16 l, r;
        memcpy(&l, CdAudioRing + pos, 2);
        memcpy(&r, CdAudioRing + pos + 2, 2);
        u32 out = SndFrameSamples[i];
        s32 ol = (s16)(out & 0xFFFF) + ((l * v) >> 16);
        s32 orr = (s16)(out >> 16) + ((r * v) >> 16);
        ol = ol > 32767 ? 32767 : ol < -32767 ? -32767 : ol;
        orr = orr > 32767 ? 32767 : orr < -32767 ? -32767 : orr;
        SndFrameSamples[i] = SndPair(ol, orr);
    }
    u32 consumed = pos - CdAudioReadPos;
    // What was not played moves to the front, where the next frame reads it and AppendSector adds
    // to it: 735 samples at stride 4 use up 2940 bytes. With less than that queued the ring simply
    // becomes empty.
    if (CdAudioFill > consumed) {
        memmove(CdAudioRing, CdAudioRing + consumed, CdAudioFill - consumed);
        CdAudioFill -= consumed;
    } else {
        CdAudioFill = 0;
    }
}
