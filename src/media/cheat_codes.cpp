// Cheat codes: decoding both code forms of both families, the list, the ROM patches, the
// round-robin RAM pass and the per-game code files.
#include "media/cheat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/file_open.h"
#include "common/file_replace.h"
#include "common/rom_names.h"
#include "common/strfmt.h"
#include "md/md.h"
#include "session/session.h"
#include "session/messages.h"
#include "sms/sms.h"
#include "media/media_settings.h"

CheatRecord* CheatList;
u8 CheatListReady;
u8 CheatRomApplied;
CheatRecord* CheatRamCursor;
s32 CheatDecodedAddress;
u16 CheatDecodedValue;

// The player deleted a code since the list was last filled from the file or emptied: a list
// left empty so is the player's, and the file is to lose its codes. Any other empty list says
// nothing of the file (no codes yet, or a file that could not be read) and leaves it alone.
static bool CheatCodesDeleted;

namespace {

const char kGenieAlphabet[] = "ABCDEFGHJKLMNPRSTVWXYZ0123456789";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }

bool Blank(char c) { return c == ' ' || c == '\t'; }

// Hexadecimal digits up to `stop`, blanks skipped, at most `most` of them: 2 on any other
// character, 1 on a digit more than the form holds or on none at all (either way the code
// would not be the one typed: a half left empty is no zero).
int CollectHex(const char*& p, char stop, int most, u32* out) {
    u32 v = 0;
    int digits = 0;
    for (; *p && *p != stop; p++) {
        if (Blank(*p)) continue;
        int d = HexDigit(*p);
        if (d < 0) return 2;
        if (++digits > most) return 1;
        v = (v << 4) | (u32)d;
    }
    if (!digits) return 1;
    *out = v;
    return 0;
}

bool MegaDriveFamily() { return SysMachine == MachineMegaDrive; }
bool MasterSystemFamily() { return SysMachine == MachineMasterSystem; }

// A Mega Drive ROM code writes a word: both bytes must lie in the loaded image.
bool RomCodeInImage(s32 address) {
    return MdRomImage && (u32)address + 2 <= RomSize && (u32)address + 2 <= 0x400000;
}

bool MdRomCode(const CheatRecord& r) { return r.address >= 0 && r.address <= 0x3FFFFE; }

u16 CartWord(s32 address) { return (u16)((MdRomImage[address] << 8) | MdRomImage[address + 1]); }

CheatRecord* ListEnd(int* count) {
    int n = 0;
    CheatRecord* r = CheatList;
    while (n < CheatMaxCodes && r->address != -1) r++, n++;
    if (count) *count = n;
    return r;
}

void MarkEnd(CheatRecord* r) {
    memset(r, 0, sizeof *r);
    r->address = -1;
}

int DecodeRunning(const char* text) {
    if (MegaDriveFamily()) return CheatDecodeGenesis(text);
    if (MasterSystemFamily()) return CheatDecodeSms(text);
    return 1;
}

// Fills a record from the last decode; false when a ROM code lies outside the image.
bool FillRecord(CheatRecord* r, const char* description) {
    r->address = CheatDecodedAddress;
    r->value = CheatDecodedValue;
    r->enabled = 0;
    r->savedWord = 0;
    if (MegaDriveFamily() && MdRomCode(*r)) {
        if (!RomCodeInImage(r->address)) return false;
        r->savedWord = CartWord(r->address);
    }
    StrCopy(r->description, sizeof r->description, description);
    return true;
}

u8 SmsCartByte(u16 address) {
    const CheatSmsView& v = CheatSms;
    if (!v.cart || !v.cartSize) return 0xFF;
    u32 pages = v.cartSize >> 14;
    u32 bank = v.pageBank ? v.pageBank((u8)(address >> 14)) : (u32)(address >> 14);
    if (pages) bank %= pages;
    u32 offset = (bank << 14) | (address & 0x3FFF);
    return offset < v.cartSize ? v.cart[offset] : 0xFF;
}

}  // namespace

