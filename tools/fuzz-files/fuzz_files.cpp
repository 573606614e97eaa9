// libFuzzer target over the readers of the files a user keeps beside the program: the
// cheat-code files (.pat) and single codes, Dravik.ini (with its recent files), the command
// line, the battery-RAM files (.srm/.ssm, the Mega-CD backup RAM with the combined-file
// conversion, RAM-cartridge files, the name a disc gives its file) and the cartridge images
// of both families (plain, copier format, in a ZIP archive).
// The first byte picks the reader, the rest is the file. Battery files and cartridges are
// sized by their first byte (bit 7: one of the sizes that steer the reading, the rest of the
// input repeated to fill it). Besides crashing and reading out of bounds, what a reader accepts
// must come back unchanged through its writer, a code file's list must hold the codes of its
// good lines, and its rewrite must keep the other family's lines as they stand.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/rom_names.h"
#include "common/strfmt.h"
#include "mcd/mcd_backup_ram.h"
#include "md/md.h"
#include "media/cheat.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/open_file.h"
#include "play/sram_files.h"
#include "shell/cmdline.h"
#include "shell/history.h"
#include "shell/ram_cart.h"
#include "shell/sys.h"
#include "sms/sms.h"

namespace {

std::string folder;

void Check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "fuzz_files: %s\n", what);
        abort();
    }
}

std::string PathOf(const char* name) { return folder + name; }

void WriteFile(const std::string& path, const u8* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    Check(f != nullptr, "cannot write the scratch folder");
    if (size) fwrite(data, 1, size, f);
    fclose(f);
}

bool ReadFile(const std::string& path, std::vector<u8>* out) {
    out->clear();
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    u8 buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
    fclose(f);
    return true;
}

void RemoveFolder() {
    if (folder.empty()) return;
    std::string cmd = "rm -rf '" + folder + "'";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "fuzz_files: cannot remove %s\n", folder.c_str());
}

// ---- Cheat codes

std::vector<u8> rom(MdRomImageSize);
std::vector<u8> workRam(MdWorkRamSize);
std::vector<u8> smsImage(SmsMemoryImageSize);
std::vector<u8> smsCart(0x20000);

u8 SmsPage(u8 page) { return (u8)(page * 3); }

struct CodeCopy {
    s32 address;
    u16 value, savedWord;
    std::string description;
};

std::vector<CodeCopy> CopyList() {
    std::vector<CodeCopy> list;
    for (int i = 0; i < CheatCount(); i++) {
        const CheatRecord& r = CheatList[i];
        list.push_back({r.address, r.value, r.savedWord, r.description});
    }
    return list;
}

void CheckCodes() {
    Check(CheatCount() <= CheatMaxCodes && CheatList[CheatCount()].address == -1, "a list past its end");
    for (int i = 0; i < CheatCount(); i++) {
        const CheatRecord& r = CheatList[i];
        Check(memchr(r.description, 0, sizeof r.description) != nullptr, "an unterminated description");
        Check(r.enabled == 0, "a loaded code switched on");
        if (SysMachine == MachineMegaDrive)
            Check(r.address > 0x3FFFFE || (u32)r.address + 2 <= RomSize, "a ROM code outside the image");
    }
}

// The file's lines: each ends at a line feed, a carriage return and line feed, or a
// carriage return alone, whatever it holds.
std::vector<std::string> FileLines(const u8* data, size_t size) {
    std::vector<std::string> lines;
    const char* p = (const char*)data;
    const char* end = p + size;
    while (p < end) {
        const char* stop = p;
        while (stop < end && *stop != '\n' && *stop != '\r') stop++;
        lines.emplace_back(p, stop);
        p = stop == end ? end : stop + (*stop == '\r' && stop + 1 < end && stop[1] == '\n' ? 2 : 1);
    }
    return lines;
}

// A line's code, upper-cased: empty when the line holds none (a NUL byte anywhere, a blank,
// tab or the end first, or more than 14 characters up to a blank or tab).
std::string LineCode(const std::string& line) {
    if (line.find('\0') != std::string::npos) return "";
    std::string code = line.substr(0, line.find_first_of(" \t"));
    if (code.size() > CheatCodeTextMax) return "";
    for (char& c : code)
        if (c >= 'a' && c <= 'z') c = (char)(c - 32);
    return code;
}

