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

// What the chips read of the machine running them, linked by its power-on as the VDP's
// VdpHost is: the scan line the frame routine keeps (MdLine; writes render up to it) and the
// frame's line count (MdLinesPerFrame). Default: line 0 of a 262-line frame.
struct SndHostLinks {
    const u32* frameLine;
    const u32* linesPerFrame;
};
extern SndHostLinks SndHost;

// The sound log's hooks, installed by the VGM logger (media/vgm.h) while a log is open and
// null otherwise: a chip write routine calls its own after latching the written value, the
// YM2612's reset its own once the chip is cleared, every frame routine calls SndLogEndFrame
// last.
struct SndLogHooks {
    void (*psg)();          // PsgWriteLatch
    void (*ggStereo)();     // the Game Gear's stereo port (GgStereoWriteLatch)
    void (*ym2413)();       // Ym2413WriteLatch
    void (*ym2612)();       // a data-port write in Ym2612WriteLatch
    void (*ym2612Reset)();  // the YM2612 was reset: its registers hold their reset values
    void (*endFrame)();     // the frame's samples
};
extern SndLogHooks SndLog;
inline void SndLogEndFrame() {
    if (SndLog.endFrame) SndLog.endFrame();
}
