// The check marks of the menus, computed from the settings and the session state as a
// list of marks the window side applies in order (a later mark of the same item wins).
#pragma once
#include "common/types.h"

struct MenuMark {
    u16 id;
    u8 checked;  // 1 checked, 0 unchecked
    u8 grayed;   // 1 greyed, 0 enabled, 2 left as it is
};
enum { MenuMarksMax = 160 };

// Each fills out (room for MenuMarksMax) and returns the number of marks.
int MenuMarksSlot(MenuMark* out);
int MenuMarksRegion(MenuMark* out);
// A CurrentWaveFormat of 0 is first set to 1 (11025 Hz is not offered).
int MenuMarksSound(MenuMark* out);
// driveNames: the CD drive list (entry 0 the no-drive entry).
int MenuMarksDrive(MenuMark* out, const char (*driveNames)[48], int driveCount);
int MenuMarksMisc(MenuMark* out);
// By D3dActive: the DirectDraw or the Direct3D graphics menu.
int MenuMarksDisplay(MenuMark* out);

// The final state of an item after the marks in order: 1 checked, 0 unchecked, -1 untouched.
int MenuMarkFinal(const MenuMark* marks, int count, u16 id);
