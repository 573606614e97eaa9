// A scratch folder for disc images, and files whose every 32-bit word tells which file and
// which offset it came from.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "common/types.h"
#include "mcd/disc/cd_disc.h"
#include "mcd/mcd.h"

inline u32 DiscWord(u32 id, u64 offset) { return id << 24 | (u32)(offset / 4 & 0xFFFFFF); }

struct DiscFolder : ::testing::Test {
    // With the files the shell names "<folder>\\<name>", which sit beside it here.
    ScratchFolder scratch{"disc"};
    const std::string dir = scratch.path + "/";
    void SetUp() override {
        ASSERT_FALSE(scratch.path.empty());
        CdFreeToc();
    }
    void TearDown() override {
        CdCloseImage();
        CdFreeToc();
    }
    std::string Path(const std::string& name) const { return dir + name; }
    void WriteBytes(const std::string& name, const std::vector<u8>& bytes) const {
        FILE* f = fopen(Path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        fclose(f);
    }
    // size bytes of tagged words, after an optional header.
    void WriteTagged(const std::string& name, u32 id, u64 size, const std::vector<u8>& head = {}) const {
        std::vector<u8> bytes(size);
        for (u64 o = 0; o + 4 <= size; o += 4) {
            u32 w = DiscWord(id, o);
            memcpy(&bytes[o], &w, 4);
        }
        for (size_t i = 0; i < head.size() && i < size; i++) bytes[i] = head[i];
        WriteBytes(name, bytes);
    }
    void WriteText(const std::string& name, const std::string& text) const {
        FILE* f = fopen(Path(name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }
    // The Mega-CD's mark at the start of a data track's first sector: at 0, or after the sync
    // and header of a raw sector.
    static std::vector<u8> SegaHeader(bool raw) {
        std::vector<u8> h(raw ? 32 : 16, 0);
        memcpy(&h[raw ? 16 : 0], "SEGADISCSYSTEM  ", 16);
        if (raw) {
            for (int i = 1; i < 11; i++) h[i] = 0xFF;
        }
        return h;
    }
    // A RIFF/WAVE header whose sample data starts at 28 + fmt.
    static std::vector<u8> WavHeader(u32 fmt) {
        std::vector<u8> h(28 + fmt, 0);
        memcpy(&h[0], "RIFF", 4);
        memcpy(&h[8], "WAVE", 4);
        memcpy(&h[12], "fmt ", 4);
        h[16] = (u8)fmt;
        h[17] = (u8)(fmt >> 8);
        memcpy(&h[20 + fmt], "data", 4);
        return h;
    }
};
