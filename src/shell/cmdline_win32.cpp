// The command line at start-up in the Windows program.
#include <windows.h>

#include "play/config.h"
#include "play/open_file.h"
#include "shell/cmdline.h"
#include "shell/commands.h"
#include "shell/sound_ring.h"
#include "shell/sys.h"
#include "shell/winmain.h"
#include "video/display.h"
#include "video/present.h"
#include "video/video.h"

int WinParseCommandLine() {
    WinCmdLineFullScreen = 0;
    const char* line = CmdLineSkipProgramName(GetCommandLineA());
    if (!line || !line[0]) return 0;
    CmdLineRequest cmd;
    CmdLineParse(line, &cmd);
    if (cmd.fileName[0]) {
        // The history keeps the file by its full path, so that it opens the same file from
        // any folder. Nothing before this step of the start moves the current folder: it is
        // still the one the program was started in.
        char folder[MAX_PATH], path[CmdLineNameSize];
        DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
        if (n == 0 || n >= sizeof folder) folder[0] = 0;
        if (CmdLineFullPath(folder, cmd.fileName, path, sizeof path)) WinOpenFile(path, cmd.kind);
    }
    if (cmd.fullScreen && !FullScreen) {
        SndSilence();
        if (D3dActive) {
            D3dShutdown();
            if (!D3dInitFullscreen()) D3dInitWindowed();
        } else {
            DdrawShutdown();
            if (!DdrawInitFullscreen()) DdrawInitWindowed();
        }
        VidClearMode = (u8)(CurrentRenderMode ^ 1);
        VidClearCount = 0;
        // The marks were set for the windowed display before the switch.
        WinCheckDisplayMenu();
    }
    int result = cmd.fullScreen && FullScreen ? 1 : 0;
    // Bounded: the display counter moves by one per call.
    if (result) {
        for (int i = 0; i < 64 && ShowCursor(FALSE) >= 0; i++) {}
    } else {
        for (int i = 0; i < 64 && ShowCursor(TRUE) < 0; i++) {}
    }
    WinCmdLineFullScreen = (u8)result;
    return result;
}