// Whether a code is the other family's: one only the other family's decoder takes, or, beside
// a Mega Drive game, one of six hexadecimal digits, a colon and two (the Master System's form).
bool OtherFamilys(bool sms, const std::string& code) {
    const bool md = CheatDecodeGenesis(code.c_str()) == 0, ms = CheatDecodeSms(code.c_str()) == 0;
    if (sms) return md && !ms;
    bool smsForm = code.size() == 9;
    for (size_t i = 0; smsForm && i < 9; i++) smsForm = i == 6 ? code[i] == ':' : isxdigit((u8)code[i]) != 0;
    return ms && (!md || smsForm);
}

// The codes the file's good lines give, in their order, as many as the list holds. A line is
// good when it starts with its code, one that decodes in the running family, is not the other
// family's and (a Mega Drive ROM code) lies inside the image; its description follows the
// blanks and tabs after the code and keeps 65 characters.
std::vector<CodeCopy> GoodLines(bool sms, const std::vector<std::string>& lines) {
    std::vector<CodeCopy> good;
    for (const std::string& text : lines) {
        if (good.size() == CheatMaxCodes) break;
        const std::string code = LineCode(text);
        if (code.empty() || OtherFamilys(sms, code)) continue;
        if ((sms ? CheatDecodeSms(code.c_str()) : CheatDecodeGenesis(code.c_str())) != 0) continue;
        const s32 address = CheatDecodedAddress;
        const u16 value = CheatDecodedValue;
        u16 saved = 0;
        if (!sms && address <= 0x3FFFFE) {
            if ((u32)address + 2 > RomSize) continue;
            saved = (u16)(rom[(size_t)address] << 8 | rom[(size_t)address + 1]);
        }
        std::string description;
        const size_t codeEnd = text.find_first_of(" \t");
        if (codeEnd != std::string::npos) {
            const size_t start = text.find_first_not_of(" \t", codeEnd);
            if (start != std::string::npos) description = text.substr(start, CheatDescriptionMax);
        }
        good.push_back({address, value, saved, description});
    }
    return good;
}

// The other family's lines as a leave keeps them: as they stand, each ended by CR LF.
std::string KeptLines(bool sms, const std::vector<std::string>& lines) {
    std::string kept;
    for (const std::string& text : lines) {
        const std::string code = LineCode(text);
        if (!code.empty() && OtherFamilys(sms, code)) kept += text + "\r\n";
    }
    return kept;
}

bool SameCodes(const std::vector<CodeCopy>& a, const std::vector<CodeCopy>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].address != b[i].address || a[i].value != b[i].value || a[i].savedWord != b[i].savedWord ||
            a[i].description != b[i].description)
            return false;
    return true;
}

void SetFamily(bool sms, bool gameGear) {
    SysMachine = sms ? MachineMasterSystem : MachineMegaDrive;
    SmsModel = sms && gameGear ? SmsModelGameGear : SmsModelMasterSystem;
}

