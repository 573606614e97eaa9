// The settings property sheet: six pages over the configuration variables, the file and
// folder choosers, and the key and joystick-button assignment loops. The rules live in
// settings.cpp; this file moves values between the controls and the variables.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>

#include "play/config.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"
#include "shell/input_devices.h"
#include "shell/missing_subsystems.h"
#include "shell/resources/resource_ids.h"
#include "shell/settings.h"
#include "shell/sys.h"
#include "shell/title.h"
#include "shell/winmain.h"

namespace {

// ---- Texts: the source is UTF-8; the controls take wide strings.

void Widen(const char* utf8, wchar_t* out, int chars) {
    // The count includes the terminator. A text too long for it makes the call fail and can leave
    // a part without a terminator, so the buffer is made empty.
    if (!MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out, chars)) out[0] = 0;
}

// ---- Fields of the pages that apply on OK or Apply

struct EditField {
    // Control ids: the edit box holds the text until OK or Apply, and the browse button fills it
    // through a chooser.
    u16 edit, browse;
    char* variable;
    // Makes Browse call DlgChooseFolder instead of DlgChooseFile.
    bool folder;
    const char* title;  // UTF-8
    const char* filterName;
    const char* filterPattern;
};
struct CheckField {
    u16 id;
    // Without bit0Only the whole byte becomes 0 or 1, although FillFields shows only its bit 0: a
    // stored 2 appears unchecked and is written back as 0.
    u8* variable;
    bool bit0Only;  // only bit 0 is the box's; the other bits are kept
};
// What FillFields and ApplyFields walk for one page. A null array goes with a count of 0, so it is
// not read.
struct PageFields {
    const EditField* edits;
    int editCount;
    const CheckField* checks;
    int checkCount;
};

// The first entry of a page's edits also receives the focus when the page opens.
const EditField kSmsEdits[] = {
    {ResSmsUsaBios, ResSmsUsaBiosBrowse, SMSUSABIOS, false, "SMS USA BIOS", "SMS USA BIOS", "*.sms"},
    {ResSmsJapBios, ResSmsJapBiosBrowse, SMSJAPBIOS, false, "SMS JAP BIOS", "SMS JAP BIOS", "*.sms"},
    {ResSmsEurBios, ResSmsEurBiosBrowse, SMSEURBIOS, false, "SMS EUR BIOS", "SMS EUR BIOS", "*.sms"},
    {ResSmsGgBios, ResSmsGgBiosBrowse, GGBIOS, false, "GG BIOS", "GG BIOS", "*.gg"},
    {ResSmsSxmFiles, ResSmsSxmFilesBrowse, SxMFiles, true, "Выберите папку SxM", "S?M Files", "*.s?m"},
    {ResSmsStateFiles, ResSmsStateFilesBrowse, SMSStateFiles, true, "Выберите папку сохранений", "SS? Files",
     "*.ss?"},
    {ResSmsPatchFiles, ResSmsPatchFilesBrowse, SMSPatchFiles, true, "Выберите папку SMS Patch", "PAT Files",
     "*.pat?"},
    {ResSmsGgPatchFiles, ResSmsGgPatchFilesBrowse, GGPatchFiles, true, "Выберите папку GG Patch", "PAT Files",
     "*.pat?"},
};
const CheckField kSmsChecks[] = {
    {ResSmsBorderDisable, &SMSBorderDisable, false},
    {ResSmsSpriteLimitDisable, &SMSSpriteLimitDisable, false},
    {ResSmsFmDisable, &YM2413Disable, true},
    {ResSmsBiosDisable, &SMSBIOSDisable, false},
    {ResSmsGameGearZoom, &GameGearZoom, false},
};
const EditField kGenEdits[] = {
    {ResGenSrmFiles, ResGenSrmFilesBrowse, SRMFiles, true, "Выберите папку для SRM", "SRM Files", "*.srm"},
    {ResGenStateFiles, ResGenStateFilesBrowse, StateFiles, true, "Выберите папку сохранений", "GS? Files",
     "*.gs?"},
    {ResGenPatchFiles, ResGenPatchFilesBrowse, PatchFiles, true, "Выберите папку для кодов", "PAT Files",
     "*.pat"},
};
const CheckField kGenChecks[] = {
    {ResGenSramDisable, &CartSramDisabled, false},
    {ResGenBorderDisable, &GenBorderDisable, false},
    {ResGenAutoChecksums, &AutoChecksums, false},
};
const EditField kScdEdits[] = {
    {ResScdUsaBios, ResScdUsaBiosBrowse, SCDUSABIOS, false, "SegaCD USA BIOS", "SegaCD USA BIOS", "*.bin"},
    {ResScdJapBios, ResScdJapBiosBrowse, SCDJAPBIOS, false, "MegaCD JAP BIOS", "MegaCD JAP BIOS", "*.bin"},
    {ResScdEurBios, ResScdEurBiosBrowse, SCDEURBIOS, false, "MegaCD EUR BIOS", "MegaCD EUR BIOS", "*.bin"},
    {ResScdBrmFiles, ResScdBrmFilesBrowse, BRMFiles, true, "Выберите папку для BRM", "BRM Files", "*.brm"},
    {ResScdStateFiles, ResScdStateFilesBrowse, SCDStateFiles, true, "Выберите папку сохранений", "GS? Files",
     "*.gs?"},
};
const EditField k32xEdits[] = {
    {Res32xM68kBios, Res32xM68kBiosBrowse, Mars32XM68KBIOS, false, "32X M68K (Genesis) BIOS", "32X M68K BIOS",
     "*.bin"},
    {Res32xMasterBios, Res32xMasterBiosBrowse, Mars32XMSH2BIOS, false, "32X SH2 Master BIOS",
     "32X SH2 Master BIOS", "*.bin"},
    {Res32xSlaveBios, Res32xSlaveBiosBrowse, Mars32XSSH2BIOS, false, "32X SH2 Slave BIOS",
     "32X SH2 Slave BIOS", "*.bin"},
};
const CheckField k32xChecks[] = {{Res32xDisable, &Disable32X, false},
                                 {Res32xFastTiming, &Fast32XTiming, false}};
