// The file dialogs of the save and load commands that name their own file.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "common/strfmt.h"
#include "media/state.h"
#include "shell/config.h"
#include "shell/core_services.h"
#include "shell/sys.h"

bool StateChooseFile(bool save, char* path, size_t size) {
    char name[260] = {};
    OPENFILENAMEA o = {};
    o.lStructSize = sizeof o;
    o.hwndOwner = (HWND)WinMainWindow;
    o.lpstrFile = name;
    o.nMaxFile = sizeof name;
    o.lpstrDefExt = "gsx";
    bool cd = SysMachine == MachineMegaCd;
    bool sms = SysMachine == MachineMasterSystem;
    if (sms) {
        // The Game Gear's files are ".sg?", the other Z80 consoles' ".ss?".
        o.lpstrDefExt = SmsModel ? "sgx" : "ssx";
        o.lpstrInitialDir = SMSStateFiles;
    }
    if (sms && save) {
        o.lpstrFilter = SmsModel ? "GG State Files (SGX)\0*.sgx\0" : "SMS State Files (SSX)\0*.ssx\0";
        o.lpstrTitle = "\xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xE5";  // "Сохранение"
        o.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
        if (!GetSaveFileNameA(&o)) return false;
    } else if (sms) {
        o.lpstrFilter = SmsModel ? "GG State Files (SG?)\0*.sg?\0" : "SMS State Files (SS?)\0*.ss?\0";
        o.lpstrTitle = "\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0";  // "Загрузка"
        o.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
        if (!GetOpenFileNameA(&o)) return false;
    } else if (save) {
        o.lpstrFilter = cd ? "SegaCD State Files (.GSX)\0*.gsx\0" : "Genesis State Files (.GSX)\0*.gsx\0";
        o.lpstrInitialDir = cd ? SCDStateFiles : StateFiles;
        o.lpstrTitle = "\xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xE5";  // "Сохранение"
        o.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
        if (!GetSaveFileNameA(&o)) return false;
    } else {
        o.lpstrFilter = cd ? "SegaCD State Files (.GSX)\0*.gsx\0" : "Genesis State Files (.GS?)\0*.gs?\0";
        o.lpstrInitialDir = StateFiles;
        o.lpstrTitle = "\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0";  // "Загрузка"
        o.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
        if (!GetOpenFileNameA(&o)) return false;
    }
    return StrCopy(path, size, name);
}
