// What the save and load commands' own file dialog shows for the running machine.
#include "media/state.h"
#include "media/media_settings.h"
#include "session/session.h"

FileDialog StateFileDialog(bool save) {
    static const char* const kSave = "\xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xE5";  // "Сохранение"
    static const char* const kLoad = "\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0";          // "Загрузка"
    FileDialog d = {save ? kSave : kLoad, nullptr, "gsx", nullptr};
    const bool cd = SysMachine == MachineMegaCd;
    if (SysMachine == MachineMasterSystem) {
        // The Game Gear's files are ".sg?", the other Z80 consoles' ".ss?". The battery
        // files beside them (".sgm", ".ssm") are no states: the load lists the slots' digits
        // and the named files' "x" only.
        const bool gg = SmsModel != SmsModelMasterSystem;
        d.extension = gg ? "sgx" : "ssx";
        d.folder = SMSStateFiles;
        if (save)
            d.filter = gg ? "GG State Files (SGX)\0*.sgx\0" : "SMS State Files (SSX)\0*.ssx\0";
        else
            d.filter = gg ? "GG State Files "
                            "(SG?)\0*.sg0;*.sg1;*.sg2;*.sg3;*.sg4;*.sg5;*.sg6;*.sg7;*.sg8;*.sg9;*.sgx\0"
                          : "SMS State Files "
                            "(SS?)\0*.ss0;*.ss1;*.ss2;*.ss3;*.ss4;*.ss5;*.ss6;*.ss7;*.ss8;*.ss9;*.ssx\0";
    } else {
        // Both directions open in the folder the machine's slots use; the load lists the
        // slots' files beside the named ones, as a player looks for them there.
        d.folder = cd ? SCDStateFiles : StateFiles;
        if (save)
            d.filter = cd ? "SegaCD State Files (.GSX)\0*.gsx\0" : "Genesis State Files (.GSX)\0*.gsx\0";
        else
            d.filter = cd ? "SegaCD State Files (.GS?)\0*.gs?\0" : "Genesis State Files (.GS?)\0*.gs?\0";
    }
    return d;
}
