#pragma once
// Saved fields at their places in a state file. A test lists its fields, sets them, saves,
// finds each field's bytes in the file, clears them, loads the file and finds the fields as
// they were: a field moved, left out or read into the wrong place fails by its name.
#include <cstring>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "common/types.h"

struct StateField {
    const char* name;
    u32 at;     // where its first byte lies, as the test's place function counts
    u32 width;  // bytes, little-endian
    void* field;
    u32 value;
    u32 area = 0;  // which of the test's areas `at` counts in
};

inline void SetStateFields(std::span<const StateField> fields) {
    for (const StateField& f : fields) memcpy(f.field, &f.value, f.width);
}

inline void ClearStateFields(std::span<const StateField> fields) {
    for (const StateField& f : fields) memset(f.field, 0, f.width);
}

inline u32 StateFieldValue(const StateField& f) {
    u32 v = 0;
    memcpy(&v, f.field, f.width);
    return v;
}

// place(f, i): where the field's i-th byte lies in the file.
template <class Place>
void ExpectStateFieldsInFile(const std::vector<u8>& file, std::span<const StateField> fields, Place place) {
    for (const StateField& f : fields) {
        u32 got = 0;
        for (u32 i = 0; i < f.width; i++) {
            const size_t at = place(f, i);
            ASSERT_LT(at, file.size()) << f.name;
            got |= (u32)file[at] << 8 * i;
        }
        EXPECT_EQ(got, f.value) << f.name;
    }
}

inline void ExpectStateFieldsHeld(std::span<const StateField> fields) {
    for (const StateField& f : fields) EXPECT_EQ(StateFieldValue(f), f.value) << f.name;
}
