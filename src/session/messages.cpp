/*
 * Formats each message on the stack and passes it to OsdHost.show, whose default discards it.
 */
#include "session/messages.h"

#include "common/strfmt.h"

static void no_display(const char*) {}
OsdHostLinks OsdHost = {no_display};

const char* CmdLastMessage = nullptr;

void CmdMessage(const char* text) {
    // Keeps the pointer, not a copy, so the text must outlive later reads of CmdLastMessage.
    CmdLastMessage = text;
    OsdMessage("%s", text);
}

void OsdFormat(char* out, const char* format, va_list args) {
    StrFormatV(out, 512, format, args);
    out[OsdMaxChars] = 0;
}

void OsdMessage(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    OsdFormat(text, format, args);
    va_end(args);
    OsdHost.show(text);
}
