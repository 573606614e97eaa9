// Reading and writing Dravik.ini over the key table.
#include <cstdio>
#include <cstring>

#include "common/file_open.h"
#include "common/file_replace.h"
#include "common/strfmt.h"
#include "play/config.h"
#include "play/config_internal.h"

char CfgFilePath[CfgPathSize];

// "Первый запуск Quor Dravik"
const char CfgFirstRunCaption[] = "\xCF\xE5\xF0\xE2\xFB\xE9 \xE7\xE0\xEF\xF3\xF1\xEA Quor Dravik";
// "Неправильная картинка или ее вовсе нет?\n\nКак исправить:\n1. Закройте эмулятор.\n
//  2. Откройте файл Dravik.ini.\n3. Исправьте опцию 'ForceCompatibleGFX' на 1.\n4. Запустите эмулятор."
const char CfgFirstRunText[] =
    "\xCD\xE5\xEF\xF0\xE0\xE2\xE8\xEB\xFC\xED\xE0\xFF \xEA\xE0\xF0\xF2\xE8\xED\xEA\xE0 \xE8\xEB\xE8 \xE5\xE5 "
    "\xE2\xEE\xE2\xF1\xE5 \xED\xE5\xF2?\n\n\xCA\xE0\xEA \xE8\xF1\xEF\xF0\xE0\xE2\xE8\xF2\xFC:\n"
    "1. \xC7\xE0\xEA\xF0\xEE\xE9\xF2\xE5 \xFD\xEC\xF3\xEB\xFF\xF2\xEE\xF0.\n"
    "2. \xCE\xF2\xEA\xF0\xEE\xE9\xF2\xE5 \xF4\xE0\xE9\xEB Dravik.ini.\n"
    "3. \xC8\xF1\xEF\xF0\xE0\xE2\xFC\xF2\xE5 \xEE\xEF\xF6\xE8\xFE 'ForceCompatibleGFX' \xED\xE0 1.\n"
    "4. \xC7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xE5 \xFD\xEC\xF3\xEB\xFF\xF2\xEE\xF0.";

// "; Файл конфигурации Dravik "
static const char kBannerText[] =
    "; \xD4\xE0\xE9\xEB \xEA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xE8 Dravik ";
static const char kRule[] = ";---------------------------------";

// The file has CR LF line ends on every platform, as the Windows text mode writes them.
static const char kEol[] = "\r\n";

bool CfgSetProgramFolder(const char* folder) {
    char path[CfgPathSize];
    // The file sits beside the program; a folder written with '/' only (native tools) keeps '/'.
    bool slashOnly = strchr(folder, '/') && !strchr(folder, '\\');
    bool ok = folder[0] ? StrFormat(path, sizeof path, "%s%cDravik.ini", folder, slashOnly ? '/' : '\\')
                        : StrCopy(path, sizeof path, "Dravik.ini");
    if (!ok || strlen(folder) >= sizeof SysProgramFolder) return false;
    if (folder != SysProgramFolder) StrCopy(SysProgramFolder, sizeof SysProgramFolder, folder);
    StrCopy(CfgFilePath, sizeof CfgFilePath, path);
    return true;
}

bool CfgSetExecutablePath(const char* exePath) {
    const char* cut = nullptr;
    for (const char* p = exePath; *p; p++)
        if (*p == '\\' || *p == '/' || (*p == ':' && p == exePath + 1)) cut = p;
    char folder[CfgPathSize];
    size_t n = cut ? (size_t)(cut - exePath) : 0;
    // "C:Dravik.exe": the drive itself is the folder.
    if (cut && *cut == ':') n++;
    if (n >= sizeof folder) return false;
    memcpy(folder, exePath, n);
    folder[n] = 0;
    return CfgSetProgramFolder(folder);
}

const CfgKeyEntry* CfgFindKey(const char* name) {
    for (const CfgKeyEntry& e : CfgKeyTable)
        if (e.type != CfgTypeSection && StrCaseCompare(e.name, name) == 0) return &e;
    return nullptr;
}

// strtoul as the 32-bit runtime does it: blanks and a sign accepted, overflow saturates,
// no digits leave the end at the start.
static u32 ParseUnsigned(const char* s, const char** end) {
    const char* p = s;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') {
        *end = s;
        return 0;
    }
    u32 v = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; p++) {
        u32 d = (u32)(*p - '0');
        if (v > (0xFFFFFFFFu - d) / 10) overflow = true;
        v = v * 10 + d;
    }
    *end = p;
    if (overflow) return 0xFFFFFFFFu;
    return negative ? 0u - v : v;
}

