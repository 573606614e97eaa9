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

// The settings sheet's pages (settings.rc, shell/settings_win32.cpp) and their controls;
// a control's id is unique within its page only.
#define ResDialogSettingsSegaCd 104
#define ResDialogSettingsGenesis 105
#define ResDialogSettingsJoysticks 106
#define ResDialogSettingsSms 113
#define ResDialogSettings32x 115
#define ResDialogSettingsShots 131
// "SMS/GG": BIOS files and folders (edit, its browse button), options.
#define ResSmsUsaBios 1092
#define ResSmsUsaBiosBrowse 1001
#define ResSmsJapBios 1004
#define ResSmsJapBiosBrowse 1006
#define ResSmsEurBios 1008
#define ResSmsEurBiosBrowse 1010
#define ResSmsGgBios 1012
#define ResSmsGgBiosBrowse 1014
#define ResSmsSxmFiles 1023
#define ResSmsSxmFilesBrowse 1026
#define ResSmsStateFiles 1093
#define ResSmsStateFilesBrowse 1094
#define ResSmsPatchFiles 1024
#define ResSmsPatchFilesBrowse 1027
#define ResSmsGgPatchFiles 1096
#define ResSmsGgPatchFilesBrowse 1097
#define ResSmsBorderDisable 1087
#define ResSmsSpriteLimitDisable 1088
#define ResSmsFmDisable 1089
#define ResSmsBiosDisable 1091
#define ResSmsGameGearZoom 1095
// "Genesis".
#define ResGenSrmFiles 1024
#define ResGenSrmFilesBrowse 1025
#define ResGenStateFiles 1027
#define ResGenStateFilesBrowse 1029
#define ResGenPatchFiles 1032
#define ResGenPatchFilesBrowse 1034
#define ResGenSramDisable 1097
#define ResGenBorderDisable 1130
#define ResGenAutoChecksums 1079
// "Sega CD".
#define ResScdUsaBios 1020
#define ResScdUsaBiosBrowse 1002
#define ResScdJapBios 1005
#define ResScdJapBiosBrowse 1007
#define ResScdEurBios 1009
#define ResScdEurBiosBrowse 1011
#define ResScdBrmFiles 1013
#define ResScdBrmFilesBrowse 1015
#define ResScdStateFiles 1027
#define ResScdStateFilesBrowse 1029
#define ResScdReadAhead1 1016
#define ResScdReadAhead2 1017
#define ResScdReadAhead4 1018
#define ResScdReadAhead8 1019
#define ResScdBrmPerGame 1021
#define ResScdBrmPerBios 1022
#define ResScdCdgOff 1023
#define ResScdCdgRaw 1024
#define ResScdCdgCooked 1025
// "32X".
#define Res32xM68kBios 1100
#define Res32xM68kBiosBrowse 1103
#define Res32xMasterBios 1101
#define Res32xMasterBiosBrowse 1104
#define Res32xSlaveBios 1102
#define Res32xSlaveBiosBrowse 1105
#define Res32xDisable 1106
#define Res32xFastTiming 1107
// "Скриншоты".
#define ResShotPath 1131
#define ResShotPathBrowse 1132
#define ResShotTgaRle 1133
#define ResShotTga 1134
#define ResShotBmp 1135
#define ResShotWithOsd 1136
#define ResShotGameOnly 1137
#define ResShotNative 1138
// "Джойстики": the rows' type list, source list and assign button (shell/settings.cpp
// holds them by row), the hint line and the check boxes.
#define ResJoy1Type 1028
#define ResJoy1Source 1030
#define ResJoy1Assign 1031
#define ResJoy1bType 1033
#define ResJoy1bSource 1035
#define ResJoy1bAssign 1036
#define ResJoy1cType 1039
#define ResJoy1cSource 1040
#define ResJoy1cAssign 1041
#define ResJoy1dType 1042
#define ResJoy1dSource 1043
#define ResJoy1dAssign 1044
#define ResJoy2Type 1045
#define ResJoy2Source 1046
#define ResJoy2Assign 1047
#define ResJoy2bType 1034
#define ResJoy2bSource 1049
#define ResJoy2bAssign 1050
#define ResJoy2cType 1051
#define ResJoy2cSource 1052
#define ResJoy2cAssign 1053
#define ResJoy2dType 1054
#define ResJoy2dSource 1055
#define ResJoy2dAssign 1056
#define ResJoySms1Type 1169
#define ResJoySms1Source 1170
#define ResJoySms1Assign 1171
#define ResJoySms2Type 1172
#define ResJoySms2Source 1173
#define ResJoySms2Assign 1174
#define ResJoyHint 1109
#define ResJoyTeamPlayer1 1107
#define ResJoyFourWayPlay 1108
#define ResJoyJCart 1112
#define ResJoyInvertMouse 1113
#define ResJoyTeamPlayer2 1114
#define ResJoyLightgunCursor 1115

// The RAM-cartridge dialogs (ram_cart_dialogs.rc, mcd/mcd_ram_cart_win32.cpp).
#define ResDialogRamCartConvert 132  // load a combined file as built-in or cartridge part?
#define ResRamCartBuiltIn 1136
#define ResRamCartCartridge 1077
#define ResRamCartCancel 1075
#define ResDialogRamCartSize 107  // the size of a new cartridge
#define ResRamCartSize8 1071
#define ResRamCartSize16 1072
#define ResRamCartSize32 1073
#define ResRamCartSize64 1074
#define ResRamCartSize128 1077
#define ResRamCartSizeOk 1076
