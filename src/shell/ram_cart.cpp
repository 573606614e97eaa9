// The RAM cartridge's files: loading a chosen ".crm"/".brm" file (with the Gens combined
// files turned into a cartridge), a new blank cartridge, and the menu commands' steps.
#include "shell/ram_cart.h"

#include <cstdio>
#include <cstring>

#include "common/file_open.h"
#include "common/strfmt.h"
#include "mcd/mcd_backup_ram.h"
#include "mcd/mcd_disc.h"
#include "play/sram_files.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"

// "RAM Cart: это не файл"
const char RamCartNoFileText[] = "RAM Cart: \xFD\xF2\xEE \xED\xE5 \xF4\xE0\xE9\xEB";

// The chosen file's path with its extension replaced by suffix.
static bool SuffixedPath(char* dst, size_t size, const char* path, const char* suffix) {
    size_t start = 0;
    for (size_t i = 0; path[i]; i++)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') start = i + 1;
    const char* dot = strrchr(path + start, '.');
    size_t n = dot ? (size_t)(dot - path) : strlen(path);
    if (n + strlen(suffix) + 1 > size) return false;
    memcpy(dst, path, n);
    strcpy(dst + n, suffix);
    return true;
}

int RamCartLoadFile(const char* path, int (*askConversion)()) {
    long length = -1;
    bool combined = false;
    if (FILE* f = FileOpenRegular(path, "rb")) {
        if (fseek(f, 0, SEEK_END) == 0) length = ftell(f);
        if (length == 16384) {
            u8 b[32] = {};
            if (fseek(f, 0x1FE0, SEEK_SET) == 0 && fread(b, 1, sizeof b, f) == sizeof b)
                combined = !memcmp(b, "SEGA_CD_ROM", 11) && !memcmp(b + 16, "RAM_", 4);
        }
        fclose(f);
    }
    bool plain = length == 8192 || length == 16384 || length == 32768 || length == 65536 || length == 131072;
    if (plain && !combined) {
        if (!StrCopy(RamCartPath, sizeof RamCartPath, path)) {
            RamCartPath[0] = 0;
            return 0;
        }
        SramLoad();
        return 1;
    }
    int choice = askConversion();
    if (choice != RamCartBuiltIn && choice != RamCartCartridge) return 0;
    FILE* f = FileOpenRegular(path, "rb");
    if (!f) return 0;
    char crm[sizeof RamCartPath];
    if (!SuffixedPath(crm, sizeof crm, path, choice == RamCartBuiltIn ? "_I.crm" : "_C.crm")) {
        fclose(f);
        return 0;
    }
    u8* cart = RamCartBuffer();
    if (choice == RamCartBuiltIn) {
        memset(cart, 0, 8192);
        size_t got = fread(cart, 1, 8192, f);
        (void)got;
        RamCartSizeCode = 0;
        OsdMessage("Loaded Gens BRM->CRM");
    } else {
        long d = length - 8192;
        memset(cart, 0, 0x20000);
        if (fseek(f, 8192, SEEK_SET) == 0) {
            size_t got = fread(cart, 1, 0x20000, f);
            (void)got;
        }
        RamCartSizeCode = (u8)((d > 8192) + (d > 16384) + (d > 32768));
        OsdMessage("Loaded Gens CRM->CRM");
    }
    fclose(f);
    StrCopy(RamCartPath, sizeof RamCartPath, crm);
    return 1;
}

// A new blank cartridge of the size code, written to path by the next SramSave. A folder, a
// FIFO or a device of that name is no place for it: refused, and the cartridge stays.
static int RamCartNewFile(const char* path, u8 sizeCode) {
    if (FileAtName(path) == FileAtOther) {
        OsdMessage("%s", RamCartNoFileText);
        return 0;
    }
    if (sizeCode > 4 || !StrCopy(RamCartPath, sizeof RamCartPath, path)) {
        RamCartPath[0] = 0;
        return 0;
    }
    RamCartSizeCode = sizeCode;
    McdFormatBackupRam(1);
    return 1;
}

int RamCartSizeCodeOfButton(int id) {
    switch (id) {
        case 1071: return 0;
        case 1072: return 1;
        case 1073: return 2;
        case 1074: return 3;
        case 1077: return 4;
        default: return -1;
    }
}

int RamCartLoadWith(bool (*choosePath)(char* path, int size), int (*askConversion)()) {
    SramSave();
    char path[sizeof RamCartPath] = {};
    if (!choosePath(path, (int)sizeof path)) return 0;
    return RamCartLoadFile(path, askConversion);
}

int RamCartCreateWith(int (*askSize)(), bool (*choosePath)(char* path, int size)) {
    SramSave();
    int code = askSize();
    if (code < 0 || code > 4) return 1;
    char path[sizeof RamCartPath] = {};
    if (!choosePath(path, (int)sizeof path)) return 0;
    return RamCartNewFile(path, (u8)code);
}
