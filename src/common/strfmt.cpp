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
        int ca = (u8)*a, cb = (u8)*b;
        if (ca >= 'A' && ca <= 'Z') ca += 32;
        if (cb >= 'A' && cb <= 'Z') cb += 32;
        if (ca != cb || !ca) return ca - cb;
    }
}

void StrSanitizeFileName(char* name) {
    for (u8* p = (u8*)name; *p; p++) {
        if (*p < 0x20 || strchr("\\/:*?\"<>|", *p)) *p = '_';
    }
}