void CheatInit() {
    SmsRomPagedHook = CheatApplySmsRom;
    if (!CheatList) CheatList = (CheatRecord*)calloc(CheatMaxCodes + 1, sizeof(CheatRecord));
    CheatListReady = CheatList != nullptr;
    if (CheatListReady) MarkEnd(CheatList);
    CheatRomApplied = 0;
    CheatRamCursor = nullptr;
    CheatCodesDeleted = false;
}

int CheatDecodeGenesis(const char* text) {
    if (!text || !text[0]) return 1;
    if (const char* colon = strchr(text, ':')) {
        // Six address digits and four value digits at most.
        const char* p = text;
        u32 address, value;
        if (int bad = CollectHex(p, ':', 6, &address)) return bad;
        p = colon + 1;
        if (int bad = CollectHex(p, 0, 4, &value)) return bad;
        if (address < 0x400000) address &= 0x3FFFFE;
        CheatDecodedAddress = (s32)address;
        CheatDecodedValue = (u16)value;
        return (address >= 0x400000 && address <= 0xFEFFFF) ? 1 : 0;
    }
    u32 c[8];
    int n = 0;
    for (const char* p = text; *p; p++) {
        char ch = Upper(*p);
        if (ch == '-') continue;
        // Eight letters and no more; only dashes and blanks may follow them.
        if (n == 8) {
            if (Blank(ch)) continue;
            return 1;
        }
        const char* at = strchr(kGenieAlphabet, ch);
        if (!at || !ch) return 1;
        c[n++] = (u32)(at - kGenieAlphabet);
    }
    if (n < 8) return 1;
    u32 value = ((c[1] >> 2) & 7) | ((c[0] & 31) << 3) | (((c[5] >> 1) & 15) << 8) | ((c[4] & 1) << 12) |
                (((c[6] >> 3) & 3) << 13) | ((c[5] & 1) << 15);
    u32 address = (c[7] & 31) | ((c[6] & 7) << 5) | (((c[3] >> 4) & 1) << 8) | ((c[2] & 31) << 9) |
                  ((c[1] & 3) << 14) | (((c[4] >> 1) & 15) << 16) | ((c[3] & 3) << 20);
    CheatDecodedAddress = (s32)(address & 0x3FFFFE);
    CheatDecodedValue = (u16)value;
    return 0;
}

int CheatDecodeSms(const char* text) {
    if (!text || !text[0]) return 1;
    size_t len = strlen(text);
    if (len == 8 || (len == 9 && text[6] == ':')) {
        const char* p = text;
        u32 address = 0, value = 0;
        int digits = 0;
        for (; *p && digits < 6; p++) {
            if (Blank(*p)) continue;
            if (*p == ':') break;
            int d = HexDigit(*p);
            if (d < 0) return 2;
            address = (address << 4) | (u32)d;
            digits++;
        }
        if (!digits) return 1;  // an address left empty, like an empty value, is no code
        if (*p == ':') p++;
        // Two value digits at most: a third would be dropped, giving another code.
        if (int bad = CollectHex(p, 0, 2, &value)) return bad;
        CheatDecodedAddress = (s32)(address & 0xFFFFFF);
        CheatDecodedValue = (u16)value;
        return 0;
    }
    u32 d[9];
    int n = 0;
    for (const char* p = text; *p; p++) {
        if (*p == '-') continue;
        int v = HexDigit(*p);
        if (v < 0 || n == 9) return 1;
        d[n++] = (u32)v;
    }
    if (n != 9) return 1;
    u32 address = ((d[5] ^ 0xF) << 12) | (d[2] << 8) | (d[3] << 4) | d[4];
    u32 x = ~((d[6] << 4) | d[8]) & 0xFF;
    u32 compare = (((x >> 2) | (x << 6)) & 0xFF) ^ 0x45;
    CheatDecodedAddress = (s32)(address | (compare << 16));
    CheatDecodedValue = (u16)(d[0] * 16 + d[1]);
    return 0;
}

