// Quiet memory: addresses that nothing but the running CPU changes during its run. Each
// CPU's bus record holds one such range, filled by the machine that installs the bus; in
// it the CPU may skip a wait or counting loop ahead to the end of its budget, charging the
// passes as if they had run. What else the memory must do for that CPU is said beside its
// bus record.
#pragma once
#include "common/types.h"

// Addresses [first, end) in the CPU's own address width; none while first >= end (all
// zero: none, as a bus run in lock step must have, since there the budget is not charged
// inside instructions).
struct CpuQuietRange {
    u32 first, end;
};

constexpr bool CpuQuietNone(const CpuQuietRange& q) { return q.first >= q.end; }
// All `size` bytes from `address` (within the CPU's address width) are quiet memory.
constexpr bool CpuQuietHolds(const CpuQuietRange& q, u32 address, u32 size) {
    return q.first <= address && address + size <= q.end;
}