// Stores a value into a row's bytes (the variable, or its place in a copy of every value).
// False when a number row held no digits where its first number stands: nothing of the row
// was given, though a 0 may have been stored.
static bool StoreValue(const CfgKeyEntry& e, u8* dst, const char* value) {
    if (e.type > CfgTypeStringBase) {
        u32 size = e.type - CfgTypeStringBase;
        memset(dst, 0, size);
        size_t n = strlen(value);
        if (n > size - 1) n = size - 1;
        memcpy(dst, value, n);
        return true;
    }
    bool wide = e.type > CfgTypeU16Base;
    u32 count = wide ? e.type - CfgTypeU16Base : e.type;
    const char* p = value;
    bool given = false;
    for (u32 i = 0; *p && i < count; i++) {
        const char* end;
        u32 v = ParseUnsigned(p, &end);
        if (i == 0) given = end != p;
        if (wide) {
            u16 element = (u16)v;
            memcpy(dst + 2 * i, &element, 2);
        } else {
            dst[i] = (u8)v;
        }
        if (!*end) break;
        p = end + 1;  // exactly one separator, whatever it is
    }
    return given;
}

// The read-ahead count sizes the sector runs: 1, 2, 4 or 8.
static void RoundReadAhead() {
    if (CDReadAhead == 0)
        CDReadAhead = 1;
    else if (CDReadAhead == 3)
        CDReadAhead = 4;
    else if (CDReadAhead > 4)
        CDReadAhead = 8;
}

// Every value some table or array is indexed by is brought into range here, so a
// hand-edited file can never reach past a table.
static void ClampIndexes() {
    struct Range {
        u8* v;
        u8 max;
        u8 fallback;
    };
    const Range ranges[] = {
        {&CurrentCountry, 2, 0},    {&CurrentWaveFormat, 2, 2}, {&CurrentRenderMode, 4, 1},
        {&DScanlines, 4, 4},        {&ScreenshotType, 2, 0},    {&ScreenshotMode, 2, 1},
        {&CountryOrder, 5, 0},      {&CDGMode, 2, 0},           {&CurrentRenderPlugin, 48, 0},
        {&Joystick1Type, 5, 1},     {&Joystick1bType, 5, 1},    {&Joystick1cType, 5, 1},
        {&Joystick1dType, 5, 1},    {&Joystick2Type, 5, 1},     {&Joystick2bType, 5, 1},
        {&Joystick2cType, 5, 1},    {&Joystick2dType, 5, 1},    {&Joystick1MSType, 3, 1},
        {&Joystick2MSType, 3, 1},   {&Joystick1Using, 17, 0},   {&Joystick1bUsing, 17, 0},
        {&Joystick1cUsing, 17, 0},  {&Joystick1dUsing, 17, 0},  {&Joystick2Using, 17, 0},
        {&Joystick2bUsing, 17, 0},  {&Joystick2cUsing, 17, 0},  {&Joystick2dUsing, 17, 0},
        {&Joystick1MSUsing, 17, 0}, {&Joystick2MSUsing, 17, 0},
    };
    for (const Range& r : ranges)
        if (*r.v > r.max) *r.v = r.fallback;

    // Joystick virtual buttons are 0..63; 128 means none.
    struct Buttons {
        u8* v;
        int count;
    };
    const Buttons buttons[] = {{Player1Buttons, 16},  {Player1bButtons, 16}, {Player1cButtons, 16},
                               {Player1dButtons, 16}, {Player2Buttons, 16},  {Player2bButtons, 16},
                               {Player2cButtons, 16}, {Player2dButtons, 16}, {Player1MSButtons, 8},
                               {Player2MSButtons, 8}};
    for (const Buttons& b : buttons)
        for (int i = 0; i < b.count; i++)
            if (b.v[i] >= 64 && b.v[i] != 128) b.v[i] = 128;

    RoundReadAhead();
}

static void ApplyClamps() {
    PerfectSync &= 1;
    if (MultiTapType != 1 && MultiTapType != 2 && MultiTapType != 3 && MultiTapType != 4 && MultiTapType != 8)
        MultiTapType = 0;
    if (DRenderMode > 3) DRenderMode = 0;
    if (UseExpertModes == 0) UseAutoSwitching = 0;
    u32 vgm = VGM_Version[0] | (VGM_Version[1] << 8);
    if (vgm != 0x101 && vgm != 0x110) {
        VGM_Version[0] = 16;
        VGM_Version[1] = 1;
    }
    if (NetplayLatency < 1) NetplayLatency = 1;
    if (NetplayLatency > 16) NetplayLatency = 16;
    if (NetplayBandwidth > 2) NetplayBandwidth = 0;
    if (NetplayPlayers < 2) NetplayPlayers = 2;
    if (NetplayPlayers > 8) NetplayPlayers = 8;
    Brighten &= 1;
    if (CurrentWaveFormat == 0) CurrentWaveFormat = 1;  // 11025 Hz is never taken from the file
    ClampIndexes();
}

