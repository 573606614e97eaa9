// The file dialogs of the save and load commands that name their own file.
#include <cstring>

#include "common/strfmt.h"
#include "media/state.h"
#include "shell/core_services.h"
#include "session/session.h"
#include "session/messages.h"
#include "shell/core_services.h"
#include "media/media_settings.h"

bool StateChooseFile(bool save, char* path, size_t size) {
    char name[260] = {};
    static const char* const kSave = "\xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xE5";  // "Сохранение"
    static const char* const kLoad = "\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0";          // "Загрузка"
    bool cd = SysMachine == MachineMegaCd;
    bool sms = SysMachine == MachineMasterSystem;
    FileDialog d = {save ? kSave : kLoad, nullptr, "gsx", nullptr};
    if (sms) {
        // The Game Gear's files are ".sg?", the other Z80 consoles' ".ss?".
        d.extension = SmsModel ? "sgx" : "ssx";
        d.folder = SMSStateFiles;
        if (save)
            d.filter = SmsModel ? "GG State Files (SGX)\0*.sgx\0" : "SMS State Files (SSX)\0*.ssx\0";
        else
            d.filter = SmsModel ? "GG State Files (SG?)\0*.sg?\0" : "SMS State Files (SS?)\0*.ss?\0";
    } else if (save) {
        d.filter = cd ? "SegaCD State Files (.GSX)\0*.gsx\0" : "Genesis State Files (.GSX)\0*.gsx\0";
        d.folder = cd ? SCDStateFiles : StateFiles;
    } else {
        d.filter = cd ? "SegaCD State Files (.GSX)\0*.gsx\0" : "Genesis State Files (.GS?)\0*.gs?\0";
        d.folder = StateFiles;
    }
    if (!(save ? FileDialogSave(d, name, sizeof name) : FileDialogOpen(d, name, sizeof name))) return false;
    return StrCopy(path, size, name);
}
