// The Master System family save-state file ("QSMS"): Z80, VDP, sound chips, mapper and
// ports, CRAM, VRAM, the work RAM (or the flat map's upper 32 KB) and the battery RAM, then
// this program's trailer.
#include <cstring>

#include "common/endian.h"
#include "cpu/z80/z80.h"
#include "md/md.h"
#include "media/state.h"
#include "session/session.h"
#include "session/settings.h"
#include "sms/sms.h"
#include "sound/psg.h"
#include "sound/ym2413.h"

namespace {

enum : u32 {
    OffMemoryRecord = 0x40B9,
    OffMemoryData = 0x40BC,
};
const u8 kMagic[8] = {'Q', 'S', 'M', 'S', 1, 0, 0x83, 0x39};

bool MagicFits(const u8* d) { return !memcmp(d, kMagic, 4) && d[6] == 0x83 && d[7] == 0x39; }

// The battery bytes a save holds: SramUsedEnd - SramUsedStart + 1, none for 0 or 1.
u32 BatteryCount() {
    if (SramUsedEnd < SramUsedStart) return 0;
    u32 n = SramUsedEnd - SramUsedStart + 1;
    if (n > 0xFFFF) n = 0xFFFF;
    return n > 1 ? n : 0;
}

// The fields that the file holds in another form than the machine, or that a load checks
// before taking: made before a save, applied after a load.
struct SmsFields {
    u8 head[8] = {};
    u8 fmSwitch = 0;
    u8 memory[3] = {};   // 1 KB units, the Z80 address
    u8 battery[3] = {};  // 1 when the bytes follow, their count
};

void WalkSms(StateCursor* k, SmsFields& f) {
    k->Bytes(f.head, 8);
    Z80StateWalk(*k, Z80StateLayoutShort);
    SmsVdpStateWalk(*k);
    PsgStateWalk(*k);
    Ym2413StateWalk(*k);
    SmsStateWalkPorts(*k);
    k->U8(f.fmSwitch);
    SmsVdpStateWalkMemories(*k);
    // The memory the record names (the work RAM, or the flat map's upper 32 KB), then the
    // battery record and its bytes.
    k->At(OffMemoryRecord);
    k->Bytes(f.memory, 3);
    const u32 units = f.memory[0], at = ReadLe16(f.memory + 1);
    if (at + units * 1024 > SmsMemoryImageSize) {
        k->failed = true;
        return;
    }
    k->Bytes(SmsMemoryImage + at, units * 1024);
    k->Bytes(f.battery, 3);
    if (f.battery[0] == 1) k->Bytes(SramBuffer, ReadLe16(f.battery + 1));
}

}  // namespace

bool StateWriteSms(StateCursor* k) {
    SmsFields f = {.fmSwitch = YM2413Disable};
    memcpy(f.head, kMagic, 8);
    if (SmsFlatMap) {
        f.memory[0] = 0x20, f.memory[2] = 0x80;
    } else {
        const u32 battery = BatteryCount();
        f.memory[0] = 0x08, f.memory[2] = 0xC0;
        f.battery[0] = battery ? 1 : 0;
        f.battery[1] = (u8)battery;
        f.battery[2] = (u8)(battery >> 8);
    }
    WalkSms(k, f);
    SmsStateWalkTrailer(*k);
    return k->Ok();
}

bool StateCheckSms(const u8* d, size_t size) {
    if (size < OffMemoryData || !MagicFits(d)) return false;
    // The memory record must stay inside the 64 KB image and the file must hold its data
    // and the battery record that follows.
    u32 units = d[OffMemoryRecord], address = ReadLe16(d + OffMemoryRecord + 1);
    if (address + units * 1024 > SmsMemoryImageSize) return false;
    size_t at = OffMemoryData + (size_t)units * 1024;
    if (size < at + 3) return false;
    const size_t battery = d[at] == 1 ? ReadLe16(d + at + 1) : 0;
    if (size - (at + 3) < battery) return false;
    // A Game Gear's state in a Master System run, or the reverse, when the file names its
    // model: the other machine's screen and ports would only break the picture.
    at += 3 + battery;
    return SmsStateTrailerFits(d + at, size - at, SmsModel);
}

bool StateReadSms(StateCursor* k) {
    if (k->at || !k->in || !StateCheckSms(k->in, k->size)) return false;
    Ym2413Reset();
    SmsFields f = {};
    WalkSms(k, f);
    if (!k->Ok()) return false;
    // The battery bytes loaded are the game's now: the power-off saves them, even when the
    // game writes none of them again.
    const u32 battery = f.battery[0] == 1 ? ReadLe16(f.battery + 1) : 0;
    if (battery > 1) {
        SramUsedStart = 0;
        if (SramUsedEnd < battery - 1) SramUsedEnd = battery - 1;
    }
    YM2413Disable = (u8)((YM2413Disable & 1) | (f.fmSwitch & 0xFE));  // the user's switch stays
    SmsVdpStateLoaded();
    if (f.memory[0] == 8) SmsRebuildMemoryImage();
    Ym2413ReloadPatches();
    // This program's fields follow when the file was written by it.
    SmsStateWalkTrailer(*k);
    return true;
}
