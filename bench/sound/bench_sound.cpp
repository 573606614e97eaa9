// Sound cost per emulated frame: six FM channels keyed with the PSG playing, at 44.1 kHz,
// for each combination of SoundSuperHQ and SoundFilter, plus the YM2413 with rhythm.
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <cstring>
#include "common/crc32.h"
#include "md/md.h"
#include "play/config.h"
#include "shell/sys.h"
#include "sound/sound.h"

namespace {

// Drives the sound chips without a CPU: a setup function programs them through register writes,
// and a frame function then renders one video frame of sound. Frame functions rewind the chips'
// sample counters and move MdLine to the end of the frame, which tells the update calls how far to
// render. main times these functions through time_frames, while print_output_crcs hashes the
// samples they leave in SndFrameSamples. The chips, the mixer and the settings are global, so
// SoundSuperHQ, SoundFilter and lfo_on are chosen before each setup, and one setup serves several
// measurements in a row.
void ym(u32 part, u8 reg, u8 v) {
    Ym2612WritePort(part * 2, reg);
    Ym2612WritePort(part * 2 + 1, v);
}

// Read by setup_md alone, so a change takes effect at the next setup.
bool lfo_on = true;

// The chips are initialised and reset before any register is written, as a later reset would undo
// the patch. At 44,100 Hz a frame is 44100 / 60 = 735 samples.
void setup_md(u32 rate) {
    MdInstallSoundLinks();
    MdZ80BusState.reset = 1;
    SmsModel = 0;
    SndSamplesPerFrame = rate / 60;
    Ym2612Init(rate, 7670453, 60);
    PsgInit(rate, 3579545, 60);
    SndSetFilterCoefficients(0, (float)(MixFmRate / 4), (float)MixFmRate);
    SndSetFilterCoefficients(1, (float)(MixFmRate / 4), (float)rate);
    Ym2612Reset();
    PsgReset();
    ym(0, 0x22, lfo_on ? 0x0B : 0x00);
    for (u32 c = 0; c < 6; c++) {
        // The chip has two register banks of three channels: c = 4 gives part 1, channel 1.
        u32 part = c / 3, ch = c % 3;
        ym(part, 0xB0 + ch, (u8)((c % 8) | 0x20));         // algorithms 0-5, feedback 4
        ym(part, 0xB4 + ch, lfo_on ? 0xC0 | 0x12 : 0xC0);  // both sides; AMS 1, PMS 2 with the LFO
        for (u32 op = 0; op < 4; op++) {
            // Operator registers lie four apart, with the channel in the low two bits: operator 3
            // of channel 2 is offset 14, so its level register is 0x4E.
            u8 off = (u8)(op * 4 + ch);
            ym(part, 0x30 + off, (u8)(0x11 + op));
            // A lower level is louder. The last operator is heard directly in every algorithm, so
            // it gets the strong level and the others a milder one.
            ym(part, 0x40 + off, (u8)(op == 3 ? 0x08 : 0x20));
            ym(part, 0x50 + off, 0x1F);
            // Bit 7 lets the LFO modulate this operator's amplitude; without it the AMS setting
            // above would do nothing.
            ym(part, 0x60 + off, 0x85);
            ym(part, 0x70 + off, 0x00);  // the sustain holds: every operator stays audible
            ym(part, 0x80 + off, 0x27);
        }
        // The high byte goes first because the chip latches it and applies the pitch when the low
        // byte is written.
        ym(part, 0xA4 + ch, (u8)(0x20 | ((c * 3) & 7)));
        ym(part, 0xA0 + ch, (u8)(0x40 + c * 17));
        // Key-on goes through the first bank for all six channels. The channel code skips 3, so c
        // = 4 gives 1 * 4 + 1 = 5 and the byte 0xF5, with all four operators on.
        ym(0, 0x28, (u8)(0xF0 | (part * 4 + ch)));
    }
    // A tone takes two writes, the low four bits and then the high six: 0xE and 0x0F make 254, or
    // 3579545 / (32 * 254), about 440 Hz. In the volume writes 0 is loudest.
    PsgWrite(0x80 | 0x0E);
    PsgWrite(0x0F);
    PsgWrite(0x90);
    PsgWrite(0xA0 | 0x05);
    PsgWrite(0x07);
    PsgWrite(0xB2);
    PsgWrite(0xC0 | 0x0A);
    PsgWrite(0x03);
    PsgWrite(0xD4);
    PsgWrite(0xE4);
    PsgWrite(0xF3);
}

// The frame up to its end: a few writes split the renders as a game does.
void md_frame_writes() {
    MdLine = 0;
    Ym2612SamplesDone = 0;
    Ym2612DacPos = 0;
    PsgSamplesDone = 0;
    for (u32 line = 0; line < 262; line += 32) {
        MdLine = line;
        ym(0, 0x40, (u8)(0x20 + (line & 7)));
        PsgWrite((u8)(0x90 | (line & 3)));
    }
    // Lets the end-of-frame mix render what remains after the last write.
    MdLine = MdLinesPerFrame;
}

void md_frame() {
    md_frame_writes();
    MixEndFrameMd();
}

// The same frame with the end-of-frame steps called one by one.
void md_frame_steps() {
    md_frame_writes();
    Ym2612RebaseTimers();
    Ym2612Update();
    Ym2612MixDac();
    MixResampleFm();
    PsgUpdate();
    PsgMixOutput();
    MixFilterMerge();
}

// Counterpart of setup_md for the YM2413. The helper puts the register number straight into the
// chip state, and Ym2413Write then takes the value.
void setup_sms(u32 rate) {
    MdInstallSoundLinks();
    SmsModel = 0;
    SndSamplesPerFrame = rate / 60;
    PsgInit(rate, 3579545, 60);
    Ym2413Init(rate, 3579545, 60);
    SndSetFilterCoefficients(0, (float)(MixFmRate / 3), (float)MixFmRate);
    SndSetFilterCoefficients(1, (float)(MixFmRate / 3), (float)rate);
    PsgReset();
    Ym2413Reset();
    auto w = [](u8 r, u8 v) {
        Ym2413State.regAddress = r;
        Ym2413Write(v);
    };
    // Rhythm mode goes on with the drum keys up; the last write, 0x3F, presses all five once the
    // channels are set.
    w(0x0E, 0x20);
    for (u32 c = 0; c < 9; c++) {
        // Instrument in the high four bits, volume in the low: channel 8 gets 0x92.
        w((u8)(0x30 + c), (u8)(((c + 1) << 4) | 2));
        w((u8)(0x10 + c), (u8)(0x40 + c * 20));
        w((u8)(0x20 + c), 0x18);
    }
    w(0x0E, 0x3F);
}

// Has no writes inside the frame, so each chip renders it in one stretch.
void sms_frame() {
    MdLine = 0;
    Ym2413SamplesRendered = 0;
    PsgSamplesDone = 0;
    MdLine = MdLinesPerFrame;
    Ym2413Update();
    MixResampleFm();
    PsgUpdate();
    PsgMixOutput();
    MixFilterMerge();
}

// Same as md_frame without the register writes; the difference in time is what splitting the
// renders costs.
void md_frame_whole() {
    MdLine = 0;
    Ym2612SamplesDone = 0;
    Ym2612DacPos = 0;
    PsgSamplesDone = 0;
    MdLine = MdLinesPerFrame;
    MixEndFrameMd();
}

// Rendering alone, with no resampling or mixing, so this and the PSG figure do not add up to the
// whole frame.
void fm_only_frame() {
    Ym2612SamplesDone = 0;
    MdLine = MdLinesPerFrame;
    Ym2612Update();
}

void psg_only_frame() {
    PsgSamplesDone = 0;
    MdLine = MdLinesPerFrame;
    PsgUpdate();
}

// CPU time of this thread: other processes on the machine do not count against it.
double thread_us() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Warms up for 60 frames, then divides the count over the runs: 3000 gives 15 runs of 201. The
// added one keeps a run from being empty when the count is below 15, or zero.
double time_frames(void (*frame)(), u32 frames) {
    // The best of fifteen short runs: the machine is shared, and the best run is the code's cost.
    for (u32 i = 0; i < 60; i++) frame();
    double best = 1e30;
    for (u32 run = 0; run < 15; run++) {
        double t0 = thread_us();
        for (u32 i = 0; i < frames / 15 + 1; i++) frame();
        double us = (thread_us() - t0) / (frames / 15 + 1);
        if (us < best) best = us;
    }
    return best;
}

// Checksums of the frames each kernel produces, so that a change to the chips can be
// shown to leave the output as it was.
int print_output_crcs() {
    for (int lfo = 0; lfo < 2; lfo++) {
        lfo_on = lfo != 0;
        for (u8 hq = 0; hq < 2; hq++) {
            for (u8 filter = 0; filter < 2; filter++) {
                SoundSuperHQ = hq;
                SoundFilter = filter;
                // A new setup for each combination keeps its checksum independent of the ones
                // before it.
                setup_md(44100);
                u32 crc = 0;
                for (u32 i = 0; i < 240; i++) {
                    md_frame();
                    // Chains all 240 frames into one value, so a difference in any frame shows. At
                    // four bytes per sample, 735 samples are 2940 bytes.
                    crc = Crc32Update(crc, SndFrameSamples, SndSamplesPerFrame * 4);
                }
                printf("md lfo %d hq %u filter %u: %08X\n", lfo, hq, filter, crc);
            }
        }
    }
    for (u8 hq = 0; hq < 2; hq++) {
        for (u8 filter = 0; filter < 2; filter++) {
            SoundSuperHQ = hq;
            SoundFilter = filter;
            setup_sms(44100);
            u32 crc = 0;
            for (u32 i = 0; i < 240; i++) {
                sms_frame();
                crc = Crc32Update(crc, SndFrameSamples, SndSamplesPerFrame * 4);
            }
            printf("sms hq %u filter %u: %08X\n", hq, filter, crc);
        }
    }
    return 0;
}

}  // namespace

