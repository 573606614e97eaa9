// The file history: 16 paths in FileHistory (configuration), most recent first, an empty
// entry ending the list; paths compare without case.
#pragma once
#include "common/types.h"

enum { HistoryEntries = 16, HistoryMenuTextMax = 110 };

// Puts the path at the top: an equal entry (ignoring case) moves up, otherwise the oldest
// falls out. An absent or empty path changes nothing (false).
bool HistoryAdd(const char* path);
// The same, then the history submenu is rebuilt.
void WinAddHistory(const char* path);
// Entries before the first empty one.
int HistoryCount();
void HistoryClear();
// The menu text of entry i: the path, or its file name and extension with
// ShortenHistoryNames; longer than 110 characters: the first 107 and "...".
void HistoryMenuText(int i, char* dst, size_t size);
