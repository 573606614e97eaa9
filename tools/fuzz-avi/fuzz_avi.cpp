// libFuzzer target over qgv1-decode's reader of the program's AVI recordings: the input is
// one part, read twice in a row as two parts of one recording (so the second reading's
// motion copies reach the first one's last picture). Every picture handed out must be whole.
#include <cstdio>
#include <cstdlib>

#include "qgv1_reader.h"

namespace {

bool Take(const Qgv1Picture& p, void*) {
    if (p.width < 8 || p.width > 2048 || p.height < 8 || p.height > 2048 ||
        p.pixels.size() != (size_t)p.width * p.height) {
        fprintf(stderr, "fuzz_avi: a picture of %ux%u with %zu pixels\n", p.width, p.height, p.pixels.size());
        abort();
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    if (size > 1 << 20) return 0;
    Qgv1Reader reader;
    for (int part = 0; part < 2; part++)
        if (Qgv1ReadFile(data, size, &reader, Take, nullptr).why) break;
    return 0;
}
