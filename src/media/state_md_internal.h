// Where the Mega Drive machine's own fields (md/md_state.h) lie in the family file: the base
// part's zero areas, which every other reader skips, filled in file order.
#pragma once
#include "common/state_cursor.h"
#include "common/types.h"
#include "md/md_state.h"

using StateMdExtArea = StateOverlay::Area;
// The zero areas of the base part that carry the stream, in file order.
inline constexpr StateMdExtArea StateMdExtAreas[] = {
    {0x08, 56}, {0x46, 2},  {0x4C, 4},   {0x54, 12}, {0x70, 16},  {0xC0, 8},   {0xCC, 4},
    {0xDE, 28}, {0x1E2, 2}, {0x3E4, 32}, {0x43A, 2}, {0x440, 52}, {0x2474, 4},
};

constexpr u32 StateMdExtAreasTotal() {
    u32 n = 0;
    for (const StateMdExtArea& a : StateMdExtAreas) n += a.size;
    return n;
}
static_assert(StateMdExtAreasTotal() == StateMdExtSize, "the stream fills the zero areas exactly");
