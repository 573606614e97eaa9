// What the single-step harnesses share: their command line, the walk over a suite's folders,
// reading a test file whole and refusing a file that proves nothing. Each refusal is one line
// on the error output, naming the file; the harness then exits non-zero.
#pragma once
#include <string>
#include <vector>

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
