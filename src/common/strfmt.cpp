/*
 * Builds bounded strings and handles file names by plain ASCII rules. StrFormat and PathJoin both
 * end in StrFormatV, where the length vsnprintf reports decides whether the text fitted. A
 * destination of size 0 is refused without being touched. After a cut, StrFormat and StrCopy leave
 * the shortened text in place, while PathJoin empties it.
 */
#include "common/strfmt.h"

#include <cstdio>
#include <cstring>

bool StrFormatV(char* dst, size_t size, const char* fmt, va_list args) {
    if (size == 0) return false;
    int n = vsnprintf(dst, size, fmt, args);
    if (n < 0) {
        dst[0] = 0;
        return false;
    }
    // vsnprintf returns the full length without the terminator: "abcd" into 4 bytes gives 4, so it
    // was cut to "abc" and the result is false.
    return (size_t)n < size;
}

bool StrFormat(char* dst, size_t size, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    bool ok = StrFormatV(dst, size, fmt, args);
    va_end(args);
    return ok;
}

bool StrCopy(char* dst, size_t size, const char* src) {
    if (size == 0) return false;
    size_t n = strlen(src);
    if (n >= size) {
        memcpy(dst, src, size - 1);
        dst[size - 1] = 0;
        return false;
    }
    memcpy(dst, src, n + 1);
    return true;
}

bool PathJoin(char* dst, size_t size, const char* folder, const char* name, const char* ext) {
    if (!ext) ext = "";
    bool ok;
    if (!folder || !folder[0]) {
        ok = StrFormat(dst, size, "%s%s", name, ext);
    } else {
        size_t n = strlen(folder);
        bool slash = folder[n - 1] == '\\' || folder[n - 1] == '/';
        ok = StrFormat(dst, size, slash ? "%s%s%s" : "%s\\%s%s", folder, name, ext);
    }
    if (!ok && size) dst[0] = 0;
    return ok;
}

int StrCaseCompare(const char* a, const char* b) {
    for (;; a++, b++) {
        // Through u8, bytes from 0x80 up compare as positive values whether or not char is signed.
        int ca = (u8)*a, cb = (u8)*b;
        if (ca >= 'A' && ca <= 'Z') ca += 32;
        if (cb >= 'A' && cb <= 'Z') cb += 32;
        if (ca != cb || !ca) return ca - cb;
    }
}

// Windows opens these names, with any extension, as devices rather than files.
static bool IsDeviceName(const char* name) {
    // n becomes the length before the first dot, less trailing spaces: "nul .txt" is tested as
    // NUL.
    size_t n = 0;
    while (name[n] && name[n] != '.') n++;
    while (n && name[n - 1] == ' ') n--;
    char base[5] = {};
    if (n < 3 || n > 4) return false;
    for (size_t i = 0; i < n; i++)
        base[i] = (char)(name[i] >= 'a' && name[i] <= 'z' ? name[i] - 32 : name[i]);
    if (n == 3)
        return !strcmp(base, "CON") || !strcmp(base, "PRN") || !strcmp(base, "AUX") || !strcmp(base, "NUL");
    return (!strncmp(base, "COM", 3) || !strncmp(base, "LPT", 3)) && base[3] >= '1' && base[3] <= '9';
}

void StrSanitizeFileName(char* name) {
    for (u8* p = (u8*)name; *p; p++) {
        if (*p < 0x20 || strchr("\\/:*?\"<>|", *p)) *p = '_';
    }
    // Changing the first letter is enough to break the match: "con.txt" becomes "_on.txt".
    if (IsDeviceName(name)) name[0] = '_';
}
