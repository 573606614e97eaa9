#include "play/play_links.h"

#include "mcd/mcd_disc.h"
#include "net/net.h"
#include "play/machine.h"
#include "session/messages.h"
#include "sms/sms.h"
#include "video/display_settings.h"
#include "video/present.h"
#include "video/video.h"

// The Game Gear's border art stands beside the picture only in the normal DirectDraw mode.
static bool GgWideLayout() { return !D3dActive && CurrentRenderMode == 0; }

void PlayBindLinks() {
    OsdHost.show = OsdShowMessage;
    SmsHost.wideLayout = GgWideLayout;
    CdHost = PlayCdHost;
    NetHost = {SysSelectMachine, SysHardReset};
}
