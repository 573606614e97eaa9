// Identifiers of the program's resources, shared by dravik.rc and the code that loads them.
// Plain #defines: the resource compiler reads only the preprocessor. The menu commands'
// identifiers are CmdId (shell/commands.h).
#pragma once

#define ResMenuMain 101         // the main menu (DirectDraw display)
#define ResDialogAbout 108      // the about box
#define ResIconMain 109         // the window's icon
#define ResAccelDirectDraw 110  // the keys of the DirectDraw display
#define ResAccelDirect3d 111    // the keys of the Direct3D display
#define ResBitmapAbout 111      // the about box's picture
#define ResMenuDirect3d 114     // the Graphics menu of the Direct3D display
#define ResAccelEscOnly 130     // only Escape (full screen while a dialog runs)
#define ResAccelNetplay 131     // the keys left during a netplay session
#define ResAboutOk 1077         // the about box's OK button