// One piece of a line as the 292-byte line buffer holds it: at most 291 characters,
// through the line feed. CR LF reads as LF, as in the Windows text mode. Returns its length.
static int ReadPiece(FILE* f, char* buf, int size) {
    int n = 0;
    while (n < size - 1) {
        int c = getc(f);
        if (c == EOF) break;
        if (c == '\r') {
            int next = getc(f);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                ungetc(next, f);
        }
        buf[n++] = (char)c;
        if (c == '\n') break;
    }
    buf[n] = 0;
    return n;
}

// Where a row's bytes lie in a copy of every value (CfgValueBytes, in table order).
static u32 RowOffset(const CfgKeyEntry* row) {
    u32 at = 0;
    for (const CfgKeyEntry* e = CfgKeyTable; e != row; e++) at += CfgRowBytes(e->type);
    return at;
}

// Rows the last read found whole: a known key, its '=', a value, and the line's end (the
// writer ends every line; a line without one was cut by the file's end or by the buffer).
static bool namedRows[CfgKeyRowCount];

// Reads CfgFilePath into the variables (values null) or into a copy of them. False when there
// is no file to read: a FIFO or a device at the name is none (its reads may never end).
static bool ReadRows(u8* values) {
    FILE* f = FileOpenRegular(CfgFilePath, "rb");
    if (!f) return false;
    char line[292];
    memset(namedRows, 0, sizeof namedRows);
    for (int length; (length = ReadPiece(f, line, sizeof line)) > 0;) {
        const bool ended = line[length - 1] == '\n';
        for (char* p = line; *p; p++)
            if (*p == '\n' || *p == '\f') {
                *p = 0;
                break;
            }
        if (!line[0] || line[0] == ';') continue;
        char* eq = strchr(line, '=');
        if (!eq) continue;
        *eq = 0;
        const CfgKeyEntry* e = CfgFindKey(line);
        if (!e) continue;
        const bool given = StoreValue(*e, values ? values + RowOffset(e) : (u8*)e->variable, eq + 1);
        namedRows[e - CfgKeyTable] = ended && given;
    }
    fclose(f);
    return true;
}

// Every row's value, as the file is to hold it: bits 1-3 of YM2413Disable belong to the
// running Master System, never to the file.
static void CopyForFile(u8* values) {
    u8* at = values;
    for (const CfgKeyEntry& e : CfgKeyTable) {
        const u32 n = CfgRowBytes(e.type);
        if (n) memcpy(at, e.variable, n);
        if (e.variable == &YM2413Disable) *at &= 1;
        at += n;
    }
}

// What the variables held when CfgLoad ended; a save writes the rows changed since.
static u8 loadedValues[CfgValueBytes];
static bool loadedKnown;
// Rows a save has written as this window's: they stay its own, also when set back to what
// the file first held (the file may hold the window's own earlier value by then).
static bool ownRows[CfgKeyRowCount];
// At a save: the values to write, and the file's as it stands then.
static u8 savedValues[CfgValueBytes], fileValues[CfgValueBytes];

void CfgForgetLoadedValues() { loadedKnown = false; }

int CfgLoad() {
    const bool read = ReadRows(nullptr);
    if (read) ApplyClamps();
    CopyForFile(loadedValues);
    loadedKnown = true;
    memset(ownRows, 0, sizeof ownRows);
    return read ? 1 : 0;
}

static void WriteRow(FILE* f, const CfgKeyEntry& e, const u8* value) {
    if (e.type == CfgTypeSection) {
        fprintf(f, "%s%s%s; %s%s%s%s", kEol, kRule, kEol, e.name, kEol, kRule, kEol);
    } else if (e.type > CfgTypeStringBase) {
        fprintf(f, "%s=%s", e.name, (const char*)value);
    } else {
        bool wide = e.type > CfgTypeU16Base;
        u32 count = wide ? e.type - CfgTypeU16Base : e.type;
        fprintf(f, "%s=", e.name);
        for (u32 i = 0; i < count; i++) {
            u16 element = 0;
            if (wide)
                memcpy(&element, value + 2 * i, 2);
            else
                element = value[i];
            fprintf(f, i + 1 < count ? "%u," : "%u", (unsigned)element);
        }
    }
    fputs(kEol, f);
}

