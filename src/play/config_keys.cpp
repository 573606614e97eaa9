// The variables behind every key, the key table in file order, and their defaults.
#include <cstring>

#include "common/strfmt.h"
#include "media/media_settings.h"
#include "net/net_settings.h"
#include "play/config.h"
#include "play/config_internal.h"
#include "session/settings.h"
#include "video/display_settings.h"

// This has no row in CfgKeyTable, so it does not go into the file with the keys; CfgSetDefaults
// puts it back to 0.
u32 DlgSettingsStartPage;

// From here to MSNStatusEnabled stand the variables that have a row in CfgKeyTable and are defined
// here; the table's other variables come from the included headers.
u8 ForceSWBuffer;
// SetFolder takes a bare pointer and writes up to CfgPathSize bytes, so a path buffer handed to it
// must be at least that large.
char LastSMSROM[260], LastGGROM[260];
char SxMFiles[260];
char LastGenesisROM[260], SRMFiles[260];
u8 AutoChecksums;
char LastSegaCDImage[260];
u8 ForceASPI;
char BRMFiles[260];
u8 BRMPerGame;
// Sixteen slots, each a row of its own through HIST. A change in the number of slots needs
// matching HIST rows.
char FileHistory[16][260];
u8 ShortenHistoryNames;
u8 CountryAutoDetect, CountryOrder;
u8 SoundDisabled;
u8 DWindowXPos[4], DWindowYPos[4];
// CfgSetDefaults clears or fills several of the key and button arrays through plain pointers with
// a literal 16, so their length cannot change here alone.
u8 Player1Keys[16], Player1bKeys[16], Player1cKeys[16], Player1dKeys[16];
u8 Player2Keys[16], Player2bKeys[16], Player2cKeys[16], Player2dKeys[16];
u8 Player1Buttons[16], Player1bButtons[16], Player1cButtons[16], Player1dButtons[16];
u8 Player2Buttons[16], Player2bButtons[16], Player2cButtons[16], Player2dButtons[16];
u8 Joystick1Using, Joystick1bUsing, Joystick1cUsing, Joystick1dUsing;
u8 Joystick2Using, Joystick2bUsing, Joystick2cUsing, Joystick2dUsing;
u8 Player1MSKeys[8], Player2MSKeys[8], Player1MSButtons[8], Player2MSButtons[8];
u8 Joystick1MSUsing, Joystick2MSUsing;
u8 AlternateTiming, DisableShortcuts, ThreadPriority, CartBootEnabled;
u8 MSNStatusEnabled;

// A title row has no variable: the value pointer is null, and code that walks the table must test
// for CfgTypeSection before it uses the pointer.
#define SECTION(title) \
    { title, nullptr, CfgTypeSection }
