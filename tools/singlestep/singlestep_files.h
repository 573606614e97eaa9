// What the single-step harnesses share: their command line, the walk over a suite's folders,
// reading a test file whole with a bounded reader over it, and refusing a file that proves
// nothing. Each refusal is one line on the error output, naming the file; the harness then
// exits non-zero.
#pragma once
#include <string>
#include <vector>

#include "common/endian.h"
#include "common/types.h"

struct SingleStepArgs {
    bool verbose = false;            // -v
    std::vector<std::string> files;  // in the order named; a folder's files sorted by name
};

// Reads `[-v] FILE_OR_FOLDER...`; a folder stands for its files ending in `extension`
// (".bin"). Returns 0, or the exit status after the message: 1 for a folder without a test
// file, 2 with the usage line when nothing was named.
int SingleStepParseArgs(int argc, char** argv, const char* extension, const char* usage,
                        SingleStepArgs* args);

// The whole file; false, with "PATH: cannot open", when it cannot be read.
bool SingleStepReadFile(const std::string& path, std::vector<u8>* bytes);

// The name after the last '/'.
std::string SingleStepBaseName(const std::string& path);

// False, with the reason, for a file that holds no test (count 0) or whose every test was
// skipped (tested 0; `why` says why the last one was).
bool SingleStepTestedSome(const std::string& path, u32 count, u32 tested, u32 skipped, const char* why);

// Bounded little-endian reader over a whole file: a read past the end gives 0, stops at
// the end and clears ok.
struct SingleStepReader {
    const u8* p;
    const u8* end;
    bool ok = true;
    u8 U8() {
        if (end - p < 1) return fail();
        return *p++;
    }
    u16 U16() {
        if (end - p < 2) return fail();
        u16 v = ReadLe16(p);
        p += 2;
        return v;
    }
    u32 U32() {
        if (end - p < 4) return fail();
        u32 v = ReadLe32(p);
        p += 4;
        return v;
    }
    u64 U64() {
        u64 lo = U32();
        return lo | (u64)U32() << 32;
    }

  private:
    u32 fail() {
        ok = false;
        p = end;
        return 0;
    }
};