const EditField kShotEdits[] = {
    {ResShotPath, ResShotPathBrowse, ScreenshotPath, true, "Папка для скриншотов", "TGA and BMP Files",
     "*.tga;*.bmp"},
};

// In the order of DlgSettingsPages. The counts are written by hand, so a row added to an array
// above has no effect until its count here grows too. The joystick page has no fields because its
// controls are handled by code of its own.
const PageFields kPages[DlgSettingsPageCount] = {
    {kSmsEdits, 8, kSmsChecks, 5}, {kGenEdits, 3, kGenChecks, 3}, {kScdEdits, 5, nullptr, 0},
    {k32xEdits, 3, k32xChecks, 2}, {nullptr, 0, nullptr, 0},      {kShotEdits, 1, nullptr, 0},
};
constexpr int JoystickPage = 4;

// Every path setting is CfgPathSize bytes.
constexpr size_t PathSize = CfgPathSize;

// Valid once PageProc has stored the index in WM_INITDIALOG; before that the window's user data is
// 0.
int PageIndex(HWND page) { return (int)GetWindowLongPtrW(page, GWLP_USERDATA); }
bool filling = false;  // controls are being filled: their notifications change nothing

void Check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

// ---- Choosers

void MakeFilter(const char* name, const char* pattern, wchar_t* out, int chars) {
    // "name\0pattern\0\0"
    wchar_t n[64], p[64];
    Widen(name, n, 64);
    Widen(pattern, p, 64);
    // Lengths without terminators. The result needs both terminators and one more zero to close
    // the list: 9 + 5 + 3 = 17 characters for "BRM Files" and "*.brm".
    int a = lstrlenW(n), b = lstrlenW(p);
    if (a + b + 3 > chars) {
        out[0] = out[1] = 0;
        return;
    }
    memcpy(out, n, (a + 1) * sizeof(wchar_t));
    memcpy(out + a + 1, p, (b + 1) * sizeof(wchar_t));
    out[a + b + 2] = 0;
}

bool ToAnsi(const wchar_t* wide, char* out, size_t size) {
    // Passing -1 makes the count include the terminator, so n may equal size. Measuring first
    // leaves out untouched when the text does not fit.
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0 || (size_t)n > size) return false;
    WideCharToMultiByte(CP_ACP, 0, wide, -1, out, n, nullptr, nullptr);
    return true;
}

}  // namespace

