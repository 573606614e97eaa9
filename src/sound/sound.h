// The sound chips and the end-of-frame mix: YM2612, SN76489 PSG, YM2413 and the mixer.
//
// A frame routine clears the chips' sample counts at the start of the frame
// (Ym2612SamplesDone, Ym2612DacPos, PsgSamplesDone; Ym2413SamplesRendered on the Master
// System), keeps MdLine on the current scan line while the processors run (writes render up
// to that line first), and at the end, with MdLine equal to the line count, calls:
//   Mega Drive:  Ym2612RebaseTimers, Ym2612Update, Ym2612MixDac, MixResampleFm,
//                PsgUpdate, PsgMixOutput, [add-on sources], MixFilterMerge
//   Master System with the FM unit:  Ym2413Update, MixResampleFm, PsgUpdate,
//                PsgMixOutput, MixFilterMerge
//   without it:  MixClearOutput, PsgUpdate, PsgMixOutput, MixFilterOutput
// SndFrameSamples then holds SndSamplesPerFrame stereo pairs.
#pragma once
#include "sound/mixer.h"
#include "sound/psg.h"
#include "sound/ym2413.h"
#include "sound/ym2612.h"