int CheatCount() {
    if (!CheatListReady) return 0;
    int n;
    ListEnd(&n);
    return n;
}

CheatRecord* CheatAdd(const char* code, const char* description) {
    if (!CheatListReady || DecodeRunning(code) != 0) return nullptr;
    int n;
    CheatRecord* r = ListEnd(&n);
    if (n >= CheatMaxCodes) return nullptr;
    if (!FillRecord(r, description && description[0] ? description : code)) {
        MarkEnd(r);
        return nullptr;
    }
    MarkEnd(r + 1);
    return r;
}

void CheatDelete(CheatRecord* record) {
    if (!CheatListReady || !record || record < CheatList || record >= CheatList + CheatMaxCodes) return;
    int n;
    CheatRecord* end = ListEnd(&n);
    if (record >= end) return;
    memmove(record, record + 1, (size_t)(end - record) * sizeof *record);
    CheatRamCursor = nullptr;
    CheatCodesDeleted = true;
}

void CheatClear() {
    if (!CheatListReady) return;
    CheatRemoveRom();
    MarkEnd(CheatList);
    CheatRamCursor = nullptr;
    CheatCodesDeleted = false;
}

void CheatApplySmsRom() {
    if (!CheatRomApplied || !CheatListReady || !CheatSms.memoryImage) return;
    for (int i = 0; i < CheatMaxCodes && CheatList[i].address != -1; i++) {
        const CheatRecord& r = CheatList[i];
        u32 a = (u32)r.address & 0xFFFF;
        if (!r.enabled || a >= 0xC000) continue;
        if (CheatSms.memoryImage[a] == (u8)((u32)r.address >> 16)) CheatSms.memoryImage[a] = (u8)r.value;
    }
}

void CheatApplyRom() {
    if (!CheatListReady || CheatRomApplied) return;
    if (!MegaDriveFamily() && !MasterSystemFamily()) return;
    CheatRomApplied = 1;
    if (MasterSystemFamily()) {
        CheatApplySmsRom();
        return;
    }
    for (int i = 0; i < CheatMaxCodes && CheatList[i].address != -1; i++) {
        const CheatRecord& r = CheatList[i];
        if (!r.enabled || !MdRomCode(r) || !RomCodeInImage(r.address)) continue;
        MdRomImage[r.address] = (u8)(r.value >> 8);
        MdRomImage[r.address + 1] = (u8)r.value;
    }
}

void CheatRemoveRom() {
    if (!CheatListReady || !CheatRomApplied) return;
    CheatRomApplied = 0;
    for (int i = 0; i < CheatMaxCodes && CheatList[i].address != -1; i++) {
        const CheatRecord& r = CheatList[i];
        if (!r.enabled) continue;
        if (MegaDriveFamily()) {
            if (!MdRomCode(r) || !RomCodeInImage(r.address)) continue;
            MdRomImage[r.address] = (u8)(r.savedWord >> 8);
            MdRomImage[r.address + 1] = (u8)r.savedWord;
        } else if (MasterSystemFamily() && CheatSms.memoryImage) {
            u16 a = (u16)r.address;
            if (a < 0xC000 && CheatSms.memoryImage[a] == (u8)r.value)
                CheatSms.memoryImage[a] = SmsCartByte(a);
        }
    }
}

void CheatApplyRamFrame() {
    bool md = MegaDriveFamily(), sms = MasterSystemFamily();
    if (!md && !sms) return;
    if (!CheatListReady || !CheatRomApplied) {
        CheatRamCursor = nullptr;
        return;
    }
    CheatRecord* r = CheatRamCursor;
    if (!r || r < CheatList || r > CheatList + CheatMaxCodes || r->address == -1) r = CheatList;
    for (int visited = 0; visited < CheatRamPassRecords && r->address != -1; visited++, r++) {
        if (!r->enabled) continue;
        u32 a = (u32)r->address;
        if (md && a >= 0xFF0000 && MdWorkRam) {
            if (!(a & 1) && r->value >= 256) {
                MdWorkRam[a & 0xFFFE] = (u8)(r->value >> 8);
                MdWorkRam[(a & 0xFFFE) + 1] = (u8)r->value;
            } else {
                MdWorkRam[a & 0xFFFF] = (u8)r->value;
            }
        } else if (sms && CheatSms.memoryImage) {
            u16 z = (u16)a;
            if (z >= 0xC000 && z <= 0xDFFF) CheatSms.memoryImage[z] = (u8)r->value;
        }
    }
    CheatRamCursor = r;
}

