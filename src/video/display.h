// The display back ends as the shell calls them (Windows program only).
#pragma once
#include "common/types.h"

int DdrawInitWindowed();
int DdrawInitFullscreen();
void DdrawShutdown();
long DdrawPresent();
void DdrawWaitVblank();
void DdrawSetDesktop16();
void DdrawRestoreDesktop();
long VidRecreateDisplay();
// The cooperative-level test reports that exclusive full-screen mode was lost.
bool DdrawExclusiveModeLost();
// Fills the back surface with black.
void WinClearScreen();
// The Direct3D display is not built yet: its set-ups fail without a message.
int D3dInitWindowed();
int D3dInitFullscreen();
void D3dShutdown();

void VidWarningBox(const char* text, const char* caption);
void VidErrorBox(const char* text, const char* caption, long result);
