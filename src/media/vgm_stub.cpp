// Until the VGM logger lands: nothing is ever logged.
#include "media/vgm.h"

FILE* VgmFile = nullptr;

void VgmLogYm2612() {}
void VgmLogPsg() {}
void VgmLogYm2413() {}
void VgmLogGgStereo() {}
void VgmEndFrame() {}
