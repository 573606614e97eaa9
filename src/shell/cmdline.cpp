// The command-line scanner.
#include "shell/cmdline.h"

#include <cstring>

#include "common/strfmt.h"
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

bool IsSlash(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const char* p) { return Lower(p[0]) >= 'a' && Lower(p[0]) <= 'z' && p[1] == ':'; }

bool IsNetworkPath(const char* p) { return IsSlash(p[0]) && IsSlash(p[1]); }

// Length of the root a full path begins with: C: or, for a network path, \\server\share.
size_t RootLength(const char* p) {
    if (HasDrive(p)) return 2;
    if (!IsNetworkPath(p)) return 0;
    size_t i = 2;
    while (p[i] && !IsSlash(p[i])) i++;
    if (p[i]) i++;
    while (p[i] && !IsSlash(p[i])) i++;
    return i;
}

// The joined path with its separators made '\\' and its "." and ".." steps taken out.
bool Tidy(const char* path, char* out, size_t size) {
    const size_t root = RootLength(path);
    if (root >= size) return false;
    size_t n = 0;
    for (; n < root; n++) out[n] = IsSlash(path[n]) ? '\\' : path[n];
    for (const char* p = path + root; *p;) {
        while (IsSlash(*p)) p++;
        const char* step = p;
        while (*p && !IsSlash(*p)) p++;
        const size_t length = (size_t)(p - step);
        if (length == 0 || (length == 1 && step[0] == '.')) continue;
        if (length == 2 && step[0] == '.' && step[1] == '.') {
            while (n > root && out[n - 1] != '\\') n--;
            if (n > root) n--;
            continue;
        }
        if (n + 1 + length >= size) return false;
        out[n++] = '\\';
        memcpy(out + n, step, length);
        n += length;
    }
    if (n == root) {
        if (n + 1 >= size) return false;
        out[n++] = '\\';
    }
    out[n] = 0;
    return true;
}

}  // namespace

bool CmdLineFullPath(const char* startFolder, const char* name, char* out, size_t size) {
    if (!size) return false;
    out[0] = 0;
    if (!name || !name[0]) return false;
    if (!startFolder) startFolder = "";
    // Device and long-path names are taken by Windows as they are.
    if (IsNetworkPath(name) && (name[2] == '?' || name[2] == '.') && IsSlash(name[3])) {
        if (StrCopy(out, size, name)) return true;
        out[0] = 0;
        return false;
    }
    char joined[2 * CmdLineNameSize + 8];
    bool ok;
    if (IsNetworkPath(name) || (HasDrive(name) && IsSlash(name[2]))) {
        ok = StrCopy(joined, sizeof joined, name);
    } else if (HasDrive(name)) {
        // Windows keeps a folder for every drive; the program knows only the one it started in.
        const bool same = HasDrive(startFolder) && Lower(startFolder[0]) == Lower(name[0]);
        ok = same ? StrFormat(joined, sizeof joined, "%s\\%s", startFolder, name + 2)
                  : StrFormat(joined, sizeof joined, "%.2s\\%s", name, name + 2);
    } else if (!RootLength(startFolder)) {
        return false;
    } else if (IsSlash(name[0])) {
        ok = StrFormat(joined, sizeof joined, "%.*s%s", (int)RootLength(startFolder), startFolder, name);
    } else {
        ok = StrFormat(joined, sizeof joined, "%s\\%s", startFolder, name);
    }
    if (ok && Tidy(joined, out, size)) return true;
    out[0] = 0;
    return false;
}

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
