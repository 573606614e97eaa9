#include "shell/alt_key.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Key messages as letters: p Alt down, r Alt's repeat, s a shortcut taken with Alt held,
// u Alt up. For each u in order: m the menu key stands, d it is dropped.
TEST(AltKey, OnlyAltAloneIsTheMenuKey) {
    struct Case {
        const char* keys;
        const char* releases;
    };
    const Case cases[] = {
        {"pu", "m"},       // Alt alone
        {"prrru", "m"},    // Alt held long, alone
        {"psu", "d"},      // ALT+1
        {"prsru", "d"},    // a repeat after the shortcut key does not undo it
        {"pssu", "d"},     // ALT+1 then ALT+2, Alt held between them
        {"psupu", "dm"},   // ALT+1, then Alt alone
        {"psupsu", "dd"},  // ALT+1, ALT+2
        {"pspu", "m"},     // the release of ALT+G went to its box; Alt again, alone
        {"u", "m"},        // Alt was held when the window got the keyboard
    };
    for (const Case& c : cases) {
        WinAltShortcut = 0;
        std::string got;
        for (const char* k = c.keys; *k; k++) {
            u8 event = *k == 'p'   ? AltKeyPress
                       : *k == 'r' ? AltKeyRepeat
                       : *k == 's' ? AltKeyShortcut
                                   : AltKeyRelease;
            bool dropped = WinAltKeyStep(event);
            if (*k == 'u')
                got += dropped ? 'd' : 'm';
            else
                EXPECT_FALSE(dropped) << c.keys;
        }
        EXPECT_EQ(got, c.releases) << c.keys;
    }
    WinAltShortcut = 0;
}

}  // namespace
