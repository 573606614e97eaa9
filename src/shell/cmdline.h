// The program's command line: an optional file to open, options that force the kind of
// image, the region and full screen. The parser is portable; the Windows start-up's
// WinParseCommandLine (winmain.h; cmdline_win32.cpp, after the menu check marks) acts on it:
//   WinCmdLineFullScreen := 0; CmdLineParse(line, &cmd);
//   if (cmd.fileName[0]) WinOpenFile(cmd.fileName, cmd.kind);
//   if (cmd.fullScreen && !FullScreen) switch the display to full screen;
//   result := cmd.fullScreen && FullScreen; hide or show the cursor; WinCmdLineFullScreen := result.
#pragma once
#include "common/types.h"

enum { CmdLineNameSize = 260 };

struct CmdLineRequest {
    char fileName[CmdLineNameSize];  // empty when no file was named (or its name was too long)
    u8 kind;                         // 0 decide from the file, else a kind of open_file.h
    u8 fullScreen;                   // "-fullscreen" was given
};

// Parses the line (without the program's name; null or empty gives nothing). The region
// options set CurrentCountry and CountryAutoDetect at once; the machine picks them up when
// the file opens.
void CmdLineParse(const char* line, CmdLineRequest* out);

// The program's full command line without the program's name (quoted or up to the first space).
const char* CmdLineSkipProgramName(const char* line);
