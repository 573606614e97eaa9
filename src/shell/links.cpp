/*
 * Fills the host tables of the sound, console and machine modules with shell functions, through
 * which those modules reach the window, menus and sound output; ShellBindLinks must run before
 * they call out.
 */
#include "shell/links.h"

#include "mars/mars.h"
#include "mcd/mcd.h"
#include "play/machine.h"
#include "play/play_links.h"
#include "shell/commands.h"
#include "shell/pad_map.h"
#include "shell/sound_ring.h"
#include "sms/sms.h"
#include "sound/mixer.h"

// The Mega-CD's box for a BIOS file that cannot be opened, inside the modal bracket.
void ShowMcdBiosMissing(const char* text, const char* caption) {
    // If the bracket is refused, no box appears and WinEndModal is not called.
    if (!WinBeginModal()) return;
    WinMessageBox(text, caption);
    WinEndModal();
}

void ShellBindLinks() {
    PlayBindLinks();
    SndOutputHost = {SndRelease, SndInit, SndSilence};
    SmsHost.modeChanged = WinUpdateTitle;
    MarsHost.started = WinUpdateTitle;
    McdHost.biosMissing = ShowMcdBiosMissing;
    SysHost = {WinUpdateTitle, WinCheckMiscMenu, WinSendMessengerStatus, WinCheckRegionMenu,
               InpRequireRelease};
}
