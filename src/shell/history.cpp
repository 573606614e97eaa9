#include "shell/history.h"

#include <cstring>

#include "common/strfmt.h"
#include "play/config.h"
#include "shell/commands.h"

// Windows-1251 letters to lower case: Latin, Cyrillic А-Я, Ё and the other capitals of
// the upper half.
static u8 Lower1251(u8 c) {
    if (c >= 'A' && c <= 'Z') return (u8)(c + 32);
    if (c >= 0xC0 && c <= 0xDF) return (u8)(c + 32);
    switch (c) {
        case 0xA8: return 0xB8;  // Ё
        case 0xAA: return 0xBA;  // Є
        case 0xAF: return 0xBF;  // Ї
        case 0xB2: return 0xB3;  // І
        case 0xA1: return 0xA2;  // Ў
        case 0xA3: return 0xBC;  // Ј
        case 0xBD: return 0xBE;  // Ѕ
        case 0xA5: return 0xB4;  // Ґ
        case 0x80: return 0x90;  // Ђ
        case 0x81: return 0x83;  // Ѓ
        case 0x8A: return 0x9A;  // Љ
        case 0x8C: return 0x9C;  // Њ
        case 0x8D: return 0x9D;  // Ќ
        case 0x8E: return 0x9E;  // Ћ
        case 0x8F: return 0x9F;  // Џ
        default: return c;
    }
}

// Windows-1251 comparison without case (Latin and Cyrillic letters).
static int HistoryCompare(const char* a, const char* b) {
    for (;; a++, b++) {
        u8 x = Lower1251((u8)*a), y = Lower1251((u8)*b);
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

bool HistoryAdd(const char* path) {
    if (!path || !path[0]) return false;
    // The path may be one of the entries themselves (a history command): copy it first.
    char copy[CfgPathSize];
    StrCopy(copy, sizeof copy, path);
    int at = HistoryEntries - 1;
    for (int i = 0; i < HistoryEntries; i++) {
        if (FileHistory[i][0] && HistoryCompare(FileHistory[i], copy) == 0) {
            at = i;
            break;
        }
    }
    for (int i = at; i > 0; i--) memcpy(FileHistory[i], FileHistory[i - 1], sizeof FileHistory[i]);
    memcpy(FileHistory[0], copy, sizeof copy);
    return true;
}

void WinAddHistory(const char* path) {
    if (HistoryAdd(path)) WinRebuildHistoryMenu();
}

int HistoryCount() {
    int n = 0;
    while (n < HistoryEntries && FileHistory[n][0]) n++;
    return n;
}

void HistoryClear() { memset(FileHistory, 0, sizeof FileHistory); }

void HistoryMenuText(int i, char* dst, size_t size) {
    if (!size) return;
    dst[0] = 0;
    if (i < 0 || i >= HistoryEntries) return;
    const char* entry = FileHistory[i];
    // An entry is always terminated within its field, whatever the file held.
    char path[CfgPathSize];
    memcpy(path, entry, sizeof path - 1);
    path[sizeof path - 1] = 0;
    const char* text = path;
    if (ShortenHistoryNames) {
        for (const char* p = path; *p; p++)
            if (*p == '\\' || *p == '/' || *p == ':') text = p + 1;
    }
    char shown[HistoryMenuTextMax + 1];
    if (strlen(text) > HistoryMenuTextMax) {
        memcpy(shown, text, HistoryMenuTextMax - 3);
        memcpy(shown + HistoryMenuTextMax - 3, "...", 4);
        text = shown;
    }
    StrCopy(dst, size, text);
}
