// The program's command line: an optional file to open, options that force the kind of
// image, the region and full screen. The parser is portable; the Windows start-up's
// WinParseCommandLine (winmain.h; cmdline_win32.cpp, after the menu check marks) acts on it:
//   WinCmdLineFullScreen := 0; CmdLineParse(line, &cmd);
//   if (cmd.fileName[0] && CmdLineFullPath(start folder, cmd.fileName, path)) WinOpenFile(path, cmd.kind);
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

// The full path of a name given on the command line, as Windows resolves it against the
// folder the program was started in: a relative name (..\games\x.sms, sub/x.gg) joins that
// folder, \x.md the folder's root, D:x.md the folder when it is on D: (else the root of D:);
// '/' reads as '\', and "." and ".." steps are taken out, never past the root. Names that
// begin \\?\ or \\.\ stay as given. False, with out empty, when the result does not fit (a
// cut path would name another file) or a relative name has no folder to join.
bool CmdLineFullPath(const char* startFolder, const char* name, char* out, size_t size);
