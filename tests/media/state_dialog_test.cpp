// The save and load commands' own file dialog: which files each machine's filter lists.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "common/strfmt.h"
#include "media/media_settings.h"
#include "media/state.h"
#include "session/session.h"

namespace {

// A name against one pattern as the file dialog matches it: '*' any run, '?' one character,
// letters in either case.
bool Matches(const char* p, const char* n) {
    // A used-up pattern matches only a used-up name, so extra characters after the extension are a
    // mismatch.
    if (!*p) return !*n;
    // The star either stands for nothing more or swallows one character and stays in force, so
    // each possible length is tried.
    if (*p == '*') return Matches(p + 1, n) || (*n && Matches(p, n + 1));
    if (!*n) return false;
    // The casts keep bytes above 0x7F from reaching tolower as negative numbers, which it does not
    // accept.
    if (*p != '?' && tolower((unsigned char)*p) != tolower((unsigned char)*n)) return false;
    return Matches(p + 1, n + 1);
}

std::vector<std::string> Split(const std::string& list, char separator) {
    std::vector<std::string> parts;
    // Going on while at equals the size makes an empty list, or one ending in a separator, yield a
    // last empty part.
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(separator, at);
        if (end == std::string::npos) end = list.size();
        parts.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// The filter's one entry: its name, then its patterns separated by ';'.
bool Lists(const FileDialog& d, const std::string& name) {
    // The patterns start just after the zero that ends the entry's name, and the string built from
    // there stops at the next zero.
    for (const std::string& pattern : Split(d.filter + strlen(d.filter) + 1, ';'))
        if (Matches(pattern.c_str(), name.c_str())) return true;
    return false;
}

TEST(StateDialog, EachMachineListsItsOwnStatesOnly) {
    // Three different folders, so that a dialog opening in another machine's folder is noticed.
    StrCopy(StateFiles, sizeof StateFiles, "C:\\States");
    StrCopy(SCDStateFiles, sizeof SCDStateFiles, "C:\\CD");
    StrCopy(SMSStateFiles, sizeof SMSStateFiles, "C:\\Sms");
    struct Case {
        u8 machine, model;
        bool save;
        const char* extension;
        const char* folder;
        const char* listed;    // ' '-separated
        const char* unlisted;  // the other machines' states and the battery files
    };
    // Loading lists the numbered states and the "x" one, saving only the latter. Battery files
    // differ from states in the last letter alone, so a broad pattern such as *.ss? would wrongly
    // list Game.ssm.
    const Case cases[] = {
        {MachineMasterSystem, SmsModelMasterSystem, false, "ssx", "C:\\Sms",
         "Game.ss0 Game.ss5 Game.ss9 Game.ssx GAME.SS3", "Game.ssm Game.SSM Game.sg0 Game.gs0 Game.ss"},
        {MachineMasterSystem, SmsModelGameGear, false, "sgx", "C:\\Sms", "Game.sg0 Game.sg9 Game.sgx",
         "Game.sgm Game.ss0 Game.ssx"},
        {MachineMasterSystem, SmsModelMasterSystem, true, "ssx", "C:\\Sms", "Game.ssx", "Game.ssm Game.ss0"},
        {MachineMasterSystem, SmsModelGameGear, true, "sgx", "C:\\Sms", "Game.sgx", "Game.sgm"},
        {MachineMegaDrive, 0, false, "gsx", "C:\\States", "Game.gs0 Game.gs9 Game.gsx", "Game.srm Game.ss0"},
        {MachineMegaDrive, 0, true, "gsx", "C:\\States", "Game.gsx", "Game.gs0 Game.srm"},
        {MachineMegaCd, 0, false, "gsx", "C:\\CD", "Game.gs0 Game.gs9 Game.gsx",
         "Game.brm Game.crm Game.ss0"},
        {MachineMegaCd, 0, true, "gsx", "C:\\CD", "Game.gsx", "Game.gs0 Game.brm"},
    };
    for (const Case& c : cases) {
        SysMachine = c.machine;
        SmsModel = c.model;
        // The call is told only whether it saves; machine and model come from the globals, which
        // must be set first.
        const FileDialog d = StateFileDialog(c.save);
        SCOPED_TRACE(d.filter);
        EXPECT_STREQ(d.title, c.save ? "\xD1\xEE\xF5\xF0\xE0\xED\xE5\xED\xE8\xE5"  // "Сохранение"
                                     : "\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0");        // "Загрузка"
        EXPECT_STREQ(d.extension, c.extension);
        EXPECT_STREQ(d.folder, c.folder);
        const char* after = d.filter + strlen(d.filter) + 1;
        // A second zero right after the patterns ends the filter, where another entry would begin
        // with its name.
        EXPECT_EQ(after[strlen(after) + 1], 0) << "one entry";
        for (const std::string& name : Split(c.listed, ' ')) EXPECT_TRUE(Lists(d, name)) << name;
        for (const std::string& name : Split(c.unlisted, ' ')) EXPECT_FALSE(Lists(d, name)) << name;
    }
    SysMachine = MachineNone;
    SmsModel = 0;
}

}  // namespace