// The key is the variable's own name, so renaming the variable also renames its key in the file.
// The type is the byte count, here 1.
#define U8(v) \
    { #v, &v, 1 }
// The type is again the byte count: Player1Keys gives 16. It needs a true array, as sizeof a
// pointer would give the pointer's size.
#define U8N(v) \
    { #v, v, sizeof v }
// For 16-bit values the type is CfgTypeU16Base plus the number of elements, not of bytes.
#define U16(v) \
    { #v, &v, CfgTypeU16Base + 1 }
// An array of six u16 gives CfgTypeU16Base + 6, although it takes 12 bytes.
#define U16N(v) \
    { #v, v, CfgTypeU16Base + sizeof v / sizeof v[0] }
// The whole buffer counts, terminator included: LastSMSROM gives CfgTypeStringBase + 260.
#define STR(v) \
    { #v, v, CfgTypeStringBase + sizeof v }
// For keys that cannot be C++ names because they start with a digit, such as 32XM68KBIOS, whose
// variable is Mars32XM68KBIOS.
#define STR_AS(key, v) \
    { key, v, CfgTypeStringBase + sizeof v }
// The argument must be one hexadecimal digit, used both as text and as a number: HIST(A) makes the
// key FileHistoryA and points to FileHistory[0xA], the eleventh slot.
#define HIST(d) \
    { "FileHistory" #d, FileHistory[0x##d], CfgTypeStringBase + sizeof FileHistory[0] }

// Section titles are Windows-1251 text, as the file is.
constexpr CfgKeyEntry CfgKeyTable[] = {
    // "Опции совместимости графики"
    SECTION("\xCE\xEF\xF6\xE8\xE8 \xF1\xEE\xE2\xEC\xE5\xF1\xF2\xE8\xEC\xEE\xF1\xF2\xE8 "
            "\xE3\xF0\xE0\xF4\xE8\xEA\xE8"),
    U8(ForceCompatibleGFX),
    U8(CompatibleGFXOpt),
    U8(EnhancedGFXOpt),
    U8(ForceFullScreen32),
    U8(VistaAeroIgnore),
    U8(VistaNoWndVSync),
    U8N(DebugFlags),
    // "Опции совместимости звука"
    SECTION("\xCE\xEF\xF6\xE8\xE8 \xF1\xEE\xE2\xEC\xE5\xF1\xF2\xE8\xEC\xEE\xF1\xF2\xE8 \xE7\xE2\xF3\xEA\xE0"),
    U8(ForceSWBuffer),
    // "Настройки SG1000/SC3000/SMS/GG"
    SECTION("\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8 SG1000/SC3000/SMS/GG"),
    STR(LastSMSROM),
    STR(LastGGROM),
    STR(SMSUSABIOS),
    STR(SMSJAPBIOS),
    STR(SMSEURBIOS),
    STR(GGBIOS),
    STR(SxMFiles),
    STR(SMSStateFiles),
    STR(SMSPatchFiles),
    STR(GGPatchFiles),
    U8(SMSSpriteLimitDisable),
    U8(YM2413Disable),
    U8(SMSBIOSDisable),
    U8(SMSBorderDisable),
    U8(GameGearZoom),
    // "Настройки MegaDrive/Genesis"
    SECTION("\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8 MegaDrive/Genesis"),
    STR(LastGenesisROM),
    STR(SRMFiles),
    STR(StateFiles),
    STR(PatchFiles),
    U8(AutoChecksums),
    U8(GenBorderDisable),
    // "Настройки Mega CD/Sega CD"
    SECTION("\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8 Mega CD/Sega CD"),
    STR(LastSegaCDImage),
    STR(SCDUSABIOS),
    STR(SCDJAPBIOS),
    STR(SCDEURBIOS),
    STR(SCDStateFiles),
    STR(DefaultDrive),
    U8(CDReadAhead),
    {"CD+GMode", &CDGMode, 1},
    U8(ForceASPI),
    STR(BRMFiles),
    U8(BRMPerGame),
    U8(LEDEnabled),
    U8(PerfectSync),
    // "Настройки 32X"
    SECTION("\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8 32X"),
    STR_AS("32XM68KBIOS", Mars32XM68KBIOS),
    STR_AS("32XMSH2BIOS", Mars32XMSH2BIOS),
    STR_AS("32XSSH2BIOS", Mars32XSSH2BIOS),
    U8(Disable32X),
    U8(Fast32XTiming),
    // "Опции экспертов[ОПАСНО! УБЬЁТ!=)]"
    SECTION("\xCE\xEF\xF6\xE8\xE8 \xFD\xEA\xF1\xEF\xE5\xF0\xF2\xEE\xE2[\xCE\xCF\xC0\xD1\xCD\xCE! "
            "\xD3\xC1\xDC\xA8\xD2!=)]"),
    U16(RefreshRate60Hz),
    U16(RefreshRate50Hz),
    U8(UseExpertModes),
    U8(UseAutoSwitching),
    U8(MinSwitchDelay),
    U16N(Mode256x240),
    U16N(Mode256x480),
    U16N(Mode320x240),
    U16N(Mode320x480),
    // "История файлов"
    SECTION("\xC8\xF1\xF2\xEE\xF0\xE8\xFF \xF4\xE0\xE9\xEB\xEE\xE2"),
    HIST(0),
    HIST(1),
    HIST(2),
    HIST(3),
    HIST(4),
    HIST(5),
    HIST(6),
    HIST(7),
    HIST(8),
    HIST(9),
    HIST(A),
    HIST(B),
    HIST(C),
    HIST(D),
    HIST(E),
    HIST(F),
    U8(ShortenHistoryNames),
    // "Настройки сетки"
    SECTION("\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8 \xF1\xE5\xF2\xEA\xE8"),
    STR(NetplayName),
    STR(NetplayServer),
    U8(NetplayPlayers),
    U8(NetplayLatency),
    U8(NetplayBandwidth),
    // "Общие настройки"
    SECTION("\xCE\xE1\xF9\xE8\xE5 \xED\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8"),
    STR(WAVFilesPath),
    STR(VGMFilesPath),
    STR(AVIFilesPath),
    STR(ScreenshotPath),
    U8(ScreenshotType),
    U8(ScreenshotMode),
    U8(CurrentCountry),
    U8(CountryAutoDetect),
    U8(CountryOrder),
    U8(CurrentWaveFormat),
    U8(SoundOverdrive),
    U8(SoundSuperHQ),
    U8(SoundDisabled),
    U8(SoundFilter),
    U8(CurrentRenderMode),
    U8(FullScreen),
    U8N(DWindowXPos),
    U8N(DWindowYPos),
    U8N(DWindowSize),
    U8N(DResolution),
    U8(DRenderMode),
    U8(DFixedAspect),
    U8(DFixedZoom),
    U8(DFiltered),
    U8(DNTSCAspect),
    U8(DNearestMultiple),
    U8(DScanlines),
    U8(VSyncEnabled),
    U8N(Player1Keys),
    U8N(Player1bKeys),
    U8N(Player1cKeys),
    U8N(Player1dKeys),
    U8N(Player2Keys),
    U8N(Player2bKeys),
    U8N(Player2cKeys),
    U8N(Player2dKeys),
    U8N(Player1Buttons),
    U8N(Player1bButtons),
    U8N(Player1cButtons),
    U8N(Player1dButtons),
    U8N(Player2Buttons),
    U8N(Player2bButtons),
    U8N(Player2cButtons),
    U8N(Player2dButtons),
    U8(Joystick1Type),
    U8(Joystick1bType),
    U8(Joystick1cType),
    U8(Joystick1dType),
    U8(Joystick2Type),
    U8(Joystick2bType),
    U8(Joystick2cType),
    U8(Joystick2dType),
    U8(Joystick1Using),
    U8(Joystick1bUsing),
    U8(Joystick1cUsing),
    U8(Joystick1dUsing),
    U8(Joystick2Using),
    U8(Joystick2bUsing),
    U8(Joystick2cUsing),
    U8(Joystick2dUsing),
    U8N(Player1MSKeys),
    U8N(Player2MSKeys),
    U8N(Player1MSButtons),
    U8N(Player2MSButtons),
    U8(Joystick1MSType),
    U8(Joystick2MSType),
    U8(Joystick1MSUsing),
    U8(Joystick2MSUsing),
    U8(MultiTapType),
    U8(InvertMouse),
    U8(LightgunCursor),
    U8(FPSEnabled),
    U8(CurrentRenderPlugin),
    U8(AllowSleeping),
    U8(AlternateTiming),
    U8(DisableShortcuts),
    U8(ThreadPriority),
    U8(StaticDisabled),
    U8(Brighten),
    U8(CartBootEnabled),
    U8N(VGM_Version),
    U8(MSNStatusEnabled),
};
// Adding or removing a row stops the build until CfgKeyRowCount agrees.
static_assert(sizeof CfgKeyTable / sizeof CfgKeyTable[0] == CfgKeyRowCount, "10 section titles and 160 keys");

// Adds up the value bytes of the rows at compile time, with CfgRowBytes turning each type code
// back into a size.
static constexpr u32 TableBytes() {
    u32 n = 0;
    for (const CfgKeyEntry& e : CfgKeyTable) n += CfgRowBytes(e.type);
    return n;
}
// A resized array changes the total even when the row count stays the same, so this check catches
// what the one above cannot.
static_assert(TableBytes() == CfgValueBytes, "CfgValueBytes holds every row");

// Joins the program folder and a suffix: C:\Emu with "\\*.wav" gives C:\Emu\*.wav, and an empty
// suffix gives the folder itself. SysProgramFolder must be set before the call.
static void SetFolder(char* dst, const char* suffix) {
    // A folder that leaves no room for the suffix gives an empty setting, never a cut path.
    if (!StrFormat(dst, CfgPathSize, "%s%s", SysProgramFolder, suffix)) dst[0] = 0;
}

// N is deduced from both arguments, so a list shorter or longer than the array does not compile,
// and no byte is left at its old value.
template <size_t N>
static void SetBytes(u8 (&dst)[N], const u8 (&src)[N]) {
    memcpy(dst, src, N);
}

// SessionSetDefaults runs before the assignments below, so a variable set in both places ends with
// the value given here. Some rows, such as CurrentCountry, CurrentWaveFormat and the BIOS paths,
// are not assigned in this body.
void CfgSetDefaults() {
    // A configuration path that is already set is kept; only an empty one is derived from the
    // program folder.
    if (!CfgFilePath[0]) CfgSetProgramFolder(SysProgramFolder);
    // The assignments below replace what CfgLoad read, so the next CfgSave may not rely on a
    // comparison with those values.
    CfgForgetLoadedValues();
    DlgSettingsStartPage = 0;
    SessionSetDefaults();

    ForceCompatibleGFX = 0;
    CompatibleGFXOpt = 0;
    EnhancedGFXOpt = 0;
    ForceFullScreen32 = 0;
    VistaAeroIgnore = 0;
    VistaNoWndVSync = 1;
    SetBytes(DebugFlags, {255, 0, 0, 0});
    ForceSWBuffer = 0;

    // The Last... paths end in a backslash, a folder with no file chosen yet, while the plain
    // folder settings get no suffix.
    SetFolder(LastSMSROM, "\\");
    SetFolder(LastGGROM, "\\");
    SetFolder(SxMFiles, "");
    SetFolder(SMSStateFiles, "");
    SetFolder(SMSPatchFiles, "");
    SetFolder(GGPatchFiles, "");
    GameGearZoom = 0;

    SetFolder(LastGenesisROM, "\\");
    SetFolder(SRMFiles, "");
    SetFolder(StateFiles, "");
    SetFolder(PatchFiles, "");
    AutoChecksums = 0;

    SetFolder(LastSegaCDImage, "\\");
    SetFolder(SCDStateFiles, "");
    ForceASPI = 0;
    SetFolder(BRMFiles, "");
    // With this on, InsertBegin in disc_insert.cpp sets the unknown-game name before it prepares
    // the backup RAM's file.
    BRMPerGame = 1;
    LEDEnabled = 1;

    RefreshRate60Hz = 60;
    RefreshRate50Hz = 100;
    UseExpertModes = 0;
    UseAutoSwitching = 0;
    MinSwitchDelay = 100;
    // All four modes start from these six values. The copies take 12 bytes each without a check,
    // so every Mode array must have room for six elements.
    static const u16 expertMode[6] = {640, 480, 60, 100, 640, 480};
    memcpy(Mode256x240, expertMode, sizeof expertMode);
    memcpy(Mode256x480, expertMode, sizeof expertMode);
    memcpy(Mode320x240, expertMode, sizeof expertMode);
    memcpy(Mode320x480, expertMode, sizeof expertMode);

    // Clears all 16 * 260 = 4160 bytes, which leaves sixteen empty strings.
    memset(FileHistory, 0, sizeof FileHistory);
    ShortenHistoryNames = 0;

    memset(NetplayName, 0, sizeof NetplayName);
    memset(NetplayServer, 0, sizeof NetplayServer);
    NetplayPlayers = 2;
    NetplayLatency = 6;
    NetplayBandwidth = 1;

    // These three settings end in a file mask rather than a folder name.
    SetFolder(WAVFilesPath, "\\*.wav");
    SetFolder(VGMFilesPath, "\\*.vgm");
    SetFolder(AVIFilesPath, "\\*.avi");
    SetFolder(ScreenshotPath, "");
    ScreenshotType = 0;
    ScreenshotMode = 1;
    // With this on, a disc's header picks the region: DiscRegion starts the Mega-CD there, and
    // HeaderStep restarts it when the inserted disc's region differs from CurrentCountry.
    CountryAutoDetect = 1;
    CountryOrder = 0;
    SoundDisabled = 0;
    CurrentRenderMode = 1;
    FullScreen = 0;
    SetBytes(DWindowXPos, {255, 255, 255, 255});
    SetBytes(DWindowYPos, {255, 255, 255, 255});
    SetBytes(DWindowSize, {224, 1, 128, 2});
    SetBytes(DResolution, {224, 1, 128, 2});
    DRenderMode = 0;
    DFixedAspect = 1;
    DFixedZoom = 0;
    DFiltered = 1;
    DNTSCAspect = 1;
    DNearestMultiple = 0;
    DScanlines = 4;
    VSyncEnabled = 0;

    // The first twelve slots get codes and the last four are written as 0, since SetBytes wants
    // the full sixteen.
    SetBytes(Player1Keys, {200, 208, 203, 205, 30, 31, 32, 28, 44, 45, 46, 47, 0, 0, 0, 0});
    SetBytes(Player2Keys, {72, 80, 75, 77, 36, 37, 38, 157, 49, 50, 51, 52, 0, 0, 0, 0});
    // The b, c and d key sets start all zero. The pointers carry no length, so the 16 below must
    // match the declarations.
    u8* const otherKeys[] = {Player1bKeys, Player1cKeys, Player1dKeys,
                             Player2bKeys, Player2cKeys, Player2dKeys};
    for (u8* k : otherKeys) memset(k, 0, 16);
    // Unlike the keys, the buttons get the same sixteen values in all eight sets.
    static const u8 padButtons[16] = {34, 35, 32, 33, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    u8* const buttons[] = {Player1Buttons, Player1bButtons, Player1cButtons, Player1dButtons,
                           Player2Buttons, Player2bButtons, Player2cButtons, Player2dButtons};
    for (u8* b : buttons) memcpy(b, padButtons, 16);
    Joystick1Using = Joystick1bUsing = Joystick1cUsing = Joystick1dUsing = 0;
    Joystick2Using = Joystick2bUsing = Joystick2cUsing = Joystick2dUsing = 0;
    // The eight-byte sets repeat slots 0 to 5 and 7 of the sixteen-byte ones and leave out slot 6:
    // for player 1 the 32 is dropped and 28 follows 31. The button sets below do the same with
    // padButtons, where 3 follows 1.
    SetBytes(Player1MSKeys, {200, 208, 203, 205, 30, 31, 28, 0});
    SetBytes(Player2MSKeys, {72, 80, 75, 77, 36, 37, 157, 0});
    SetBytes(Player1MSButtons, {34, 35, 32, 33, 0, 1, 3, 0});
    SetBytes(Player2MSButtons, {34, 35, 32, 33, 0, 1, 3, 0});
    Joystick1MSUsing = Joystick2MSUsing = 0;
    LightgunCursor = 0;
    FPSEnabled = 1;
    CurrentRenderPlugin = 0;
    AllowSleeping = 0;
    AlternateTiming = 0;
    DisableShortcuts = 0;
    ThreadPriority = 0;
    StaticDisabled = 0;
    Brighten = 0;
    CartBootEnabled = 0;
    SetBytes(VGM_Version, {16, 1});
    MSNStatusEnabled = 0;
}
