// Two-wire serial EEPROMs of some cartridges, in the wirings found in games.
// The chip's contents live in SramBuffer; SramPrepare picks the wiring.
#include "md/md.h"

// Plays a serial EEPROM one port write at a time. CartEepromWrite picks the clock and data levels
// out of the written byte, detects start and stop, and passes other clock edges to eeprom_clock,
// whose states gather address and data bytes and move them to or from SramBuffer. CartEepromRead
// answers from the current state. Edges are found by comparing with the levels of the previous
// write, so those are kept between calls.
u8 CartEepromEnabled;
u8 CartEepromLines;
// 0: one byte holds a 7-bit address and the read bit. 1: a device byte carries address bits 8-10,
// then one address byte follows. 2: a device byte, then two address bytes.
u8 CartEepromAddressing;
u8 CartEepromPageSize;
u32 CartEepromMask;
u8 CartEepromState;

static u8 eeprom_scl, eeprom_sda, eeprom_prev_scl, eeprom_prev_sda;
static u8 eeprom_shift, eeprom_bits, eeprom_out;
static u32 eeprom_address;

void CartEepromReset() {
    CartEepromState = 0;
    eeprom_address = 0;
    // With the old clock level low, the first write after a reset cannot be taken for a start or
    // stop.
    eeprom_scl = eeprom_sda = eeprom_prev_scl = eeprom_prev_sda = 0;
}

// Every index into the chip stays inside the save buffer whatever the table says.
static u32 eeprom_index(u32 address) { return address & CartEepromMask & 0xFFFF; }

// Returns false when the write does not reach the chip's lines, so that it causes no edge. In
// wiring 1 each write sets one line and the other keeps its level.
static bool eeprom_lines_from_write(u32 offset, u8 value) {
    bool odd = (offset & 1) != 0;
    switch (CartEepromLines) {
        case 0:
        case 3:
            if (!odd) return false;
            eeprom_sda = value & 1;
            eeprom_scl = (value >> 1) & 1;
            return true;
        case 1:
            if (odd)
                eeprom_sda = value & 1;
            else
                eeprom_scl = value & 1;
            return true;
        case 2:
            if (!odd) return false;
            eeprom_sda = (value >> 7) & 1;
            eeprom_scl = (value >> 6) & 1;
            return true;
        case 4:
            if (odd) return false;
            eeprom_sda = value & 1;
            eeprom_scl = (value >> 1) & 1;
            return true;
        default: return false;
    }
}

// Shifts SDA in; true once the eighth bit arrived.
static bool eeprom_receive() {
    // Highest bit first: 1,0,1,0,0,0,0,1 gives 0xA1.
    eeprom_shift = (u8)((eeprom_shift << 1) | eeprom_sda);
    if (eeprom_bits) eeprom_bits--;
    return eeprom_bits == 0;
}

