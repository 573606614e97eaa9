// The window title, the instant messenger's now-playing status and the process priority
// class: the texts and decisions; title_win32.cpp sets and sends them.
#pragma once
#include "common/types.h"

enum { TitleSize = 128, MessengerTextMax = 520 };

// "Dravik 1.00 " and the machine, its add-on and the game name.
void TitleBuild(char* dst, size_t size);

extern u8 WinMessengerShown;  // a status sent by this program is shown
extern u8 WinMessengerKind;   // the kind of the last WinSendMessengerStatus

// Steps the messenger state for a status of the kind (0 clear, 1 cartridge file name,
// 2 game name) and formats the 8-bit text to send; false when nothing is to be sent.
bool MessengerPrepare(u8 kind, char* dst, size_t size);

// Windows-1251 to UTF-16, terminated; returns the characters written (without the zero).
int Widen1251(const char* text, u16* dst, int dstChars);

// The priority class for ThreadPriority: high (0x80) or normal (0x20).
u32 PriorityClassFor(u8 threadPriority);