// The ".pat" path of the running game; false when there is no game or it does not fit.
static bool CheatPatPath(char* dst, size_t size) {
    const char* folder;
    if (MegaDriveFamily())
        folder = PatchFiles;
    else if (MasterSystemFamily())
        folder = SmsModel == SmsModelGameGear ? GGPatchFiles : SMSPatchFiles;
    else
        return false;
    char name[260];
    if (!RomFilePath[0] || !RomBaseName(RomFilePath, name, sizeof name) || !name[0]) return false;
    return PathJoin(dst, size, folder, name, ".pat");
}

void CheatFormatLine(const CheatRecord* r, char* dst, size_t size, bool withDescription) {
    bool sms = MasterSystemFamily();
    const char* fmt = sms ? (withDescription ? "%6.6X:%2.2X\t%s" : "%6.6X:%2.2X")
                          : (withDescription ? "%6.6X:%4.4X\t%s" : "%6.6X:%4.4X");
    u32 value = sms ? (u32)(r->value & 0xFF) : r->value;
    StrFormat(dst, size, fmt, (u32)r->address & 0xFFFFFF, value, r->description);
}

// One line of a code file as the reader takes it.
struct CheatPatLine {
    char code[CheatCodeTextMax + 1];  // upper-cased
    char description[CheatDescriptionMax + 1];
    bool isCode;   // false for a line that holds no code
    s64 length;    // the line's bytes before its end
    s64 consumed;  // with its end
};

// Reads one code-file line, whatever it holds and however long; false at the end of the file.
// A line ends at a line feed, a carriage return and line feed, or a carriage return alone (as
// an old Macintosh editor leaves it). It holds no code when it starts with a blank or ends at
// once, when its code runs past the longest a code can be (cut short it would be another
// code), or when it is damaged by a NUL byte.
static bool CheatReadLine(FILE* f, CheatPatLine* line) {
    enum { InCode, InGap, InDescription, InRest } part = InCode;
    size_t n = 0, d = 0;
    s64 length = 0;
    bool good = true;
    int c;
    while ((c = getc(f)) != EOF && c != '\n' && c != '\r') {
        length++;
        char ch = (char)c;
        if (ch == 0) good = false;
        if (part == InCode) {
            if (Blank(ch)) {
                part = InGap;
            } else if (n == CheatCodeTextMax) {
                good = false;
                part = InRest;
            } else {
                line->code[n++] = Upper(ch);
            }
        }
        if (part == InGap && !Blank(ch)) part = InDescription;
        if (part == InDescription && d < CheatDescriptionMax) line->description[d++] = ch;
    }
    line->consumed = length;
    if (c == '\r') {
        line->consumed++;
        const int next = getc(f);
        if (next == '\n')
            line->consumed++;
        else if (next != EOF)
            ungetc(next, f);
    } else if (c == '\n') {
        line->consumed++;
    }
    line->code[n] = 0;
    line->description[d] = 0;
    line->isCode = good && n > 0;
    line->length = length;
    return line->consumed > 0;
}

// The Master System family's written form of a code: six digits, a colon, two digits.
static bool SmsWrittenForm(const char* code) {
    for (int i = 0; i < 9; i++)
        if (i == 6 ? code[i] != ':' : HexDigit(code[i]) < 0) return false;
    return code[9] == 0;
}

