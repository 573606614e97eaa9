// Discs made at test time (genisoimage with our own system area, a raw 2352-byte wrapper,
// a sox WAV track, CUE sheets) opened by mdrun with the stub BIOS.
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/watched_files.h"
#include "disc_fixture.h"

#if defined(DRAVIK_MDRUN) && defined(DRAVIK_MCD_TEST_ROMS)
namespace {

struct MdrunDisc : DiscFolder {
    // Our own system area: the disc header of sector 0, padded to the 32 KB genisoimage puts
    // before the file system.
    void MakeIso(const std::string& name) {
        std::vector<u8> area(32768, 0);
        memcpy(&area[0], "SEGADISCSYSTEM  ", 16);
        memcpy(&area[0x100], "SEGA MEGA DRIVE ", 16);
        memcpy(&area[0x150], "DRAVIK TEST DISC", 16);
        area[0x20B] = 0x7A;
        WriteBytes("sysarea.bin", area);
        ASSERT_EQ(mkdir(Path("files").c_str(), 0700), 0);
        WriteText("files/README.TXT", "a file on the disc\n");
        std::string cmd = "genisoimage -quiet -G '" + Path("sysarea.bin") + "' -o '" + Path(name) + "' '" +
                          Path("files") + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    // Each 2048-byte sector inside a raw mode-1 sector: sync, header, user bytes, 288 zeros.
    void MakeRaw(const std::string& iso, const std::string& bin) {
        FILE* in = fopen(Path(iso).c_str(), "rb");
        ASSERT_NE(in, nullptr);
        std::vector<u8> out;
        u8 user[2048];
        for (u32 lba = 0; fread(user, 1, sizeof user, in) == sizeof user; lba++) {
            u8 head[16] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
            u32 t = lba + 150;
            auto bcd = [](u32 v) { return (u8)((v / 10) << 4 | v % 10); };
            head[12] = bcd(t / 4500);
            head[13] = bcd(t / 75 % 60);
            head[14] = bcd(t % 75);
            head[15] = 1;
            out.insert(out.end(), head, head + 16);
            out.insert(out.end(), user, user + 2048);
            out.insert(out.end(), 288, 0);
        }
        fclose(in);
        WriteBytes(bin, out);
    }
    // With `bios` empty, no --bios at all.
    int Run(const std::string& disc, std::string* err,
            const std::string& bios = DRAVIK_MCD_TEST_ROMS "/stub_bios.bin",
            const std::string& options = "") {
        std::string errFile = Path("stderr.txt");
        std::string cmd = std::string(DRAVIK_MDRUN) + (bios.empty() ? "" : " --bios '" + bios + "'") + " '" +
                          disc + "' --frames 3 --skip-render " + options + " 2>'" + errFile + "' >/dev/null";
        int rc = system(cmd.c_str());
        FILE* f = fopen(errFile.c_str(), "r");
        err->clear();
        if (f) {
            char buf[512];
            while (fgets(buf, sizeof buf, f)) *err += buf;
            fclose(f);
        }
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
};

TEST_F(MdrunDisc, GeneratedDiscsRunAndBrokenOnesAreRefused) {
    MakeIso("Game.iso");
    MakeRaw("Game.iso", "Game.bin");
    ASSERT_EQ(
        system(("sox -q -n -r 44100 -c 2 -b 16 '" + Path("Game 02.wav") + "' synth 0.5 sine 440").c_str()),
        0);
    WriteText("game.cue",
              "FILE \"Game.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
              "FILE \"Game 02.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:00:10\n");
    WriteText("broken.cue", "FILE \"Gone.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    // A missing audio file plays as silence: the disc runs.
    WriteText("silent.cue",
              "FILE \"Game.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
              "FILE \"Gone 02.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");
    // The same image written down as MODE2 is the same disc.
    WriteText("mode2.cue",
              "FILE \"Game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
              "FILE \"Game 02.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");
    // An empty first track and a PREGAP move the data past LBA 0, where the BIOS reads the
    // header.
    WriteBytes("empty.wav", WavHeader(16));
    WriteText(
        "empty.cue",
        "FILE \"empty.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
        "FILE \"Game.bin\" BINARY\n  TRACK 02 MODE1/2352\n    PREGAP 00:02:00\n    INDEX 01 00:00:00\n");
    WriteBytes("plain.iso", std::vector<u8>(4096, 0));
    // LBA 0, where the BIOS reads the header, is no track's.
    WriteText("pregap.cue",
              "FILE \"Game.bin\" BINARY\n  TRACK 01 MODE1/2352\n    PREGAP 00:02:00\n"
              "    INDEX 01 00:00:00\n");
    // FIFOs named for the disc: each open would wait for a writer, and none may be opened.
    WatchedFifo fifoSheet(Path("fifo.cue")), fifoImage(Path("fifo.iso")), fifoTrack(Path("pipe.bin"));
    ASSERT_TRUE(fifoSheet.made() && fifoImage.made() && fifoTrack.made());
    WriteText("pipe.cue", "FILE \"pipe.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    // The header's name and the data track with the WAV companion.
    const std::string named = "disc \"DRAVIK TEST DISC" + std::string(32, ' ') + "\": 2 tracks";
    const char* kNamed = named.c_str();
    // Half a BIOS: the console would start on zeros.
    std::vector<u8> half(65536);
    FILE* f = fopen(DRAVIK_MCD_TEST_ROMS "/stub_bios.bin", "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fread(half.data(), 1, half.size(), f), half.size());
    fclose(f);
    WriteBytes("half.bin", half);
    const std::string stub = DRAVIK_MCD_TEST_ROMS "/stub_bios.bin", none, halfBios = Path("half.bin");
    struct Case {
        const char* disc;
        const std::string& bios;
        int rc;
        const char* message;  // in stderr
    };
    const Case cases[] = {
        {"Game.iso", stub, 0, kNamed},
        {"Game.bin", stub, 0, kNamed},
        {"game.cue", stub, 0, kNamed},
        // "Gone.bin: файл дорожки не откры^ается"
        {"broken.cue", stub, 1,
         "Gone.bin: \xF4\xE0\xE9\xEB \xE4\xEE\xF0\xEE\xE6\xEA\xE8 \xED\xE5 "
         "\xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF"},
        {"silent.cue", stub, 0, kNamed},
        {"mode2.cue", stub, 0, kNamed},
        {"empty.cue", stub, 1, "\xDD\xF2\xEE \xED\xE5 \xEE\xE1\xF0\xE0\xE7 Mega-CD"},
        // "Это не образ Mega-CD"
        {"plain.iso", stub, 1, "\xDD\xF2\xEE \xED\xE5 \xEE\xE1\xF0\xE0\xE7 Mega-CD"},
        // "CUE-файл не откры^ается"
        {"missing.cue", stub, 1, "CUE-\xF4\xE0\xE9\xEB \xED\xE5 \xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF"},
        {"pregap.cue", stub, 1, "\xDD\xF2\xEE \xED\xE5 \xEE\xE1\xF0\xE0\xE7 Mega-CD"},
        {"fifo.cue", stub, 1, "CUE-\xF4\xE0\xE9\xEB \xED\xE5 \xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF"},
        // "Образ не откры^ается"
        {"fifo.iso", stub, 1, "\xCE\xE1\xF0\xE0\xE7 \xED\xE5 \xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF"},
        {"pipe.cue", stub, 1,
         "pipe.bin: \xF4\xE0\xE9\xEB \xE4\xEE\xF0\xEE\xE6\xEA\xE8 \xED\xE5 "
         "\xEE\xF2\xEA\xF0\xFB^\xE0\xE5\xF2\xF1\xFF"},
        // A disc is no cartridge: without a BIOS it is refused, not run as one.
        {"Game.iso", none, 1, "--bios"},
        {"Game.bin", none, 1, "--bios"},
        {"game.cue", none, 1, "--bios"},
        {"Game.iso", halfBios, 1, "is no whole Mega-CD BIOS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.disc) + " with " + (c.bios.empty() ? "no BIOS" : c.bios));
        std::string err;
        EXPECT_EQ(Run(Path(c.disc), &err, c.bios), c.rc) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    EXPECT_FALSE(fifoSheet.opened());
    EXPECT_FALSE(fifoImage.opened());
    EXPECT_FALSE(fifoTrack.opened());
}

// Every other file the run is named, a FIFO each: none is opened (each open would wait for a
// writer), and each run ends refused.
TEST_F(MdrunDisc, FifosNamedForTheRunAreNotOpened) {
    MakeIso("Game.iso");
    WatchedFifo cart(Path("fifo.md")), zip(Path("fifo.zip")), bios(Path("fifo.bin")),
        state(Path("fifo.state")), input(Path("fifo.txt"));
    ASSERT_TRUE(cart.made() && zip.made() && bios.made() && state.made() && input.made());
    struct Case {
        std::string disc, bios, options;
    };
    const Case cases[] = {
        {Path("fifo.md"), "", ""},
        {Path("fifo.zip"), "", ""},
        {Path("Game.iso"), Path("fifo.bin"), ""},
        {Path("Game.iso"), DRAVIK_MCD_TEST_ROMS "/stub_bios.bin",
         "--load-state '" + Path("fifo.state") + "'"},
        {Path("Game.iso"), DRAVIK_MCD_TEST_ROMS "/stub_bios.bin", "--input '" + Path("fifo.txt") + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disc + " " + c.bios + " " + c.options);
        std::string err;
        EXPECT_NE(Run(c.disc, &err, c.bios, c.options), 0) << err;
    }
    EXPECT_FALSE(cart.opened());
    EXPECT_FALSE(zip.opened());
    EXPECT_FALSE(bios.opened());
    EXPECT_FALSE(state.opened());
    EXPECT_FALSE(input.opened());
}

// A refusal after the disc opened ends the run with its message and status 1: the drive's
// worker thread is stopped on that way out too, else the runner aborts at its exit.
// A state that cannot be read (a FIFO, a folder, a file without read permission, which root
// still reads) is said to be so, not taken for another machine's.
TEST_F(MdrunDisc, RefusalsAfterTheDiscOpenedEndTheRun) {
    MakeIso("Game.iso");
    WriteBytes("short.state", std::vector<u8>(1000, 0));
    WriteBytes("locked.state", std::vector<u8>(1000, 0));
    ASSERT_EQ(chmod(Path("locked.state").c_str(), 0), 0);
    ASSERT_EQ(mkdir(Path("folder.state").c_str(), 0700), 0);
    WatchedFifo fifo(Path("fifo.state"));
    ASSERT_TRUE(fifo.made());
    struct Case {
        std::string options;
        const char* message;  // in stderr
    };
    const char* const locked = geteuid() == 0 ? "is not a state of this machine" : "cannot read";
    const Case cases[] = {
        {"--load-state '" + Path("short.state") + "'", "is not a state of this machine"},
        {"--load-state '" + Path("fifo.state") + "'", "cannot read"},
        {"--load-state '" + Path("folder.state") + "'", "cannot read"},
        {"--load-state '" + Path("locked.state") + "'", locked},
        {"--cheat ZZZ", "not a cheat code"},
        {"--input '" + Path("missing.txt") + "'", "cannot open"},
        {"--wav '" + Path("none/x.wav") + "'", "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        std::string err;
        EXPECT_EQ(Run(Path("Game.iso"), &err, DRAVIK_MCD_TEST_ROMS "/stub_bios.bin", c.options), 1) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

// The sub CPU reads sector 16 through the drive and the data controller into PRG-RAM.
TEST_F(MdrunDisc, SubCpuReadsSector16IntoPrgRam) {
    MakeIso("Game.iso");
    MakeRaw("Game.iso", "Game.bin");
    WriteText("game.cue", "FILE \"Game.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    std::vector<u8> iso(17 * 2048);
    FILE* f = fopen(Path("Game.iso").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fread(iso.data(), 1, iso.size(), f), iso.size());
    fclose(f);
    const size_t dumpSize = 0x10000 + 0x2000 + 0x80000 + 0x40000, prg = 0x12000;
    for (const char* disc : {"Game.iso", "Game.bin", "game.cue"}) {
        SCOPED_TRACE(disc);
        std::string dump = Path("dump.ram");
        remove(dump.c_str());
        std::string cmd = std::string(DRAVIK_MDRUN) +
                          " --bios " DRAVIK_MCD_TEST_ROMS "/stub_disc_bios.bin '" + Path(disc) +
                          "' --frames 150 --skip-render --dump-ram '" + dump + "' 2>/dev/null";
        ASSERT_EQ(system(cmd.c_str()), 0);
        std::vector<u8> d(dumpSize + 1);
        f = fopen(dump.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fread(d.data(), 1, d.size(), f), dumpSize);
        fclose(f);
        EXPECT_EQ(d[0] << 8 | d[1], 0x5AB1);            // status word 0x20: the sector checked
        const u8 header[4] = {0x00, 0x02, 0x16, 0x01};  // 00:02:16, mode 1
        EXPECT_EQ(memcmp(&d[prg + 0x10000], header, 4), 0);
        EXPECT_EQ(memcmp(&d[prg + 0x10004], &iso[16 * 2048], 2048), 0);
        EXPECT_EQ(memcmp(&d[prg + 0x10005], "CD001", 5), 0);  // the volume descriptor
    }
}

// A state saved while the drive seeks to sector 16 resumes the read in a fresh run: the
// drive, the data controller and the sector buffers come back with it.
TEST_F(MdrunDisc, StateSavedDuringTheReadResumesIt) {
    MakeIso("Game.iso");
    std::vector<u8> iso(17 * 2048);
    FILE* f = fopen(Path("Game.iso").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fread(iso.data(), 1, iso.size(), f), iso.size());
    fclose(f);
    const size_t dumpSize = 0x10000 + 0x2000 + 0x80000 + 0x40000, prg = 0x12000, block = 140408;
    auto run = [&](const std::string& options, std::vector<u8>* dump) {
        std::string out = Path("dump.ram");
        remove(out.c_str());
        std::string cmd = std::string(DRAVIK_MDRUN) +
                          " --bios " DRAVIK_MCD_TEST_ROMS "/stub_disc_bios.bin '" + Path("Game.iso") +
                          "' --skip-render --dump-ram '" + out + "' " + options + " 2>/dev/null";
        ASSERT_EQ(system(cmd.c_str()), 0) << options;
        dump->assign(dumpSize + 1, 0);
        FILE* d = fopen(out.c_str(), "rb");
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(fread(dump->data(), 1, dump->size(), d), dumpSize);
        fclose(d);
    };
    auto slurp = [&](const char* name) {
        std::vector<u8> b(2 << 20);
        FILE* s = fopen(Path(name).c_str(), "rb");
        if (!s) return std::vector<u8>();
        b.resize(fread(b.data(), 1, b.size(), s));
        fclose(s);
        return b;
    };
    std::vector<u8> d;
    run("--frames 10 --save-state '" + Path("mid.state") + "'", &d);
    // Saved while the drive plays towards the sector, before it came.
    const std::vector<u8> mid = slurp("mid.state");
    ASSERT_GT(mid.size(), block + 0xEF109);
    EXPECT_EQ(mid[block + 0xEF104] & 1, 1);           // drive mode: playing
    EXPECT_EQ(ReadLe32(&mid[block + 0xEF105]), 16u);  // at LBA 16
    EXPECT_NE(d[0] << 8 | d[1], 0x5AB1);
    run("--frames 40 --load-state '" + Path("mid.state") + "' --save-state '" + Path("again.state") + "'",
        &d);
    EXPECT_EQ(d[0] << 8 | d[1], 0x5AB1);
    const u8 header[4] = {0x00, 0x02, 0x16, 0x01};
    EXPECT_EQ(memcmp(&d[prg + 0x10000], header, 4), 0);
    EXPECT_EQ(memcmp(&d[prg + 0x10004], &iso[16 * 2048], 2048), 0);
    // Loaded and saved at once, the state is the same file.
    run("--frames 0 --load-state '" + Path("mid.state") + "' --save-state '" + Path("same.state") + "'", &d);
    EXPECT_EQ(slurp("same.state"), mid);
}

}  // namespace
#endif
