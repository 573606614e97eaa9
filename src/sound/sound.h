// The sound chips and the end-of-frame mix: YM2612, SN76489 PSG, YM2413 and the mixer.
#pragma once
#include "sound/mixer.h"
#include "sound/psg.h"
#include "sound/ym2413.h"
#include "sound/ym2612.h"
