// libFuzzer target over the save-state loaders: the first byte picks the file family and
// the running machine (Mega Drive with or without the SVP or as a Pico, or a Master System or
// Game Gear), the rest is the file or patches of a good one, of that machine or another. A
// file the check passes must load, a refused one must leave the machine untouched; an
// accepted one must leave every loaded index, address and depth in range. A good file of
// another machine or model, or one cut in its trailer or whose trailer's version names
// another size, must be refused.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "common/endian.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "mcd/mcd.h"
#include "mars/mars.h"
#include "md/md.h"
#include "md/pico/pico.h"
#include "md/svp/svp.h"
#include "md/vdp/vdp.h"
#include "media/state.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "sms/sms.h"
#include "sound/psg.h"

namespace {

// Exact-size buffers: the sanitizer stops any access past them.
struct Buffers {
    std::vector<u8> rom, work, z80, vram, prg, word1, word2, wave, frame, sdram;
    Buffers()
        : rom(MdRomImageSize),
          work(MdWorkRamSize),
          z80(SmsMemoryImageSize),
          vram(0x10000),
          prg(McdPrgRamSize),
          word1(McdWordRamSize),
          word2(McdWordRamSize),
          wave(PcmWaveRamSize),
          frame(MarsFrameBufferSize),
          sdram(MarsSdramSize) {
        MarsFrameBuffer = frame.data();
        MarsSdram = sdram.data();
        McdPrgRam = prg.data();
        McdWordRam1M = word1.data();
        McdWordRam2M = word2.data();
        PcmWaveRam = wave.data();
        MdRomImage = rom.data();
        MdWorkRam = work.data();
        MdZ80Ram = z80.data();
        VdpVram = vram.data();
    }
};

void Check(bool ok) {
    if (!ok) abort();
}

// Offsets of the bytes that decide how the rest is read: the version, flags and this
// program's fields of the Mega Drive part, the 68000 context bytes, the Z80 bank, the starts
// of the blocks and their stack and pointer fields, and the Z80 consoles' VDP port, memory
// and battery records.
const size_t kSteering[] = {0x08,
                            0x10,
                            0x18,
                            0x20,
                            0x28,
                            0x30,
                            0x40,
                            0x48,
                            0x50,
                            0xDA,
                            0x434,
                            0x43C,
                            0x3E4 + 16,  // this program's fields: a transfer still running
                            0x43A,       // the Pico's flag
                            0x440,       // and the controller ports or the Pico's FIFO
                            0x22478 + 0x5A,
                            0x22478 + 0xEF228,
                            0x22478 + 0xEF240,
                            0x22478 + 0x20C50,
                            0x22478 + 0x20C58,
                            0x30,
                            0x40B8,
                            0x40BC + 0x2000,
                            0x40BC + 0x2003,
                            0x40BC + 0x2083,
                            0x22478 + 96,
                            0x22478 + 152,
                            0x22478 + 0x82600,
                            0x22478 + 0x8263D};
const size_t kSteeringCount = sizeof kSteering / sizeof kSteering[0];

// The machine a setup names: bit 0 the Z80 consoles, bit 1 the SVP running or, with bit 0,
// the Game Gear, bit 2 the Mega-CD, bit 3 the 32X running.
void SetMachine(u8 kind) {
    SysMachine = (kind & 1) ? MachineMasterSystem : (kind & 4) ? MachineMegaCd : MachineMegaDrive;
    SvpPresence = (kind & 2) ? 3 : 0;
    // A real model, which the Z80 consoles' files name.
    SmsModel = (kind & 3) == 3 ? SmsModelGameGear : SmsModelMasterSystem;
    MarsState = (kind & 8) ? MarsStateRunning : MarsStateOff;
}

// A file as this build writes it for the machine of a kind (SetMachine), one per kind.
const std::vector<u8>& Template(u8 kind) {
    static std::vector<u8> made[16];
    std::vector<u8>& t = made[kind & 15];
    if (!t.empty()) return t;
    SetMachine(kind);
    PicoPresence = 0;  // the templates are a Mega Drive's
    FILE* out = tmpfile();
    if (!out) abort();
    StateCursor f = StateCursor::ToFile(out);
    SmsFlatMap = 0;
    SramUsedStart = 0;
    SramUsedEnd = 128;
    if (!((kind & 1) ? StateWriteSms(&f) : StateWriteGenesis(&f))) abort();
    t.resize((size_t)ftell(out));
    rewind(out);
    if (fread(t.data(), 1, t.size(), out) != t.size()) abort();
    fclose(out);
    return t;
}

bool Same(const std::vector<u8>& a, const std::vector<u8>& b, size_t at, size_t count) {
    return at + count <= a.size() && at + count <= b.size() && !memcmp(&a[at], &b[at], count);
}

// What the running machine must make of a template of `kind` whose fields that name its
// machine and its end the patches and the cut left as written. A state of another family, of
// the Mega-CD outside it or of another machine in the Mega-CD, of the other Z80 console, or
// cut after its body but short of the trailer or with a trailer of another size than its
// version's, is refused; a 32X or SVP state that loads has started that add-on.
struct Expected {
    bool refused = false, mars = false, svp = false;
};
Expected Expect(const std::vector<u8>& file, const std::vector<u8>& t, u8 kind) {
    Expected e;
    if (!Same(file, t, 0, 8)) return e;
    if ((kind & 1) != (SysMachine == MachineMasterSystem)) {
        e.refused = true;
        return e;
    }
    if (kind & 1) {
        const size_t battery = 0x40BC + (size_t)t[0x40B9] * 1024;
        const size_t body = battery + 3 + (t[battery] == 1 ? ReadLe16(&t[battery + 1]) : 0);
        if (!Same(file, t, 0x40B9, 3) || !Same(file, t, battery, 3) || body + 21 != t.size()) return e;
        if (file.size() <= body) return e;
        // After the body: one whole trailer of its version's size, and a version-2 one of the
        // running model, or the file is refused.
        const size_t left = file.size() - body;
        const u8* trailer = &file[body];
        const bool whole = left >= 5 && Same(file, t, body, 4) &&
                           ((trailer[4] == 1 && left == 20) || (trailer[4] == 2 && left == 21));
        if (!whole || (trailer[4] == 2 && trailer[20] != SmsModel)) e.refused = true;
        return e;
    }
    if (file.size() != t.size() || !Same(file, t, 0x52, 1)) return e;
    const u8 flags = t[0x52];
    if (((flags & 1) != 0) != (SysMachine == MachineMegaCd)) e.refused = true;
    e.mars = flags & 2;
    e.svp = flags & 4;
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static Buffers buffers;
    if (size < 1) return 0;
    const u8 setup = data[0];
    const u8* file = data + 1;
    size_t n = size - 1;
    // With bit 7, the input patches a file this build wrote: four bytes a patch (a 24-bit
    // position and a value), then bit 6 cuts the file at a point taken from the first patch.
    // The file is of the running machine, or with bit 5 of the machine the next byte names.
    std::vector<u8> made;
    const std::vector<u8>* written = nullptr;
    u8 kind = setup & 15;
    if (setup & 0x80) {
        if ((setup & 0x20) && n) kind = *file++ & 15, n--;
        written = &Template(kind);
        made = *written;
        for (size_t i = 0; i + 4 <= n; i += 4) {
            // A first byte with bit 7 picks one of the fields that steer the reading.
            size_t at = (((size_t)file[i] << 16) | ((size_t)file[i + 1] << 8) | file[i + 2]) % made.size();
            if (file[i] & 0x80)
                at = (kSteering[file[i + 1] % kSteeringCount] + (file[i + 2] & 7)) % made.size();
            made[at] = file[i + 3];
        }
        if ((setup & 0x40) && n >= 3) made.resize((((size_t)file[0] << 8) | file[1]) * made.size() >> 16);
        file = made.data();
        n = made.size();
    }
    SetMachine(setup);
    PicoPresence = (setup & 0x10) ? 3 : 0;
    const Expected expected = written ? Expect(made, *written, kind) : Expected{};
    StateCursor f = StateCursor::FromBuffer(file, n);
    // A file the check passes loads whole; one it refuses changes nothing.
    const u8 before[4] = {VdpRegs[0], VdpVram[0x1234], MdWorkRam[0x100], (u8)Z80Cpu.pc};
    const bool fits = (setup & 1) ? StateCheckSms(file, n) : StateCheckGenesis(file, n);
    const bool loaded = (setup & 1) ? StateReadSms(&f) : StateReadGenesis(&f);
    Check(loaded == fits);
    Check(!(loaded && expected.refused));
    Check(!loaded || !expected.mars || MarsState == MarsStateRunning);
    Check(!loaded || !expected.svp || SvpPresence == 3);
    if (!loaded) {
        const u8 after[4] = {VdpRegs[0], VdpVram[0x1234], MdWorkRam[0x100], (u8)Z80Cpu.pc};
        Check(!memcmp(before, after, sizeof before));
        return 0;
    }
    if (setup & 1) {
        Check(SmsVdp.address <= 0x3FFF && SmsVdp.code <= 3 && Z80Cpu.im <= 2);
        return 0;
    }
    Check(M68kMainContext.map <= 2 && M68kMainContext.acceptedLevel <= 7);
    Check((MdZ80BusState.bankBase & 0x7FFF) == 0 && MdZ80BusState.bankBase <= 0xFF8000);
    Check(VdpState.address <= 0x1FFFF && Z80Cpu.im <= 2);
    Check(VdpState.dmaRemaining <= 0x10000 && VdpState.heldWriteOffset < 16 && PsgState.psgLatchedReg <= 7);
    Check(VdpState.slotsPerLine <= 205 && MdIoGunKind <= 2);
    for (u8 phase : MdIoSixButtonPhase) Check(phase <= 10);
    Check(PicoAdpcm.state <= PicoAdpcmStarting && PicoAdpcm.volume <= 7 && PicoAdpcm.stepIndex <= 15);
    Check(PicoAdpcm.readIndex <= 63 && PicoAdpcm.writeIndex <= 63 && PicoPage <= 0x3F);
    Check(SvpState.stackPointer <= SvpStackSize && M68kSubContext.map <= 2);
    Check(StampState.trace < McdWordRamSize && StampState.mapBase < McdWordRamSize &&
          StampState.destination < McdWordRamSize && StampState.lineStart < McdWordRamSize);
    if (MarsState == MarsStateRunning) {
        Check(MarsRegs.bank <= 3 && PwmState.cycle <= 0xFFF);
        for (const Sh2Context* c : {&Sh2Master, &Sh2Slave})
            Check(c->wdtLevel <= 15 && c->dmacLevel <= 15 && c->divuLevel <= 15 && c->sciRxLevel <= 15 &&
                  c->cycles >= -100000 && c->cycles <= 100000);
    }
    return 0;
}