// The file of the running game (folder/game.pat): the list holds its good lines' codes; they
// are switched on and off over the cartridge, then saved over the file, which keeps the
// other family's lines as they stand. The other family's game of the same name then comes
// and goes, and the first game reads its codes again unchanged.
void PatFile(bool sms, const u8* data, size_t size) {
    const bool gameGear = size && (data[0] & 1);
    SetFamily(sms, gameGear);
    // The image size comes from the file's length, so codes fall on both sides of its end.
    RomSize = sms ? 0 : (u32)((size * 977) & 0x3FFFFE);
    CheatInit();
    const std::string path = PathOf("game.pat");
    WriteFile(path, data, size);
    CheatLoadPatFile();
    CheckCodes();
    const std::vector<std::string> lines = FileLines(data, size);
    Check(SameCodes(CopyList(), GoodLines(sms, lines)), "the list is not the file's good lines");
    const std::vector<u8> before = sms ? smsImage : rom;
    for (int i = 0; i < CheatCount(); i++) CheatList[i].enabled = 1;
    CheatApplyRom();
    for (int frame = 0; frame < 40; frame++) CheatApplyRamFrame();
    CheatRemoveRom();
    if (!sms) Check(rom == before, "switching the codes off did not give the cartridge back");
    for (int i = 0; i < CheatCount(); i++) CheatList[i].enabled = 0;
    const std::vector<CodeCopy> loaded = CopyList();
    CheatLeaveGame();
    std::vector<u8> written;
    Check(ReadFile(path, &written), "the code file is gone");
    if (loaded.empty()) {
        Check(written == std::vector<u8>(data, data + size), "a list never filled changed its file");
    } else {
        // The list's codes, one CR LF line each, then the kept lines.
        const std::string text(written.begin(), written.end()), kept = KeptLines(sms, lines);
        Check(text.size() >= kept.size() && !text.compare(text.size() - kept.size(), kept.size(), kept),
              "the other family's lines were not kept as they stand");
        size_t ends = 0;
        for (size_t at = 0; (at = text.find("\r\n", at)) < text.size() - kept.size(); at += 2) ends++;
        Check(ends == loaded.size(), "the list's lines are not the list");
    }
    SetFamily(!sms, gameGear);
    CheatLoadPatFile();
    CheatLeaveGame();
    SetFamily(sms, gameGear);
    CheatLoadPatFile();
    Check(SameCodes(CopyList(), loaded), "a code changed through its file");
}

// One code as the list dialog adds it, in both families.
void OneCode(const u8* data, size_t size) {
    std::string text((const char*)data, size);
    text = text.substr(0, strnlen(text.c_str(), 64));
    RomSize = 0x100000;
    for (u8 machine : {MachineMegaDrive, MachineMasterSystem}) {
        SysMachine = machine;
        CheatInit();
        int genesis = CheatDecodeGenesis(text.c_str());
        int sms = CheatDecodeSms(text.c_str());
        Check(genesis >= 0 && genesis <= 2 && sms >= 0 && sms <= 2, "a decode result");
        CheatRecord* r = CheatAdd(text.c_str(), text.c_str());
        if (!r) continue;
        CheckCodes();
        // The list line must decode to the same code again.
        char line[96];
        CheatFormatLine(r, line, sizeof line, false);
        Check(CheatAdd(line, "") != nullptr, "a listed code does not decode");
        Check(CheatList[1].address == r->address && CheatList[1].value == r->value,
              "a listed code decodes apart");
    }
}

// ---- Dravik.ini

struct Snapshot {
    std::vector<u8> bytes;
};

size_t KeySize(const CfgKeyEntry& e) {
    if (e.type > CfgTypeStringBase) return e.type - CfgTypeStringBase;
    if (e.type > CfgTypeU16Base) return (e.type - CfgTypeU16Base) * 2;
    return e.type;
}

Snapshot TakeSnapshot() {
    Snapshot s;
    for (const CfgKeyEntry& e : CfgKeyTable) {
        if (e.type == CfgTypeSection) continue;
        const u8* v = (const u8*)e.variable;
        size_t n = KeySize(e);
        if (e.type > CfgTypeStringBase)
            n = strnlen((const char*)v, n);  // the file keeps a string, not its tail
        s.bytes.insert(s.bytes.end(), v, v + n);
        s.bytes.push_back(0);
    }
    return s;
}

void Config(const u8* data, size_t size) {
    CfgSetDefaults();
    WriteFile(CfgFilePath, data, size);
    Check(CfgLoad() == 1, "the file did not open");
    for (const CfgKeyEntry& e : CfgKeyTable)
        if (e.type != CfgTypeSection && e.type > CfgTypeStringBase)
            Check(memchr(e.variable, 0, KeySize(e)) != nullptr, "an unterminated string setting");
    Check(CurrentCountry <= 2 && CurrentRenderMode <= 4 && CurrentWaveFormat >= 1 && CurrentWaveFormat <= 2,
          "a table index out of range");
    Check(NetplayLatency >= 1 && NetplayLatency <= 16 && NetplayPlayers >= 2 && NetplayPlayers <= 8,
          "a netplay setting out of range");
    Check(CDReadAhead == 1 || CDReadAhead == 2 || CDReadAhead == 4 || CDReadAhead == 8, "a read-ahead count");
    // The recent files come from the file too: every menu text fits any buffer given.
    Check(HistoryCount() <= HistoryEntries, "a history past its end");
    for (int i = 0; i < HistoryCount(); i++)
        for (size_t size : {1, 8, HistoryMenuTextMax + 1, 400}) {
            std::vector<char> text(size);
            HistoryMenuText(i, text.data(), size);
            Check(strnlen(text.data(), size) < size && strlen(text.data()) <= HistoryMenuTextMax,
                  "a menu text");
        }
    YM2413Disable &= 1;  // bits 1-3 are the running Master System's, never the file's
    const Snapshot loaded = TakeSnapshot();
    Check(CfgSave(), "the file could not be written");
    CfgSetDefaults();
    Check(CfgLoad() == 1, "the written file did not open");
    Check(TakeSnapshot().bytes == loaded.bytes, "a setting changed through the file");
}