// Writes every row from a copy of the values. taken null: the file is replaced; else it is
// made only while there is none (taken then tells that another came first).
static bool WriteRows(const u8* values, bool* taken) {
    SafeWriteFile rf;
    if (!FileReplaceBegin(&rf, CfgFilePath)) return false;
    fprintf(rf.file, "%s%s%s%s%s%s%s", kEol, kRule, kEol, kBannerText, kEol, kRule, kEol);
    fputs(kEol, rf.file);
    const u8* at = values;
    for (const CfgKeyEntry& e : CfgKeyTable) {
        WriteRow(rf.file, e, at);
        at += CfgRowBytes(e.type);
    }
    return taken ? FileReplaceCommitNew(&rf, taken) : FileReplaceCommit(&rf);
}

bool CfgClaimFirstStart() {
    CopyForFile(savedValues);
    bool taken = false;
    if (WriteRows(savedValues, &taken)) return true;
    // Another window made the file meanwhile: its values are this window's start as well.
    return !(taken && CfgLoad());
}

static bool RowDiffers(const CfgKeyEntry& e, const u8* a, const u8* b) {
    const u32 n = CfgRowBytes(e.type);
    // A string is what stands before its terminator.
    if (e.type > CfgTypeStringBase) return strncmp((const char*)a, (const char*)b, n) != 0;
    return memcmp(a, b, n) != 0;
}

// Rows that are one setting between them: the file history is one list, newest first, the
// window's position one point, and auto-switching holds only with the expert modes (the next
// start turns it off without them). A change of one row writes them all (every: false); the
// file gives them only when it gives each of them (every: true), else a damaged row would
// leave this window's value beside the other window's.
static void KeepTogether(bool* rows, bool every) {
    struct Group {
        const char* first;
        int count;
    };
    static const Group groups[] = {{"FileHistory0", 16}, {"DWindowXPos", 2}, {"UseExpertModes", 2}};
    for (const Group& g : groups) {
        const int first = (int)(CfgFindKey(g.first) - CfgKeyTable);
        bool any = false, all = true;
        for (int i = first; i < first + g.count; i++) {
            any = any || rows[i];
            all = all && rows[i];
        }
        for (int i = first; i < first + g.count; i++) rows[i] = every ? all : any;
    }
}

// Another window of the program may have saved since this one read the file: the rows this
// one left as they were take the file's values now. What the file does not name whole (a
// damaged or emptied file) stays this window's, and so does the rest of its group.
static void MergeFileOver(u8* values) {
    u32 at = 0;
    for (int i = 0; i < CfgKeyRowCount; i++) {
        ownRows[i] = ownRows[i] || RowDiffers(CfgKeyTable[i], loadedValues + at, values + at);
        at += CfgRowBytes(CfgKeyTable[i].type);
    }
    KeepTogether(ownRows, false);
    memcpy(fileValues, values, CfgValueBytes);
    if (!ReadRows(fileValues)) return;  // none: every row is this window's
    KeepTogether(namedRows, true);
    at = 0;
    for (int i = 0; i < CfgKeyRowCount; i++) {
        const CfgKeyEntry& e = CfgKeyTable[i];
        if (!ownRows[i] && namedRows[i]) memcpy(values + at, fileValues + at, CfgRowBytes(e.type));
        if (e.variable == &YM2413Disable) values[at] &= 1;
        if (e.variable == &PerfectSync) values[at] &= 1;
        at += CfgRowBytes(e.type);
    }
}

bool CfgSave() {
    PerfectSync &= 1;
    CopyForFile(savedValues);
    if (loadedKnown) MergeFileOver(savedValues);
    return WriteRows(savedValues, nullptr);
}
void CfgCheckDefaultDrive(const char (*driveNames)[48], int driveCount) {
    if (driveNames && driveCount > 0) {
        if (driveCount > 16) driveCount = 16;
        bool found = false;
        for (int i = 0; i < driveCount && !found; i++) {
            char name[48];
            memcpy(name, driveNames[i], 47);
            name[47] = 0;
            found = StrCaseCompare(DefaultDrive, name) == 0;
        }
        if (!found) {
            memset(DefaultDrive, 0, sizeof DefaultDrive);
            memcpy(DefaultDrive, driveNames[0], 47);
        }
    }
    RoundReadAhead();
}
