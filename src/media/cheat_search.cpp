// The code search: a snapshot of work RAM and one candidate byte per RAM byte (0xFF not yet
// tested, 0 dropped, anything else a candidate whose meaning depends on the search kind).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/strfmt.h"
#include "md/md.h"
#include "media/cheat.h"
#include "session/session.h"
#include "session/messages.h"

// Finds RAM bytes that hold a wanted quantity by elimination. CheatSearchStart copies the running
// family's RAM and marks each byte untested; the rounds then zero the marks of bytes that fail
// their test, and the report lists what is left. No round refreshes the snapshot, so differences
// are measured from the start of the search. CheatSearchStateBegin prepares the marks for a state
// search.
u8 CheatSearchState;
static u8* CheatSearchBuffer;  // snapshot, then one candidate byte per RAM byte
u32 CheatSearchSize;
static u8 CheatSearchMachine;  // the family the snapshot was taken under

namespace {

enum : u32 { MdRamBytes = 0x10000, SmsRamBytes = 0x2000 };

// The running family's RAM, or null.
const u8* CurrentRam(u32* size) {
    if (SysMachine == MachineMegaDrive && MdWorkRam) {
        *size = MdRamBytes;
        return MdWorkRam;
    }
    if (SysMachine == MachineMasterSystem && CheatSms.memoryImage) {
        *size = SmsRamBytes;
        return CheatSms.memoryImage + 0xC000;
    }
    return nullptr;
}

// What the round may compare: the buffer's own size, under the family it was taken for.
const u8* RoundRam() {
    u32 size;
    const u8* ram = CurrentRam(&size);
    // The null test comes first because CurrentRam leaves size unset when it returns null.
    if (!ram || !CheatSearchMatchesMachine() || size < CheatSearchSize) return nullptr;
    return ram;
}

u8* Snapshot() { return CheatSearchBuffer; }
u8* Candidates() { return CheatSearchBuffer + CheatSearchSize; }

// A number as the 32-bit runtime's strtol reads it, automatic base or the one given.
s32 ReadNumber(const char* text, int base) {
    errno = 0;
    long long v = strtoll(text, nullptr, base);
    // Clamping, not truncating, matters for large input: "0xFFFFFFFF" gives 0x7FFFFFFF, not -1.
    if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    if (v < -0x7FFFFFFFLL - 1) v = -0x7FFFFFFFLL - 1;
    return (s32)v;
}

}  // namespace

bool CheatSearchStart() {
    // Freeing first means a failed start leaves no search behind, not the old one.
    CheatSearchFree();
    u32 size;
    const u8* ram = CurrentRam(&size);
    if (!ram) return false;
    CheatSearchBuffer = (u8*)malloc((size_t)size * 2);
    if (!CheatSearchBuffer) return false;
    CheatSearchSize = size;
    CheatSearchMachine = SysMachine;
    memcpy(Snapshot(), ram, size);
    memset(Candidates(), 0xFF, size);
    return true;
}

void CheatSearchFree() {
    free(CheatSearchBuffer);
    CheatSearchBuffer = nullptr;
    CheatSearchSize = 0;
    CheatSearchMachine = MachineNone;
}

bool CheatSearchMatchesMachine() { return CheatSearchBuffer && CheatSearchMachine == SysMachine; }

void CheatSearchValueRound(const char* text) {
    const u8* ram = RoundRam();
    if (!ram) return;
    // The text is read both ways and cut to a byte: "10" gives v = 10 and h = 16.
    s32 v = (u8)ReadNumber(text, 0);
    s32 h = (u8)ReadNumber(text, 16);
    u8* c = Candidates();
    for (u32 i = 0; i < CheatSearchSize; i++) {
        s32 r = ram[i];
        switch (c[i]) {
            case 0: break;
            // The mark records which reading fitted, and later rounds hold the byte to it. For
            // "10", a byte of 10 gets 2, 9 gets 1 (stored one less than shown) and 16 gets 3.
            case 0xFF: c[i] = r == v ? 2 : r == v - 1 ? 1 : r == h ? 3 : 0; break;
            case 2:
                if (r != v) c[i] = 0;
                break;
            case 1:
                if (r != v - 1) c[i] = 0;
                break;
            case 3:
                if (r != h) c[i] = 0;
                break;
            default: c[i] = 0; break;
        }
    }
}

