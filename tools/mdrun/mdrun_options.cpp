// The runner's options, one table entry each: a switch, a value kept as given, or a value
// that is checked.
#include "mdrun_options.h"

#include <cstdlib>
#include <cstring>

#include "video/video.h"

namespace {

// A negative count is not refused here but in the closing test of MdRunParseOptions.
bool take_frames(const char* value, MdRunOptions* o) {
    o->frames = strtol(value, nullptr, 10);
    return true;
}

bool take_region(const char* value, MdRunOptions* o) {
    static const char* const names[] = {"usa", "jap", "eur"};
    for (u8 i = 0; i < 3; i++) {
        if (!strcmp(value, names[i])) {
            o->region = i;
            // Tells an explicit "usa" from the default, as both leave region at 0.
            o->regionGiven = true;
            return true;
        }
    }
    return false;
}

bool take_convert_mode(const char* value, MdRunOptions* o) {
    char* end = nullptr;
    o->convertMode = strtol(value, &end, 10);
    // The number must end where the argument does: "1x" is refused.
    return !*end && o->convertMode >= VidRenderModeNormal && o->convertMode <= VidRenderModeTv;
}

// The one option that adds up when repeated; for the others that take a value, the last one given
// wins.
bool take_cheat(const char* value, MdRunOptions* o) {
    o->cheats.push_back(value);
    return true;
}

// Each entry sets exactly one of the three pointers. The parser tries flag, then text, and calls
// take without a test, so an entry with none of them would call a null pointer.
struct Option {
    const char* name;
    bool MdRunOptions::*flag = nullptr;                          // a switch
    const char* MdRunOptions::*text = nullptr;                   // the next argument, kept as given
    bool (*take)(const char* value, MdRunOptions* o) = nullptr;  // the next argument, checked
};

const Option kOptions[] = {
    {.name = "--frames", .take = take_frames},
    {.name = "--region", .take = take_region},
    {.name = "--input", .text = &MdRunOptions::script},
    {.name = "--png", .text = &MdRunOptions::png},
    {.name = "--wav", .text = &MdRunOptions::wav},
    {.name = "--dump-ram", .text = &MdRunOptions::ram},
    {.name = "--convert-mode", .take = take_convert_mode},
    {.name = "--raw", .text = &MdRunOptions::raw},
    {.name = "--bios", .text = &MdRunOptions::bios},
    {.name = "--mcd-cart", .flag = &MdRunOptions::mcdCart},
    {.name = "--avi", .text = &MdRunOptions::avi},
    {.name = "--vgm", .text = &MdRunOptions::vgm},
    {.name = "--shot", .text = &MdRunOptions::shot},
    {.name = "--shot-raw", .flag = &MdRunOptions::shotRaw},
    {.name = "--shot-scaled", .flag = &MdRunOptions::shotScaled},
    {.name = "--brighten", .flag = &MdRunOptions::brighten},
    {.name = "--perfect-sync", .flag = &MdRunOptions::perfectSync},
    {.name = "--frame-hashes", .flag = &MdRunOptions::hashes},
    {.name = "--load-state", .text = &MdRunOptions::loadState},
    {.name = "--save-state", .text = &MdRunOptions::saveState},
    {.name = "--cheat", .take = take_cheat},
    {.name = "--skip-render", .flag = &MdRunOptions::skipRender},
};

const Option* find_option(const char* name) {
    for (const Option& o : kOptions)
        if (!strcmp(o.name, name)) return &o;
    return nullptr;
}

}  // namespace

// Null has three causes: no BIOS, a cartridge run, or a BIOS given with no image at all.
const char* MdRunDisc(const MdRunOptions& o) { return o.bios && !o.mcdCart ? o.rom : nullptr; }

// Options are written to the record as they are met, so after a refusal it is partly filled. Text
// values point into argv, which must outlive the record.
bool MdRunParseOptions(int argc, const char* const* argv, MdRunOptions* o) {
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (const Option* option = find_option(a)) {
            if (option->flag) {
                o->*option->flag = true;
                continue;
            }
            if (i + 1 >= argc) return false;
            // The next argument is taken whatever it looks like, even with a leading dash, and the
            // loop then steps past it.
            const char* value = argv[++i];
            if (option->text)
                o->*option->text = value;
            else if (!option->take(value, o))
                return false;
        } else if (a[0] != '-' && !o->rom) {
            o->rom = a;
        } else {
            // Reached by an unknown option and by a second image alike.
            return false;
        }
    }
    // The Mega-CD takes a cartridge only in its cartridge mode; with a BIOS, an image without
    // --mcd-cart is a disc. A recording takes every frame's picture: none is skipped.
    const bool mcdArgsBad = !o->bios && (o->mcdCart || o->perfectSync);
    // These rules wait until the end because options may come in any order. A BIOS alone is enough
    // to run. --convert-mode and --raw go together: -1 still standing means no mode was given,
    // which must match a null raw, so either one alone is refused.
    return (o->rom || o->bios) && !mcdArgsBad && o->frames >= 0 &&
           (o->convertMode < 0) == (o->raw == nullptr) && !(o->avi && o->skipRender);
}
