// The links of the folders below that this folder and the display answer without the shell:
// the on-screen messages, the Game Gear's layout, the disc insertion and netplay's machine
// operations. The shell's ShellBindLinks (shell/links.h) binds them first, then its own; a
// runner without the shell (mdrun) binds these alone. Called once, before any machine runs.
#pragma once
#include "mcd/mcd_disc.h"

void PlayBindLinks();

// The program's part in a disc insertion (disc_insert.cpp).
extern const CdHostLinks PlayCdHost;
// The region a disc's header sector (user bytes first) asks for; false when the header names
// no Mega-CD game. The opening reads it too: the BIOS of that region is the one that starts.
bool PlayDiscHeaderRegion(const u8* sector, u8* region);
