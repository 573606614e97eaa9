// On-screen messages: how the machines, the recorders and netplay tell the player. The text
// is formatted here and shown by the display (OsdHost), bound at start-up (play/play_links.h).
#pragma once
#include <cstdarg>

#include "common/types.h"

enum { OsdMaxChars = 64 };  // a message is cut after this many characters
// printf-style; cut to 64 characters. Callable any time on the main thread, also with no display.
void OsdMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text of a message or status line into out (512 bytes): cut at the buffer, then at
// OsdMaxChars characters.
void OsdFormat(char* out, const char* format, va_list args);

// Shows an on-screen message and remembers it in CmdLastMessage: the commands' and the
// recorders' messages, which the tests read back.
void CmdMessage(const char* text);
extern const char* CmdLastMessage;

// What the messages reach above them. The default shows nothing (a runner with no display).
struct OsdHostLinks {
    void (*show)(const char* text);  // OsdShowMessage (video/video.h): the formatted text
};
extern OsdHostLinks OsdHost;
