// The display's settings (keys of Dravik.ini): render mode, window and full-screen geometry,
// the Direct3D options and the texts drawn over the picture. The shell's configuration file
// reads and writes them by name.
#pragma once
#include "common/types.h"

extern u8 CurrentRenderMode;  // 0 Normal, 1 Double, 2 Scanlines, 3 TV, 4 plug-in
extern u8 CurrentRenderPlugin;
extern u8 FullScreen;
extern u8 DWindowSize[4];  // u16 height, u16 width, least significant byte first
extern u8 DResolution[4];  // same form
extern u8 DRenderMode;
extern u8 DFixedAspect;
extern u8 DFixedZoom;
extern u8 DFiltered;
extern u8 DNTSCAspect;
extern u8 DNearestMultiple;
extern u8 DScanlines;
extern u8 VSyncEnabled;
extern u8 GameGearZoom;
extern u8 FPSEnabled;
extern u8 LEDEnabled;
extern u8 LightgunCursor;
extern u8 StaticDisabled;
extern u8 Brighten;
extern u8 ForceCompatibleGFX;
extern u8 CompatibleGFXOpt;
extern u8 EnhancedGFXOpt;
extern u8 ForceFullScreen32;
extern u8 VistaAeroIgnore;
extern u8 VistaNoWndVSync;
extern u8 DebugFlags[4];
extern u16 RefreshRate60Hz;
extern u16 RefreshRate50Hz;
extern u8 UseExpertModes;
extern u8 UseAutoSwitching;
extern u8 MinSwitchDelay;
// display width, display height, refresh 60 Hz, refresh 50 Hz, picture width, picture height
extern u16 Mode256x240[6];
extern u16 Mode256x480[6];
extern u16 Mode320x240[6];
extern u16 Mode320x480[6];