int DlgChooseFile(void* owner, const char* filterName, const char* filterPattern, const char* title,
                  char* path) {
    wchar_t file[DlgFileBufferSize], filter[160], wideTitle[96];
    // The current setting becomes the name first shown in the chooser; one that does not convert
    // starts it empty.
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, file, DlgFileBufferSize)) file[0] = 0;
    MakeFilter(filterName, filterPattern, filter, 160);
    Widen(title, wideTitle, 96);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = (HWND)owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = DlgFileBufferSize;
    ofn.lpstrTitle = wideTitle;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    // Cancelling and a name too long for the setting both return 0 with path as it was.
    if (!GetOpenFileNameW(&ofn)) return 0;
    return ToAnsi(file, path, PathSize) ? 1 : 0;
}

int DlgChooseFolder(void* owner, const char* title, const char* filterName, const char* filterPattern,
                    char* folder) {
    // A save dialog serves as the folder chooser: it is offered a dummy name, and whatever file
    // name comes back is cut off by DlgFolderOfPath. Only the folder has to exist, hence
    // OFN_PATHMUSTEXIST without OFN_FILEMUSTEXIST.
    wchar_t file[DlgFileBufferSize] = L"Dravik.tmp", start[DlgFileBufferSize], filter[160], wideTitle[96];
    if (!MultiByteToWideChar(CP_ACP, 0, folder, -1, start, DlgFileBufferSize)) start[0] = 0;
    MakeFilter(filterName, filterPattern, filter, 160);
    Widen(title, wideTitle, 96);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = (HWND)owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = DlgFileBufferSize;
    // The present folder goes in as the initial directory, because lpstrFile already holds the
    // dummy name.
    ofn.lpstrInitialDir = start;
    ofn.lpstrTitle = wideTitle;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&ofn)) return 0;
    // A separate buffer keeps folder unchanged until the chosen path is known to fit.
    char chosen[PathSize];
    if (!ToAnsi(file, chosen, sizeof chosen)) return 0;
    DlgFolderOfPath(chosen, folder, PathSize);
    return 1;
}