static void eeprom_clock(bool rising, bool falling) {
    u8& state = CartEepromState;
    switch (state) {
        case 1:
            if (!rising || !eeprom_receive()) break;
            if (CartEepromAddressing != 0) {
                // Another device code puts the chip to sleep until the next start.
                if ((eeprom_shift >> 4) != 0xA) {
                    state = 0;
                    break;
                }
                if (CartEepromAddressing == 1)
                    eeprom_address = (eeprom_address & 0xFF) | ((u32)(eeprom_shift & 0x0E) << 7);
                state = (eeprom_shift & 1) ? 11 : 2;
            } else {
                eeprom_address = (eeprom_address & ~0xFFu) | (eeprom_shift >> 1);
                if (eeprom_shift & 1) {
                    eeprom_address &= CartEepromMask;
                    state = 11;
                } else {
                    state = 8;
                }
            }
            break;
        case 2:
            // The first falling edge ends the eighth bit; the next state holds the acknowledge
            // through the ninth clock, and its falling edge arms the next byte. States 5-6, 8-9
            // and 11-12 do the same.
            if (falling) state = 3;
            break;
        case 3:
            if (falling) {
                state = 4;
                eeprom_bits = 8;
            }
            break;
        case 4:
            if (!rising || !eeprom_receive()) break;
            eeprom_address = (eeprom_address & ~0xFFu) | eeprom_shift;
            if (CartEepromAddressing == 2) {
                state = 5;
            } else {
                eeprom_address &= CartEepromMask;
                state = 8;
            }
            break;
        case 5:
            if (falling) state = 6;
            break;
        case 6:
            if (falling) {
                state = 7;
                eeprom_bits = 8;
            }
            break;
        case 7:
            if (!rising || !eeprom_receive()) break;
            // The first address byte waited in the low eight bits: 0x12 then 0x34 gives 0x1234
            // before the mask.
            eeprom_address = ((eeprom_address << 8) | eeprom_shift) & CartEepromMask;
            state = 8;
            break;
        case 8:
            if (falling) state = 9;
            break;
        case 9:
            if (falling) {
                state = 10;
                eeprom_bits = 8;
            }
            break;
        case 10: {
            if (!rising || !eeprom_receive()) break;
            SramBuffer[eeprom_index(eeprom_address)] = eeprom_shift;
            u32 page = CartEepromPageSize ? CartEepromPageSize : 1;
            // Only the bits within the page count up, so with a page of 8, address 0x17 goes to
            // 0x10. The page size must be a power of two.
            eeprom_address = (eeprom_address & ~(page - 1)) | ((eeprom_address + 1) & (page - 1));
            state = 8;
            break;
        }
        case 11:
            if (falling) state = 12;
            break;
        case 12:
            if (!falling) break;
            state = 13;
            eeprom_shift = SramBuffer[eeprom_index(eeprom_address)];
            // Reading wraps at the mask, not at the page.
            eeprom_address = (eeprom_address + 1) & CartEepromMask;
            eeprom_out = (eeprom_shift >> 7) & 1;
            eeprom_bits = 7;
            break;
        case 13:
            if (!falling) break;
            if (eeprom_bits) eeprom_bits--;
            eeprom_out = (eeprom_shift >> eeprom_bits) & 1;
            if (eeprom_bits == 0) state = 14;
            break;
        case 14:
            // The ninth clock then passes in state 12 without a look at the data line, so bytes
            // keep coming until a start or stop.
            if (falling) state = 12;
            break;
        default: break;
    }
}

void CartEepromWrite(u32 offset, u8 value) {
    if (!eeprom_lines_from_write(offset, value)) return;
    if (eeprom_scl && eeprom_prev_scl) {
        // Data falling while the clock stays high is a start, accepted in any state;
        // eeprom_address survives it, which lets a read follow an address write.
        if (eeprom_prev_sda && !eeprom_sda) {
            CartEepromState = 1;
            eeprom_bits = 8;
        } else if (!eeprom_prev_sda && eeprom_sda) {
            CartEepromState = 0;
        }
    } else {
        eeprom_clock(!eeprom_prev_scl && eeprom_scl, eeprom_prev_scl && !eeprom_scl);
    }
    eeprom_prev_scl = eeprom_scl;
    eeprom_prev_sda = eeprom_sda;
}

u8 CartEepromRead(u32 offset) {
    u8 b;
    switch (CartEepromState) {
        case 13:
        case 14: b = eeprom_out; break;
        case 3:
        case 6:
        case 9:
        case 12: b = 0; break;
        default: b = eeprom_sda; break;
    }
    bool first = (offset & 0xFFFF) == 1;
    switch (CartEepromLines) {
        // Wirings 0 and 3 share their write bits but answer on different ones, bit 1 and bit 0.
        case 0: return first ? (u8)(b << 1) : 0;
        case 1:
        case 3: return first ? b : 0x01;
        case 2:
        case 4: return first ? (u8)(b << 7) : 0;
        default: return 0;
    }
}
