// z80-zex: runs ZEXDOC or ZEXALL and prints its output; exit status 0 only when the program
// finished and each of its GROUPS groups printed "OK" (67 for both programs).
#include <cstdio>
#include <cstdlib>
#include "zex_runner.h"

int main(int argc, char** argv) {
    long groups = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (argc != 3 || groups <= 0) {
        std::fprintf(stderr, "usage: z80-zex PROGRAM.com GROUPS\n");
        return 2;
    }
    ZexResult r{};
    int status = ZexRun(argv[1], true, &r);
    if (status == 2) return 2;
    std::printf("\n%ld OK, %ld ERROR; %llu T-states in %.2f s (%.0fx a 3.58 MHz Z80)%s\n", r.okGroups,
                r.errorGroups, (unsigned long long)r.tstates, r.seconds,
                r.seconds > 0 ? r.tstates / r.seconds / 3579545.0 : 0.0,
                r.finished ? "" : "; did not finish");
    if (status == 0 && r.okGroups != groups) {
        std::fprintf(stderr, "%ld of the %ld groups printed OK\n", r.okGroups, groups);
        status = 1;
    } else if (status != 0) {
        std::fprintf(stderr, "%s\n",
                     r.finished ? "a group printed ERROR or none printed OK" : "the program did not finish");
    }
    return status;
}