namespace {

// ---- Pages 0-3 and 5

void FillFields(HWND page, const PageFields& f) {
    for (int i = 0; i < f.editCount; i++) {
        // Limits typing to what the setting holds besides its terminator. Text set by the program
        // is not limited by this, so DlgStoreText checks the length again.
        SendDlgItemMessageA(page, f.edits[i].edit, EM_LIMITTEXT, PathSize - 1, 0);
        SetDlgItemTextA(page, f.edits[i].edit, f.edits[i].variable);
    }
    for (int i = 0; i < f.checkCount; i++) Check(page, f.checks[i].id, *f.checks[i].variable & 1);
}

void ApplyFields(HWND page, const PageFields& f) {
    char text[1024];
    for (int i = 0; i < f.editCount; i++) {
        text[0] = 0;
        GetDlgItemTextA(page, f.edits[i].edit, text, sizeof text);
        // A text the setting cannot hold is not stored.
        DlgStoreText(f.edits[i].variable, PathSize, text);
    }
    for (int i = 0; i < f.checkCount; i++) {
        u8* v = f.checks[i].variable;
        // With bit0Only a variable of 6 becomes 7 when the box is ticked and returns to 6 when it
        // is cleared.
        const u8 on = Checked(page, f.checks[i].id) ? 1 : 0;
        *v = f.checks[i].bit0Only ? (u8)((*v & ~1u) | on) : on;
    }
}

void FillRadios(HWND page, int index) {
    if (index == 2) {
        static const u16 ahead[4] = {ResScdReadAhead1, ResScdReadAhead2, ResScdReadAhead4, ResScdReadAhead8};
        // Values other than 1, 2 and 4 show as 8, and 8 is then what ApplyRadios stores.
        const int a = CDReadAhead == 1 ? 0 : CDReadAhead == 2 ? 1 : CDReadAhead == 4 ? 2 : 3;
        // CheckRadioButton clears the buttons whose ids lie between the first two, so the ids of a
        // group must be consecutive and include no radio of another group.
        CheckRadioButton(page, ResScdReadAhead1, ResScdReadAhead8, ahead[a]);
        CheckRadioButton(page, ResScdBrmPerGame, ResScdBrmPerBios,
                         BRMPerGame ? ResScdBrmPerGame : ResScdBrmPerBios);
        // The mode is added to the first id, so the ids must run off, raw, cooked to agree with
        // DlgCdgModeFromRadios: mode 1 has to land on ResScdCdgRaw. A mode above 2 shows as
        // cooked.
        CheckRadioButton(page, ResScdCdgOff, ResScdCdgCooked, ResScdCdgOff + (CDGMode > 2 ? 2 : CDGMode));
    } else if (index == 5) {
        // Here ResShotTgaRle + 1 has to be ResShotTga and + 2 ResShotBmp, as ApplyRadios reads
        // them. A type out of range shows as 0, but a mode out of range below shows as 1.
        CheckRadioButton(page, ResShotTgaRle, ResShotBmp,
                         ResShotTgaRle + (ScreenshotType > 2 ? 0 : ScreenshotType));
        CheckRadioButton(page, ResShotWithOsd, ResShotNative,
                         ResShotWithOsd + (ScreenshotMode > 2 ? 1 : ScreenshotMode));
    }
}

void ApplyRadios(HWND page, int index) {
    if (index == 2) {
        CDReadAhead = DlgReadAheadFromRadios(Checked(page, ResScdReadAhead1), Checked(page, ResScdReadAhead2),
                                             Checked(page, ResScdReadAhead4));
        BRMPerGame = Checked(page, ResScdBrmPerGame) ? 1 : 0;
        CDGMode = DlgCdgModeFromRadios(Checked(page, ResScdCdgOff), Checked(page, ResScdCdgRaw));
    } else if (index == 5) {
        ScreenshotType = Checked(page, ResShotTga) ? 1 : Checked(page, ResShotBmp) ? 2 : 0;
        ScreenshotMode = Checked(page, ResShotGameOnly) ? 1 : Checked(page, ResShotNative) ? 2 : 0;
    }
}

void Browse(HWND page, const EditField& e) {
    char value[PathSize];
    // Starts from the text in the box, which may not have been applied yet, and puts the choice
    // back into the box only; the variable changes in ApplyFields.
    GetDlgItemTextA(page, e.edit, value, sizeof value);
    int chosen = e.folder ? DlgChooseFolder(page, e.title, e.filterName, e.filterPattern, value)
                          : DlgChooseFile(page, e.filterName, e.filterPattern, e.title, value);
    if (chosen) SetDlgItemTextA(page, e.edit, value);
}

// ---- Page 4

void SetHint(HWND page, const wchar_t* text) { SetDlgItemTextW(page, ResJoyHint, text); }

void FillLists(HWND page) {
    // The position in these lists is the stored type, and DlgEnforceSources relies on it: 3-5 here
    // and 2-3 in the Master System list are the types that may use the mouse. Rows with a
    // typeCount of 3 are offered only the first three.
    static const char* const mdTypes[6] = {" [Нет] ", "3-кн. пульт", "6-кн. пульт",
                                           "Мышка",   "Menacer",     "Justifier"};
    static const char* const smsTypes[4] = {" [Нет] ", "Геймпад", "Paddle", "Light Phaser"};
    wchar_t text[InpJoystickNameSize];
    for (const DlgJoystickRow& r : DlgJoystickRows) {
        HWND type = GetDlgItem(page, r.typeList), source = GetDlgItem(page, r.sourceList);
        SendMessageW(type, CB_RESETCONTENT, 0, 0);
        SendMessageW(source, CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < r.typeCount; i++) {
            Widen(r.slot >= 8 ? smsTypes[i] : mdTypes[i], text, InpJoystickNameSize);
            SendMessageW(type, CB_ADDSTRING, 0, (LPARAM)text);
        }
        Widen("1. Клавиат.", text, InpJoystickNameSize);
        SendMessageW(source, CB_ADDSTRING, 0, (LPARAM)text);
        Widen("2. Мышка", text, InpJoystickNameSize);
        SendMessageW(source, CB_ADDSTRING, 0, (LPARAM)text);
        // Every enumerated joystick keeps its place, so a position is the stored source.
        for (int j = 0; j < InpJoystickCount && j < InpMaxJoysticks; j++) {
            char name[InpJoystickNameSize];
            // Joystick 0 follows the keyboard and the mouse, so its source value is 2 and its
            // placeholder reads "3. -".
            if (InpJoystickUsable(j) && InpJoystickNames[j][0])
                lstrcpynA(name, InpJoystickNames[j], sizeof name);
            else
                snprintf(name, sizeof name, "%d. -", j + 3);
            SendMessageA(source, CB_ADDSTRING, 0, (LPARAM)name);
        }
        SendMessageW(type, CB_SETCURSEL, *r.type, 0);
        // A stored source beyond the list, such as 4 when one joystick makes 3 entries, selects
        // nothing. ReadLists then gets -1 from CB_GETCURSEL and the variable keeps its value.
        SendMessageW(source, CB_SETCURSEL, *r.source, 0);
    }
}

// Stores every list's position and enforces the sources (the lists then show the result).
void ReadLists(HWND page) {
    for (const DlgJoystickRow& r : DlgJoystickRows) {
        DlgStoreListPosition(r.type, (int)SendDlgItemMessageW(page, r.typeList, CB_GETCURSEL, 0, 0),
                             r.typeCount);
        const int sources = (int)SendDlgItemMessageW(page, r.sourceList, CB_GETCOUNT, 0, 0);
        DlgStoreListPosition(r.source, (int)SendDlgItemMessageW(page, r.sourceList, CB_GETCURSEL, 0, 0),
                             sources);
    }
    // Runs after all rows are stored, since it judges each type and source together from the
    // variables, not from the lists.
    const bool hint = DlgEnforceSources();
    // CB_SETCURSEL sends no CBN_SELCHANGE, so showing the corrected sources does not bring control
    // back here.
    for (const DlgJoystickRow& r : DlgJoystickRows)
        SendDlgItemMessageW(page, r.sourceList, CB_SETCURSEL, *r.source, 0);
    wchar_t text[96];
    Widen(hint ? "В игре используйте F12 для вкл/выкл захвата мышки" : "", text, 96);
    SetHint(page, text);
}

void SetRows(HWND page) {
    u8 rows, boxes;
    // For a MultiTapType it does not know, the function leaves rows and boxes unset, so they must
    // not be read after a false result.
    if (!DlgRowsForMultiTap(MultiTapType, &rows, &boxes)) return;
    for (const DlgJoystickRow& r : DlgJoystickRows) {
        if (r.rowIndex >= 8) continue;  // the Master System rows stay enabled
        // rowIndex, not slot, picks the bit: with 0x17, row 3 gives 0 and port 2, which is row 4,
        // gives 1.
        const BOOL on = (rows >> r.rowIndex) & 1;
        EnableWindow(GetDlgItem(page, r.typeList), on);
        EnableWindow(GetDlgItem(page, r.sourceList), on);
        EnableWindow(GetDlgItem(page, r.assignButton), on);
    }
    // One click can change several boxes: ticking J-Cart at MultiTapType 3 gives 8 and clears both
    // TeamPlayer boxes.
    Check(page, ResJoyTeamPlayer1, boxes & 1);
    Check(page, ResJoyTeamPlayer2, boxes & 2);
    Check(page, ResJoyFourWayPlay, boxes & 4);
    Check(page, ResJoyJCart, boxes & 8);
}

void PumpMessages() {
    MSG msg;
    // These messages bypass IsDialogMessage, so Tab, Enter or Escape pressed during an assignment
    // is not taken as dialog navigation.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Prompt(HWND page, bool buttons, u8 slot, int function) {
    wchar_t text[160], name[48];
    Widen(buttons ? "Нажмите кнопку/крестовину или клавишу для: " : "Назначьте клавишу для: ", text, 100);
    Widen1251(DlgAssignFunctionName(slot, function), (u16*)name, 48);
    lstrcatW(text, name);
    SetHint(page, text);
}

void RunAssignment(u8 slot, HWND page, bool buttons) {
    SetFocus(GetDlgItem(page, ResJoyHint));
    InpSetCooperativeLevel(false);
    // Read back after SetFocus, so the loop compares with the window that really has the focus; a
    // later change of it ends the assignment.
    HWND focus = GetFocus();
    DlgAssignState st;
    // Must come before DlgStuckButtons fills st.ignored, because it clears that array.
    DlgAssignBegin(&st, slot, buttons);
    // A negative value means keys only: no samples are taken and DlgAssignStep is given no
    // buttons.
    const int joystick = buttons ? InpSourceJoystick(DlgSlotSource(slot)) : -1;
    if (joystick >= 0) {
        // A resting axis or a stuck button is active in most samples: it is not offered.
        static u8 samples[DlgJoystickSamples][64];
        // A button held throughout this sampling counts as stuck and stays unavailable for the
        // whole run, so the first prompt appears only afterwards.
        for (int s = 0; s < DlgJoystickSamples; s++) {
            InpPollJoysticks();
            memcpy(samples[s], InpVirtualButtons[joystick], 64);
            Sleep(1);
        }
        DlgStuckButtons(samples, st.ignored);
    }
    if (!st.done) Prompt(page, buttons, slot, st.function);
    while (!st.done) {
        InpPollKeyboard();
        if (joystick >= 0) InpPollJoysticks();
        // After the last function st.done is set and st.function is past the names, so no further
        // prompt is built.
        if (DlgAssignStep(&st, InpKeyState, joystick >= 0 ? InpVirtualButtons[joystick] : nullptr) &&
            !st.done)
            Prompt(page, buttons, slot, st.function);
        // Keeps the sheet painting and lets a click elsewhere move the focus, which the next test
        // sees. Functions taken before such a break stay assigned, as each step writes straight
        // into the slot's arrays.
        PumpMessages();
        if (GetFocus() != focus) break;
        Sleep(5);
    }
    // The break above leads here too, so the earlier call with false is matched however the loop
    // ends.
    InpSetCooperativeLevel(true);
    SetHint(page, L"");
}

void Assign(HWND page, const DlgJoystickRow& r) {
    // Brings the variables in line with the lists and enforces the sources first, because the
    // choice between keys and buttons is made from *r.source.
    ReadLists(page);
    RunAssignment(r.slot, page, DlgAssignUsesButtons(r.slot, *r.source));
}

void FillJoystickPage(HWND page) {
    SetHint(page, L"");
    SetRows(page);
    FillLists(page);
    // Has to follow FillLists: it reads the selections back, corrects sources that do not suit
    // their type and sets the hint.
    ReadLists(page);
    Check(page, ResJoyInvertMouse, InvertMouse & 1);
    Check(page, ResJoyLightgunCursor, LightgunCursor & 1);
}

// This page writes its variables as the controls are used instead of waiting for Apply, so Cancel
// does not bring the old values back.
bool JoystickCommand(HWND page, int id, int code) {
    for (const DlgJoystickRow& r : DlgJoystickRows) {
        if ((id == r.typeList || id == r.sourceList) && code == CBN_SELCHANGE) {
            ReadLists(page);
            return true;
        }
        if (id == r.assignButton && code == BN_CLICKED) {
            Assign(page, r);
            return true;
        }
    }
    if (code != BN_CLICKED) return false;
    switch (id) {
        case ResJoyTeamPlayer1:
        case ResJoyTeamPlayer2:
        case ResJoyFourWayPlay:
        case ResJoyJCart:
            MultiTapType = DlgMultiTapAfterBox(MultiTapType, (u16)id, Checked(page, id));
            SetRows(page);
            return true;
        case ResJoyInvertMouse: InvertMouse = Checked(page, id) ? 1 : 0; return true;
        case ResJoyLightgunCursor: LightgunCursor = Checked(page, id) ? 1 : 0; return true;
        default: return false;
    }
}

// ---- The page procedure shared by all six

void MarkChanged(HWND page) {
    // PSM_CHANGED enables the Apply button. Filling an edit box can raise EN_CHANGE too, which
    // must not count as an edit by the user.
    if (!filling) SendMessageW(GetParent(page), PSM_CHANGED, (WPARAM)page, 0);
}

INT_PTR CALLBACK PageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            // For a property sheet page lParam points to its PROPSHEETPAGEW, whose own lParam is
            // the index DlgShowSettings put there.
            const int index = (int)((PROPSHEETPAGEW*)lParam)->lParam;
            // Stored before the controls are filled, because the WM_COMMAND messages this causes
            // look the page up through it.
            SetWindowLongPtrW(page, GWLP_USERDATA, index);
            DlgSettingsStartPage = (u32)index;
            filling = true;
            if (index == JoystickPage) {
                FillJoystickPage(page);
            } else {
                FillFields(page, kPages[index]);
                FillRadios(page, index);
            }
            filling = false;
            const PageFields& f = kPages[index];
            if (f.editCount) {
                SetFocus(GetDlgItem(page, f.edits[0].edit));
                // FALSE tells the dialog manager that the focus is already set; the TRUE below
                // leaves the choice to it.
                return FALSE;
            }
            return TRUE;
        }
        case WM_COMMAND: {
            const int index = PageIndex(page), id = LOWORD(wParam), code = HIWORD(wParam);
            if (index == JoystickPage) return JoystickCommand(page, id, code) ? TRUE : FALSE;
            const PageFields& f = kPages[index];
            for (int i = 0; i < f.editCount; i++) {
                if (id == f.edits[i].browse && code == BN_CLICKED) {
                    Browse(page, f.edits[i]);
                    MarkChanged(page);
                    return TRUE;
                }
                if (id == f.edits[i].edit && code == EN_CHANGE) {
                    MarkChanged(page);
                    return TRUE;
                }
            }
            // Reached by check boxes and radio buttons, whose state is read only on Apply.
            if (code == BN_CLICKED) MarkChanged(page);
            return FALSE;
        }
        case WM_NOTIFY: {
            const NMHDR* n = (const NMHDR*)lParam;
            const int index = PageIndex(page);
            if (n->code == PSN_SETACTIVE) {
                // Remembered so that the next sheet opens on the page last shown.
                DlgSettingsStartPage = (u32)index;
                return FALSE;
            }
            if (n->code == PSN_KILLACTIVE) {
                // The answer to a notification travels in DWLP_MSGRESULT, and the returned TRUE
                // only says that it was set. FALSE here lets the page be left.
                SetWindowLongPtrW(page, DWLP_MSGRESULT, FALSE);
                return TRUE;
            }
            // OK and Apply both arrive here. A page that was never opened has no window to receive
            // this, so its settings are not rewritten.
            if (n->code == PSN_APPLY) {
                if (index == JoystickPage) {
                    ReadLists(page);
                } else {
                    ApplyFields(page, kPages[index]);
                    ApplyRadios(page, index);
                }
                SendMessageW(GetParent(page), PSM_UNCHANGED, (WPARAM)page, 0);
                SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
                return TRUE;
            }
            return FALSE;
        }
        default: return FALSE;
    }
}

}  // namespace

