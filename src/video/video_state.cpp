// Conversion and OSD state shared with the display back ends and the neighbours.
#include "video/video.h"

u16 D3dDisplayWidth = 0;
u16 D3dDisplayHeight = 0;
u8 D3dIconTex32 = 0;
s32 VidTargetHeight = 0;

u8 VidClearMode = 0x7F;
u8 VidClearCount = 0;
u8 VidInterlaceParity = 0;

u32 NetChatOpen = 0;