// ---- Battery RAM

const u32 kSteeringSizes[] = {
    0,       1,      2,       0x1FFF,  0x2000,  0x2001,  0x4000,  0x6000,  0x8000,  0xA000,
    0x12000, 0xFFFF, 0x10000, 0x10001, 0x18000, 0x1FFFF, 0x20000, 0x20001, 0x22000, 0x2000 + 0x20000 + 1};

// The file the input describes: its bytes, or with bit 7 of the first byte one of the sizes
// given filled with the rest repeated.
std::vector<u8> SizedFile(const u8* data, size_t size, const u32* sizes, size_t count) {
    if (size == 0) return {};
    if (!(data[0] & 0x80)) return std::vector<u8>(data + 1, data + size);
    u32 n = sizes[(data[0] & 0x7F) % count];
    std::vector<u8> file(n);
    for (u32 i = 0; i < n && size > 1; i++) file[i] = data[1 + i % (size - 1)];
    return file;
}

std::vector<u8> BatteryFile(const u8* data, size_t size) {
    return SizedFile(data, size, kSteeringSizes, sizeof kSteeringSizes / sizeof kSteeringSizes[0]);
}

void SetFolders() {
    StrCopy(SRMFiles, sizeof SRMFiles, folder.c_str());
    StrCopy(SxMFiles, sizeof SxMFiles, folder.c_str());
    StrCopy(BRMFiles, sizeof BRMFiles, folder.c_str());
    StrCopy(PatchFiles, sizeof PatchFiles, folder.c_str());
    StrCopy(SMSPatchFiles, sizeof SMSPatchFiles, folder.c_str());
    StrCopy(GGPatchFiles, sizeof GGPatchFiles, folder.c_str());
}

// A cartridge's save RAM: what is loaded is what the next save writes.
void CartridgeSave(bool sms, const std::vector<u8>& file) {
    RomSize = 0x1000;
    remove(PathOf("game.srm").c_str());
    remove(PathOf("game.ssm").c_str());
    if (sms)
        SramPrepareSms(RomFilePath, 0);
    else
        SramPrepare(RomFilePath);
    Check(!CartEepromEnabled, "a test cartridge found in the EEPROM table");
    WriteFile(SramFileName, file.data(), file.size());
    SramLoad();
    Check(SramUsedStart <= SramUsedEnd && SramUsedEnd < SramCartSize, "a used range outside the buffer");
    remove(SramFileName);
    Check(SramSave(), "the save failed");
    std::vector<u8> saved;
    size_t kept = file.size() < SramCartSize ? file.size() : SramCartSize;
    if (kept < 2) return;  // nothing beyond byte 0 was used: nothing is written
    Check(ReadFile(SramFileName, &saved), "no save written");
    Check(saved.size() == kept && !memcmp(saved.data(), file.data(), kept),
          "the save differs from the file loaded");
}

// A Mega-CD disc names its backup-RAM file after the name in its header: whatever the disc
// holds, the file stays in the backup-RAM folder.
void DiscNamedSave(const u8* data, size_t size) {
    char header[48];
    memset(header, ' ', sizeof header);
    memcpy(header, data, size < sizeof header ? size : sizeof header);
    BRMPerGame = 1;
    SramPrepareBrm(header, sizeof header);
    const std::string path = SramFileName;
    if (path.empty()) return;
    Check(path.compare(0, folder.size(), folder) == 0, "a backup-RAM file outside its folder");
    const std::string name = path.substr(folder.size());
    Check(name.size() > 4 && name.find_first_of("\\/:") == std::string::npos &&
              name.compare(name.size() - 4, 4, ".brm") == 0,
          "a backup-RAM file name that is no plain name");
}