int DlgShowSettings() {
    // Taken before the sheet opens, since ApplyRadios overwrites the variable while it runs.
    const u8 oldBrmPerGame = BRMPerGame;
    PROPSHEETPAGEW pages[DlgSettingsPageCount] = {};
    for (int i = 0; i < DlgSettingsPageCount; i++) {
        pages[i].dwSize = sizeof pages[i];
        pages[i].hInstance = (HINSTANCE)WinInstance;
        // PSP_USETITLE is not set, so the tab shows the caption of the dialog template and not the
        // one in DlgSettingsPages.
        pages[i].pszTemplate = MAKEINTRESOURCEW(DlgSettingsPages[i].dialog);
        pages[i].pfnDlgProc = PageProc;
        pages[i].lParam = i;
    }
    wchar_t caption[64];
    Widen("Настройки программы", caption, 64);
    PROPSHEETHEADERW sheet = {};
    sheet.dwSize = sizeof sheet;
    sheet.dwFlags = PSH_PROPSHEETPAGE;
    sheet.hwndParent = (HWND)WinMainWindow;
    sheet.hInstance = (HINSTANCE)WinInstance;
    sheet.pszCaption = caption;
    sheet.nPages = DlgSettingsPageCount;
    sheet.nStartPage = DlgSettingsStartPage < DlgSettingsPageCount ? DlgSettingsStartPage : 0;
    sheet.ppsp = pages;
    INT_PTR result = PropertySheetW(&sheet);
    // Called whatever the result is, because Apply can have stored a new BRMPerGame before the
    // sheet was closed with Cancel.
    DlgAfterSettings(oldBrmPerGame);
    // A failure comes back as -1 and is reported as 0, like a sheet closed without saving.
    return result > 0 ? 1 : 0;
}
