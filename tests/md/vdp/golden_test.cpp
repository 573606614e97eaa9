// The whole machine drawing the shared test cartridge: its line buffer after
// 120 frames was checked by eye once (both planes over the full display, the
// diagonal of 2 x 2 sprites, border lines top and bottom) and is kept as a hash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

TEST(VdpGolden, MdtestLineBufferAfter120Frames) {
    std::string mdrun = std::string(DRAVIK_BINARY_DIR) + "/tools/mdrun/mdrun";
    std::string rom = std::string(DRAVIK_SHARED_DIR) + "/roms/mdtest.md";
    FILE* probe = fopen(mdrun.c_str(), "rb");
    if (!probe) GTEST_SKIP() << "mdrun not built";
    fclose(probe);
    std::string command = "'" + mdrun + "' '" + rom + "' --frames 120 --frame-hashes 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[128];
    std::string last;
    for (int guard = 0; guard < 1000 && fgets(line, sizeof line, out); ++guard) last = line;
    int status = pclose(out);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(last, "119 bcb58563\n");
}

}  // namespace