// The command line the shell gets from a file association or a shortcut.
void CommandLine(const u8* data, size_t size) {
    std::string line((const char*)data, size);
    line = line.substr(0, strlen(line.c_str()));
    const char* rest = CmdLineSkipProgramName(line.c_str());
    Check(rest >= line.c_str() && rest <= line.c_str() + line.size(),
          "the program's name skipped past the line");
    CmdLineRequest request;
    memset(&request, 0x5A, sizeof request);
    CmdLineParse(rest, &request);
    Check(memchr(request.fileName, 0, sizeof request.fileName) != nullptr, "an unterminated file name");
    Check(request.kind <= OpenKindDisc && request.fullScreen <= 1, "a kind or switch out of range");
    Check(CurrentCountry <= 2, "a region out of range");
}

u8 conversionAnswer;
int AskConversion() { return conversionAnswer; }

// The Mega-CD backup RAM (kind 2) with the RAM cartridge: the combined file, a chosen
// cartridge file, and the save of both.
void MegaCdSave(bool chooseCart, u8 answer, const std::vector<u8>& file) {
    for (const char* name : {"game.brm", "game.bak", "game.crm", "cart.crm", "cart_I.crm", "cart_C.crm"})
        remove(PathOf(name).c_str());
    RamCartPath[0] = 0;
    RamCartSizeCode = 0;
    BRMPerGame = 1;
    SramPrepareBrm("GAME", 4);
    McdFormatBackupRam(0);
    std::vector<u8> brm(SramBrmSize);
    for (size_t i = 0; i < brm.size(); i++) brm[i] = (u8)(i * 13 + 1);
    if (chooseCart) {
        WriteFile(SramFileName, brm.data(), brm.size());
        WriteFile(PathOf("cart.crm"), file.data(), file.size());
        conversionAnswer = answer % 3;
        int loaded = RamCartLoadFile(PathOf("cart.crm").c_str(), AskConversion);
        Check(loaded == 0 || RamCartPath[0], "a cartridge loaded without a path");
    } else {
        WriteFile(SramFileName, file.data(), file.size());
        SramLoad();
    }
    Check(RamCartSizeCode <= 4, "a cartridge size code out of range");
    std::vector<u8> memory(SramBuffer, SramBuffer + SramBrmSize);
    std::vector<u8> cart(RamCartBuffer(), RamCartBuffer() + (0x2000u << RamCartSizeCode));
    std::string cartPath = RamCartPath;
    Check(SramSave(), "the save failed");
    std::vector<u8> saved;
    Check(ReadFile(SramFileName, &saved) && saved == memory, "the backup RAM file differs from memory");
    if (!cartPath.empty()) Check(ReadFile(cartPath, &saved) && saved == cart, "the cartridge file differs");
}

// ---- Cartridges

// Around the copier format's header and blocks, the 4 MB image and the largest files.
const u32 kCartSizes[] = {1,        0x1FF,    0x200,    0x201,    0x4000,   0x4200,
                          0x8200,   0x7FFF,   0x8000,   0x3FFFFF, 0x400000, 0x400200,
                          0x400201, 0x404200, 0x5FFFFF, 0x600000, 0x600001, 0x600200};

bool Printable(const char* name, size_t size) {
    for (size_t i = 0; i < size; i++)
        if ((u8)name[i] < 0x20 || (u8)name[i] > 0x7F) return false;
    return true;
}

