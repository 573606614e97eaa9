// The command-line scanner.
#include "shell/cmdline.h"

#include <cstring>

#include "play/config.h"

namespace {

enum Action : u8 { SetKind, FullScreenRequest, Region, AutoRegion };

struct Option {
    const char* text;
    Action action;
    u8 value;
};

// Tried in this order with prefix matching, so "-scd" must come before "-sc".
const Option options[] = {
    {"-gen", SetKind, 1},     {"-32x", SetKind, 1},
    {"-sms", SetKind, 2},     {"-scd", SetKind, 4},
    {"-mcd", SetKind, 4},     {"-md", SetKind, 1},
    {"-gg", SetKind, 3},      {"-sc", SetKind, 2},
    {"-sg", SetKind, 2},      {"-fullscreen", FullScreenRequest, 0},
    {"-usa", Region, 0},      {"-jap", Region, 1},
    {"-jpn", Region, 1},      {"-eur", Region, 2},
    {"-auto", AutoRegion, 0},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c; }

// Length of the option that matches at p, acting on it; 0 when none matches.
size_t TryOption(const char* p, CmdLineRequest* out) {
    for (const Option& o : options) {
        size_t n = strlen(o.text);
        size_t i = 0;
        while (i < n && p[i] && Lower(p[i]) == o.text[i]) i++;
        if (i < n) continue;
        switch (o.action) {
            case SetKind: out->kind = o.value; break;
            case FullScreenRequest: out->fullScreen = 1; break;
            case Region:
                CurrentCountry = o.value;
                CountryAutoDetect = 0;
                break;
            case AutoRegion: CountryAutoDetect = 1; break;
        }
        return n;
    }
    return 0;
}

}  // namespace

void CmdLineParse(const char* line, CmdLineRequest* out) {
    out->fileName[0] = 0;
    out->kind = 0;
    out->fullScreen = 0;
    if (!line) return;
    bool haveFile = false;
    const char* p = line;
    while (*p) {
        if (*p == ' ') {
            p++;
        } else if (*p == '-' || haveFile) {
            if (size_t n = TryOption(p, out)) {
                p += n;
            } else if (*p == '-') {
                while (*p && *p != ' ') p++;
            } else {
                p++;  // after the file name only options count
            }
        } else {
            char end = ' ';
            if (*p == '"') {
                end = '"';
                p++;
            }
            size_t n = 0;
            bool cut = false;
            while (*p && *p != end) {
                if (n < CmdLineNameSize - 1)
                    out->fileName[n++] = *p;
                else
                    cut = true;
                p++;
            }
            // A cut path would name another file: a name that does not fit opens nothing.
            out->fileName[cut ? 0 : n] = 0;
            if (*p) p++;
            haveFile = true;
        }
    }
}

const char* CmdLineSkipProgramName(const char* line) {
    if (!line) return nullptr;
    const char* p = line;
    while (*p == ' ') p++;
    if (*p == '"') {
        p++;
        while (*p && *p != '"') p++;
        if (*p) p++;
    } else {
        while (*p && *p != ' ') p++;
    }
    return p;
}
