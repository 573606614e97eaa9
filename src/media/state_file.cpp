// Save-state files: the slot names of every machine, writing through a temporary file that
// replaces the old state only when complete, and reading the whole file before any of it
// reaches the machine.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/file_replace.h"
#include "common/file_open.h"
#include "common/strfmt.h"
#include "cpu/m68k/m68k.h"
#include "media/state.h"
#include "session/session.h"
#include "session/messages.h"
#include "common/rom_names.h"
#include "media/media_settings.h"

u8 StateSlot;

namespace {

const char kSaveError[] =
    "\xCE\xD8\xC8\xC1\xCA\xC0 \xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xFF!";  // "ОШИБКА Сохранения!"
const char kLoadError[] = "\xCE\xD8\xC8\xC1\xCA\xC0 \xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE8!";  // "ОШИБКА Загрузки!"
// A state file is the base part and at most a few blocks; anything far larger is not one.
enum : long { StateFileMax = 16 << 20 };

bool ChoosePath(u8 slot, bool save, char* path, size_t size) {
    if (slot == StateSlotDialog) return StateChooseFile(save, path, size);
    return StateSlotPath(slot, path, size);
}

// The whole file in memory, or null (too large, unreadable).
u8* ReadWhole(const char* path, size_t* size) {
    FILE* f = FileOpenRegular(path, "rb");
    if (!f) return nullptr;
    u8* data = nullptr;
    long n = -1;
    if (fseek(f, 0, SEEK_END) == 0) n = ftell(f);
    if (n >= 0 && n <= StateFileMax && fseek(f, 0, SEEK_SET) == 0) {
        data = (u8*)malloc(n ? (size_t)n : 1);
        if (data && fread(data, 1, (size_t)n, f) != (size_t)n) {
            free(data);
            data = nullptr;
        }
    }
    fclose(f);
    *size = data ? (size_t)n : 0;
    return data;
}

}  // namespace

bool StateSlotPath(u8 slot, char* dst, size_t size) {
    if (slot > 9) return false;
    char name[RomPathSize];
    const char* folder;
    if (SysMachine == MachineMegaDrive) {
        if (!RomFilePath[0] || !RomBaseName(RomFilePath, name, sizeof name)) return false;
        folder = StateFiles;
    } else if (SysMachine == MachineMegaCd) {
        // The disc's header name, its trailing blanks cut (an all-blank name keeps one), and
        // cleaned: it must not lead out of the folder.
        size_t n = RomGameNameSize;
        while (n > 1 && RomGameName[n - 1] == ' ') n--;
        memcpy(name, RomGameName, n);
        name[n] = 0;
        StrSanitizeFileName(name);
        folder = SCDStateFiles;
    } else if (SysMachine == MachineMasterSystem) {
        if (!RomFilePath[0] || !RomBaseName(RomFilePath, name, sizeof name)) return false;
        folder = SMSStateFiles;
    } else {
        return false;
    }
    char ext[5] = {'.', 'g', 's', (char)('0' + slot), 0};
    if (SysMachine == MachineMasterSystem) {
        ext[1] = 's';
        ext[2] = SmsModel == SmsModelMasterSystem ? 's' : 'g';  // ".ss", or the Game Gear's ".sg"
    }
    return PathJoin(dst, size, folder, name, ext);
}