// bench-sound [FRAMES]   timings;   bench-sound --crc   checksums of the kernels' output
int main(int argc, char** argv) {
    if (argc > 1 && !strcmp(argv[1], "--crc")) return print_output_crcs();
    u32 frames = argc > 1 ? (u32)atoi(argv[1]) : 3000;
    printf("sound cost per 60 Hz frame at 44,100 Hz, six FM channels keyed with the PSG\n");
    for (int lfo = 0; lfo < 2; lfo++) {
        lfo_on = lfo != 0;
        printf(lfo_on ? " with the LFO modulating every channel (AMS 1, PMS 2):\n" : " LFO off:\n");
        for (u8 hq = 0; hq < 2; hq++) {
            for (u8 filter = 0; filter < 2; filter++) {
                SoundSuperHQ = hq;
                SoundFilter = filter;
                setup_md(44100);
                double us = time_frames(md_frame, frames);
                printf("  YM2612+PSG  SoundSuperHQ=%u SoundFilter=%u: %7.2f us/frame%s\n", hq, filter, us,
                       hq == 1 && filter == 0 ? "  (default settings)" : "");
                // The breakdown carries on with the chips as the timing above left them, with no
                // new setup.
                if (filter == 0) {
                    double fm = time_frames(fm_only_frame, frames), psg = time_frames(psg_only_frame, frames);
                    double whole = time_frames(md_frame_whole, frames);
                    double steps = time_frames(md_frame_steps, frames);
                    printf(
                        "      of which YM2612 render %.2f us, PSG render %.2f us; without writes in the "
                        "frame %.2f us;"
                        " end-of-frame steps called one by one %.2f us\n",
                        fm, psg, whole, steps);
                }
            }
        }
    }
    for (u8 hq = 0; hq < 2; hq++) {
        for (u8 filter = 0; filter < 2; filter++) {
            SoundSuperHQ = hq;
            SoundFilter = filter;
            setup_sms(44100);
            printf("  YM2413+PSG  SoundSuperHQ=%u SoundFilter=%u: %7.2f us/frame (rhythm mode)\n", hq, filter,
                   time_frames(sms_frame, frames));
        }
    }
    return 0;
}