void CheatSearchPercentRound(u32 percent) {
    const u8* ram = RoundRam();
    if (!ram || !percent) return;
    const u8* s = Snapshot();
    u8* c = Candidates();
    for (u32 i = 0; i < CheatSearchSize; i++) {
        if (c[i] == 0xFF) {
            // The first round tests no live RAM: it stores the percentage the snapshot stood at. A
            // zero byte cannot be scaled, so it is dropped.
            c[i] = s[i] ? (u8)percent : 0;
        } else if (c[i]) {
            // Both readings are scaled to their full amount and must agree within about a tenth. A
            // snapshot of 80 at 100 percent gives a = 80, t = 8; at 50 percent a live 40 gives b =
            // 80 and stays, while 30 gives 60 and goes.
            u32 a = s[i] * 100u / c[i], b = ram[i] * 100u / percent, t = a / 10;
            bool keep = (b < a && b + t >= a) || (b >= a && b < a + t);
            if (!keep) c[i] = 0;
        }
    }
}

void CheatSearchStateBegin(CheatStateStart kind) {
    if (!CheatSearchBuffer) return;
    const u8* s = Snapshot();
    u8* c = Candidates();
    for (u32 i = 0; i < CheatSearchSize; i++) {
        if (kind == CheatStateInactive) {
            if (s[i]) c[i] = 0;
        } else if (kind == CheatStateActive) {
            // The mark becomes the active value itself, which the report prints.
            c[i] = (s[i] == 1 || s[i] == 0xFF) ? s[i] : 0;
        }
    }
}

void CheatSearchStateRound(bool changed) {
    const u8* ram = RoundRam();
    if (!ram) return;
    const u8* s = Snapshot();
    u8* c = Candidates();
    for (u32 i = 0; i < CheatSearchSize; i++) {
        if (!c[i]) continue;
        if (!changed) {
            if (ram[i] != s[i]) c[i] = 0;
        } else if (ram[i] == s[i]) {
            c[i] = 0;
        } else if (!s[i]) {
            // The byte was inactive at the snapshot, so its live value is the active one to
            // report. It differs from zero here, so storing it cannot drop the candidate.
            c[i] = ram[i];
        }
    }
}

void CheatSearchDiffRound(const char* text, bool greater) {
    const u8* ram = RoundRam();
    if (!ram) return;
    // The typed sign is discarded; greater alone sets the direction.
    s32 d = (s16)(u16)ReadNumber(text, 0);
    if (d < 0) d = -d;
    if (!greater) d = -d;
    const u8* s = Snapshot();
    u8* c = Candidates();
    // The sum wraps as a byte does: 250 plus 10 matches 4.
    for (u32 i = 0; i < CheatSearchSize; i++)
        if (c[i] && ram[i] != (u8)(s[i] + d)) c[i] = 0;
}

int CheatSearchCount() {
    if (!CheatSearchBuffer) return 0;
    int n = 0;
    const u8* c = Candidates();
    for (u32 i = 0; i < CheatSearchSize; i++) n += c[i] != 0;
    return n;
}

int CheatSearchReport(char* message, size_t size, void (*line)(const char* text, void* ctx), void* ctx) {
    int n = CheatSearchCount();
    // Past the limit only the message is written and line is never called.
    if (n > CheatSearchListMax) {
        StrFormat(message, size, "Possible codes found: %d - too many to list", n);
        return n;
    }
    StrFormat(message, size, "Possible codes found: %d", n);
    bool sms = CheatSearchMachine == MachineMasterSystem;
    bool byState = CheatSearchState == CheatSearchByState;
    const u8* s = Snapshot();
    const u8* c = Candidates();
    for (u32 i = 0; i < CheatSearchSize && line; i++) {
        if (!c[i]) continue;
        char text[24];
        // A state search reports the active value kept in the mark, the others the byte's value at
        // the snapshot.
        u32 value = byState ? c[i] : s[i];
        if (sms)
            StrFormat(text, sizeof text, "%6.6X:%2.2X", 0xC000 + i, value);
        else
            StrFormat(text, sizeof text, "%6.6X:%4.4X", 0xFF0000 + i, value);
        line(text, ctx);
    }
    return n;
}
