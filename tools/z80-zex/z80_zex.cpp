// z80-zex: runs ZEXDOC or ZEXALL and prints its output; exit status 0 only when every
// group printed "OK".
#include <cstdio>
#include "zex_runner.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: z80-zex PROGRAM.com\n");
        return 2;
    }
    ZexResult r{};
    int status = ZexRun(argv[1], true, &r);
    if (status == 2) return 2;
    std::printf("\n%ld OK, %ld ERROR; %llu T-states in %.2f s (%.0fx a 3.58 MHz Z80)%s\n", r.okGroups,
                r.errorGroups, (unsigned long long)r.tstates, r.seconds,
                r.seconds > 0 ? r.tstates / r.seconds / 3579545.0 : 0.0,
                r.finished ? "" : "; did not finish");
    return status;
}