// Both families' games of one name share one code file, and each keeps the other's lines as
// they stand: a line is the other family's when only the other family's decoder takes its
// code, or, for a Mega Drive game, when it has the Master System's written form, which both
// take (a Mega Drive line is written with four value digits, so counting a hand-written one of
// two digits as the other's loses nothing: it is kept).
static bool OtherFamilysCode(const char* code) {
    const bool md = CheatDecodeGenesis(code) == 0, sms = CheatDecodeSms(code) == 0;
    if (MegaDriveFamily()) return sms && (!md || SmsWrittenForm(code));
    return md && !sms;
}

void CheatLoadPatFile() {
    if (!CheatListReady || (!MegaDriveFamily() && !MasterSystemFamily())) return;
    char path[1024];
    if (!CheatPatPath(path, sizeof path)) return;
    FILE* f = FileOpenRegular(path, "rb");
    if (!f) return;
    CheatRemoveRom();
    CheatRamCursor = nullptr;
    int count = 0;
    CheatPatLine line;
    while (count < CheatMaxCodes && CheatReadLine(f, &line)) {
        if (!line.isCode || OtherFamilysCode(line.code) || DecodeRunning(line.code) != 0) continue;
        if (FillRecord(&CheatList[count], line.description)) count++;
    }
    MarkEnd(&CheatList[count]);
    CheatCodesDeleted = false;
    fclose(f);
    OsdMessage("GameGenie Codes Loaded");
}

// Moves `count` bytes on in `from`, copying them to `to` when there is one; false when the
// file ends or fails first.
static bool PassBytes(FILE* from, FILE* to, s64 count) {
    for (; count > 0; count--) {
        const int c = getc(from);
        if (c == EOF || (to && putc(c, to) == EOF)) return false;
    }
    return true;
}

// Copies the other family's lines of the code file at `path` to `out` as they stand, each
// ended by CR LF, and counts them. A second reader follows the one that tells the lines apart
// and copies the bytes of those to keep. False when the file could not be read through: it is
// then to stay as it is. No file, or none that is a file of the disk, has nothing to keep.
static bool CheatKeepOtherFamily(const char* path, FILE* out, int* kept) {
    *kept = 0;
    FILE* lines = FileOpenRegular(path, "rb");
    if (!lines) return true;
    FILE* bytes = FileOpenRegular(path, "rb");
    bool ok = bytes != nullptr;
    CheatPatLine line;
    while (ok && CheatReadLine(lines, &line)) {
        if (!line.isCode || !OtherFamilysCode(line.code)) {
            ok = PassBytes(bytes, nullptr, line.consumed);
            continue;
        }
        ok = PassBytes(bytes, out, line.length) && PassBytes(bytes, nullptr, line.consumed - line.length) &&
             fputs("\r\n", out) >= 0;
        (*kept)++;
    }
    ok = ok && !ferror(lines);
    if (bytes) fclose(bytes);
    fclose(lines);
    return ok;
}

void CheatSavePatFile() {
    if (!CheatListReady || (!MegaDriveFamily() && !MasterSystemFamily())) return;
    int n = CheatCount();
    if (!n && !CheatCodesDeleted) return;
    char path[1024];
    if (!CheatPatPath(path, sizeof path)) return;
    SafeWriteFile out;
    if (!FileReplaceBegin(&out, path)) return;
    for (int i = 0; i < n; i++) {
        char text[96];
        CheatFormatLine(&CheatList[i], text, sizeof text, true);
        // CR LF in both builds, as the Windows runtime writes a text file.
        fputs(text, out.file);
        fputs("\r\n", out.file);
    }
    int kept;
    if (!CheatKeepOtherFamily(path, out.file, &kept)) {
        FileReplaceAbort(&out);
        return;
    }
    if (!n && !kept) {
        // The player deleted every code, and the other family has none here: a game without
        // codes has no code file.
        FileReplaceAbort(&out);
        if (remove(path) == 0) OsdMessage("GameGenie Codes Saved");
        return;
    }
    if (FileReplaceCommit(&out)) OsdMessage("GameGenie Codes Saved");
}

void CheatLeaveGame() {
    if (!MegaDriveFamily() && !MasterSystemFamily()) return;
    CheatSavePatFile();
    CheatClear();
}