// The first byte picks the name (its extension decides the format and, for the Master System
// family, the console); the rest is the file, or with "PK" first a ZIP archive as it is.
void Cartridge(bool sms, const u8* data, size_t size) {
    if (!size) return;
    static const char* const genesisNames[] = {"game.bin", "game.smd", "game.md", "game.zip"};
    static const char* const smsNames[] = {"game.sms", "game.gg", "game.sg", "game.zip", "game.txt"};
    const char* name = sms ? smsNames[data[0] % 5] : genesisNames[data[0] % 4];
    std::vector<u8> file =
        size >= 3 && data[1] == 'P' && data[2] == 'K'
            ? std::vector<u8>(data + 1, data + size)
            : SizedFile(data + 1, size - 1, kCartSizes, sizeof kCartSizes / sizeof kCartSizes[0]);
    StrCopy(RomFilePath, sizeof RomFilePath, PathOf(name).c_str());
    WriteFile(RomFilePath, file.data(), file.size());
    AutoChecksums = 0;  // the image stays as the file gave it
    SysMachine = sms ? MachineMasterSystem : MachineMegaDrive;
    // The check made before the running game stops must not pass what the loader refuses.
    const u8 kind = !sms                                  ? OpenKindMegaDrive
                    : RomHasExtension(RomFilePath, ".gg") ? OpenKindGameGear
                                                          : OpenKindMasterSystem;
    const bool checked = OpenCheckFile(RomFilePath, kind);
    const int ok = sms ? RomLoadSms() : RomLoadGenesis();
    Check(ok || !checked || RomLoadError == RomLoadErrorNoMemory,
          "the loader refused a file its check passed");
    Check(Printable(RomGameName, sizeof RomGameName), "a game name with control characters");
    if (!ok) {
        Check(RomLoadError != RomLoadErrorNone, "a refusal without a reason");
        if (!sms) Check(RomSize == 0 && !RomFullImage, "a refused image kept its size");
        return;
    }
    if (sms) {
        Check(RomSize > 0 && RomSize <= RomSmsMaxImage && RomSize % 0x4000 == 0,
              "an image of a size no bank fits");
        return;
    }
    Check(RomSize > 0 && RomSize <= RomGenesisMaxFile, "an image size");
    Check((RomSize > MdRomImageSize) == (RomFullImage != nullptr), "the whole image and its size disagree");
    // A plain file outside an archive is the image as it stands.
    const bool plain = file.size() % 0x4000 != 0x200 && strcmp(name, "game.zip") != 0;
    if (plain) {
        const size_t kept = file.size() < MdRomImageSize ? file.size() : MdRomImageSize;
        Check(RomSize == file.size() && !memcmp(MdRomImage, file.data(), kept),
              "the image differs from its file");
    }
    free(RomFullImage);
    RomFullImage = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/dravik_fuzz_files_XXXXXX";
    Check(mkdtemp(pattern) != nullptr, "cannot make the scratch folder");
    folder = std::string(pattern) + "/";
    atexit(RemoveFolder);
    Check(CfgSetProgramFolder(pattern), "the folder does not fit");
    for (size_t i = 0; i < rom.size(); i++) rom[i] = (u8)(i * 31 + (i >> 8));
    for (size_t i = 0; i < smsCart.size(); i++) smsCart[i] = (u8)(i * 17 + (i >> 9));
    MdRomImage = rom.data();
    MdWorkRam = workRam.data();
    CheatSms = {smsImage.data(), smsCart.data(), (u32)smsCart.size(), SmsPage};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    const u8 mode = data[0] % 12;
    const u8* rest = data + 1;
    const size_t n = size - 1;
    CfgSetDefaults();
    SetFolders();
    StrCopy(RomFilePath, sizeof RomFilePath, PathOf("game.bin").c_str());
    switch (mode) {
        case 0: PatFile(false, rest, n); break;
        case 1: PatFile(true, rest, n); break;
        case 2: OneCode(rest, n); break;
        case 3: Config(rest, n); break;
        case 4: CartridgeSave(false, BatteryFile(rest, n)); break;
        case 5: CartridgeSave(true, BatteryFile(rest, n)); break;
        case 6: MegaCdSave(false, 0, BatteryFile(rest, n)); break;
        case 7:
            if (n) MegaCdSave(true, rest[0], BatteryFile(rest + 1, n - 1));
            break;
        case 8: Cartridge(false, rest, n); break;
        case 9: Cartridge(true, rest, n); break;
        case 10: DiscNamedSave(rest, n); break;
        case 11: CommandLine(rest, n); break;
    }
    return 0;
}