static bool Readable(const char* path) {
    FILE* f = FileOpenRegular(path, "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

bool StateSlotUsed(u8 slot) {
    char path[1024];
    return StateSlotPath(slot, path, sizeof path) && Readable(path);
}

namespace {

typedef bool (*StateStep)(StateCursor*);
typedef bool (*StateChecker)(const u8*, size_t);

bool SaveFile(const char* path, StateStep write) {
    SafeWriteFile rf;
    if (!FileReplaceBegin(&rf, path)) return false;
    StateCursor k = StateCursor::ToFile(rf.file);
    if (!write(&k)) {
        FileReplaceAbort(&rf);
        return false;
    }
    return FileReplaceCommit(&rf);
}

// The whole file is checked against its layout before the first field reaches the machine.
bool LoadFile(const char* path, StateChecker check, StateStep read) {
    size_t size;
    u8* data = ReadWhole(path, &size);
    if (!data) return false;
    bool ok = check(data, size);
    if (ok) {
        StateCursor k = StateCursor::FromBuffer(data, size);
        ok = read(&k);
    }
    free(data);
    return ok;
}

bool ReadGenesis(StateCursor* k) {
    bool ok = StateReadGenesis(k);
    M68kMainUnpackSr();
    return ok;
}

// A run with no slots of its own (the console with no cartridge) has no states, under a
// file's name either: one saved there, loaded into a game, would make its junk cartridge RAM
// that game's battery file; a game's loaded there runs over the empty cartridge space, a
// still picture and one endless tone.
bool WithoutStates(u8 slot) {
    char path[1024];
    return slot == StateSlotDialog && !StateSlotPath(0, path, sizeof path);
}

int SaveSlot(u8 slot, StateStep write) {
    char path[1024];
    if (WithoutStates(slot)) {
        OsdMessage("%s", kSaveError);
        return 0;
    }
    if (!ChoosePath(slot, true, path, sizeof path)) {
        if (slot != StateSlotDialog) OsdMessage("%s", kSaveError);
        return 0;
    }
    if (!SaveFile(path, write)) {
        OsdMessage("%s", kSaveError);
        return 0;
    }
    if (slot == StateSlotDialog)
        OsdMessage("\xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xEE");  // "Сохранено"
    else
        OsdMessage("\xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xEE \xC2 \xD1\xEB\xEE\xF2 %d",
                   slot);  // "Сохранено В Слот %d"
    return 1;
}

int LoadSlot(u8 slot, StateChecker check, StateStep read) {
    char path[1024];
    if (WithoutStates(slot)) {
        OsdMessage("%s", kLoadError);
        return 0;
    }
    if (!ChoosePath(slot, false, path, sizeof path)) {
        if (slot != StateSlotDialog) OsdMessage("%s", kLoadError);
        return 0;
    }
    // A slot never saved to is no failed load: the player picked the wrong one.
    if (slot != StateSlotDialog && !Readable(path)) {
        // "Слот Памяти %d пуст"
        OsdMessage("\xD1\xEB\xEE\xF2 \xCF\xE0\xEC\xFF\xF2\xE8 %d \xEF\xF3\xF1\xF2", slot);
        return 0;
    }
    if (!LoadFile(path, check, read)) {
        OsdMessage("%s", kLoadError);
        return 0;
    }
    if (slot == StateSlotDialog)
        OsdMessage("\xC7\xE0\xE3\xF0\xF3\xE6\xE5\xED\xEE");  // "Загружено"
    else
        OsdMessage("\xC7\xE0\xE3\xF0\xF3\xE6\xE5\xED \xD1\xEB\xEE\xF2 %d", slot);  // "Загружен Слот %d"
    return 1;
}

}  // namespace

int StateSaveGenesisFile(const char* path) { return SaveFile(path, StateWriteGenesis) ? 1 : 0; }
int StateLoadGenesisFile(const char* path) { return LoadFile(path, StateCheckGenesis, ReadGenesis) ? 1 : 0; }
int StateSaveSmsFile(const char* path) { return SaveFile(path, StateWriteSms) ? 1 : 0; }
int StateLoadSmsFile(const char* path) { return LoadFile(path, StateCheckSms, StateReadSms) ? 1 : 0; }

int StateSaveGenesis(u8 slot) { return SaveSlot(slot, StateWriteGenesis); }
int StateLoadGenesis(u8 slot) { return LoadSlot(slot, StateCheckGenesis, ReadGenesis); }
int StateSaveSms(u8 slot) { return SaveSlot(slot, StateWriteSms); }
int StateLoadSms(u8 slot) { return LoadSlot(slot, StateCheckSms, StateReadSms); }
