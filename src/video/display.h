// The display back ends as the shell calls them (Windows program only).
#pragma once
#include "common/types.h"

int DdrawInitWindowed();
int DdrawInitFullscreen();
void DdrawShutdown();
long DdrawPresent();
// Returns once the presents already handed to the driver have been carried out.
void DdrawFinishPresents();
void DdrawWaitVblank();
void DdrawRestoreDesktop();
long VidRecreateDisplay();
// The cooperative-level test reports that exclusive full-screen mode was lost.
bool DdrawExclusiveModeLost();
// Fills the back surface with black.
void WinClearScreen();
// The Direct3D display (1 on success; a failure shows its own box).
int D3dInitWindowed();
int D3dInitFullscreen();
void D3dShutdown();

void VidWarningBox(const char* text, const char* caption);
void VidErrorBox(const char* text, const char* caption, long result);
