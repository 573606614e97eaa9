// The sound ring on DirectSound: a looping secondary buffer of 8 frame segments.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>

#include "shell/sound_ring_internal.h"
#include "shell/sys.h"

static LPDIRECTSOUND SndDevice = nullptr;
static LPDIRECTSOUNDBUFFER SndPrimaryBuffer = nullptr;
static LPDIRECTSOUNDBUFFER SndRingBuffer = nullptr;
static u32 ringBytes = 0;

// Releases the buffers before the device that made them. Each pointer is tested and then nulled,
// so this works on a half-built set after a failed open and may be called repeatedly.
static void ReleaseAll() {
    if (SndRingBuffer) {
        SndRingBuffer->Stop();
        SndRingBuffer->Release();
    }
    SndRingBuffer = nullptr;
    if (SndPrimaryBuffer) {
        SndPrimaryBuffer->Stop();
        SndPrimaryBuffer->Release();
    }
    SndPrimaryBuffer = nullptr;
    if (SndDevice) SndDevice->Release();
    SndDevice = nullptr;
    ringBytes = 0;
}

bool SndDevOpen(u32 rate, u32 bytes, bool softwareBuffer) {
    if (FAILED(DirectSoundCreate(nullptr, &SndDevice, nullptr))) {
        SndDevice = nullptr;
        return false;
    }
    // DirectSound lets a program set the primary buffer's format only at priority level or above,
    // so this must precede SetFormat.
    if (FAILED(SndDevice->SetCooperativeLevel((HWND)WinMainWindow, DSSCL_PRIORITY))) {
        ReleaseAll();
        return false;
    }
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = 16;
    // Two channels of two bytes make a 4-byte block; at a rate of 44100 that is 176400 bytes a
    // second.
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = rate * 4;
    format.cbSize = 0;
    // A primary buffer is described without size or format; both stay zero here, and the format is
    // set once it exists.
    DSBUFFERDESC pd = {};
    pd.dwSize = sizeof pd;
    pd.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (FAILED(SndDevice->CreateSoundBuffer(&pd, &SndPrimaryBuffer, nullptr)) ||
        FAILED(SndPrimaryBuffer->SetFormat(&format))) {
        ReleaseAll();
        return false;
    }
    DSBUFFERDESC rd = {};
    rd.dwSize = sizeof rd;
    // Global focus keeps the ring audible while another program's window is in front; the position
    // flag asks for the more accurate play cursor that pacing relies on.
    rd.dwFlags =
        DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | (softwareBuffer ? DSBCAPS_LOCSOFTWARE : 0);
    rd.dwBufferBytes = bytes;
    rd.lpwfxFormat = &format;
    if (FAILED(SndDevice->CreateSoundBuffer(&rd, &SndRingBuffer, nullptr))) {
        SndRingBuffer = nullptr;
        ReleaseAll();
        return false;
    }
    // Set only once the ring exists, as this is the bound SndDevWrite checks against. The ring's
    // contents are not cleared here; SndInit does that next.
    ringBytes = bytes;
    // The primary buffer keeps looping while the ring is stopped and restarted, so the mixer stays
    // running.
    SndPrimaryBuffer->Play(0, 0, DSBPLAY_LOOPING);
    return true;
}

void SndDevClose() { ReleaseAll(); }
bool SndDevPresent() { return SndRingBuffer != nullptr; }
void SndDevStop() {
    if (SndRingBuffer) SndRingBuffer->Stop();
}
// Stop leaves the position where it was and Play resumes there, which is why SndRestart rewinds
// first.
void SndDevPlay() {
    if (SndRingBuffer) SndRingBuffer->Play(0, 0, DSBPLAY_LOOPING);
}
void SndDevRewind() {
    if (SndRingBuffer) SndRingBuffer->SetCurrentPosition(0);
}

bool SndDevWrite(u32 offset, const void* data, u32 bytes) {
    if (!SndRingBuffer || offset > ringBytes || bytes > ringBytes - offset) return false;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Lock returns a second piece when the range wraps past the buffer's end; otherwise p2 is null
    // and n2 is 0.
    if (FAILED(SndRingBuffer->Lock(offset, bytes, &p1, &n1, &p2, &n2, 0))) return false;
    const u8* src = (const u8*)data;
    // Both copies are capped by the bytes still wanted and by the piece's length, so neither
    // source nor buffer is overrun.
    if (p1) memcpy(p1, src, n1 < bytes ? n1 : bytes);
    if (p2 && n1 < bytes) memcpy(p2, src + n1, (bytes - n1) < n2 ? bytes - n1 : n2);
    SndRingBuffer->Unlock(p1, n1, p2, n2);
    return true;
}

void SndDevClear() {
    if (!SndRingBuffer) return;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(SndRingBuffer->Lock(0, ringBytes, &p1, &n1, &p2, &n2, 0))) return;
    if (p1) memset(p1, 0, n1);
    if (p2) memset(p2, 0, n2);
    SndRingBuffer->Unlock(p1, n1, p2, n2);
}

bool SndDevCursors(u32* play, u32* write) {
    if (!SndRingBuffer) return false;
    DWORD p = 0, w = 0;
    if (FAILED(SndRingBuffer->GetCurrentPosition(&p, &w))) return false;
    *play = p;
    *write = w;
    return true;
}

void SndDevRestoreLost() {
    DWORD status = 0;
    if (SndPrimaryBuffer) {
        if (SUCCEEDED(SndPrimaryBuffer->GetStatus(&status)) && (status & DSBSTATUS_BUFFERLOST))
            SndPrimaryBuffer->Restore();
        SndPrimaryBuffer->Play(0, 0, DSBPLAY_LOOPING);
    }
    if (SndRingBuffer) {
        if (SUCCEEDED(SndRingBuffer->GetStatus(&status)) && (status & DSBSTATUS_BUFFERLOST)) {
            SndRingBuffer->Restore();
            // Restore brings back the buffer's memory but not its contents, so the ring is zeroed
            // before it plays. A ring that was not lost keeps its samples.
            SndDevClear();
        }
        SndRingBuffer->Play(0, 0, DSBPLAY_LOOPING);
    }
}
