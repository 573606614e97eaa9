#include "shell/links.h"

#include "mars/mars.h"
#include "mcd/mcd.h"
#include "mcd/mcd_disc.h"
#include "net/net.h"
#include "shell/config.h"
#include "shell/machine.h"
#include "shell/sound_ring.h"
#include "sms/sms.h"
#include "sound/mixer.h"
#include "video/video.h"

// The Game Gear's border art stands beside the picture only in the normal DirectDraw mode.
static bool GgWideLayout() { return !D3dActive && CurrentRenderMode == 0; }

void ShellBindLinks() {
    OsdHost.show = OsdShowMessage;
    SndOutputHost = {SndRelease, SndInit, SndSilence};
    SmsHost = {GgWideLayout, WinUpdateTitle};
    MarsHost.started = WinUpdateTitle;
    McdHost.biosMissing = ShowMcdBiosMissing;
    CdHost = ShellCdHost;
    NetHost = {SysSelectMachine, SysHardReset};
}
