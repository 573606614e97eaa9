// The 93C46 serial EEPROM of a few cartridges: 64 words of 16 bits behind three lines
// (DI, CLK, CS) in the cartridge-RAM window. A start bit, a 2-bit opcode and a 6-bit
// address, then data shifted in or out on rising clock edges.
#include <cstring>

#include "md/md.h"
#include "sms/sms.h"

namespace {

enum : u8 { Idle = 0, Opcode = 1, Address = 2, DataIn = 3, DataOut = 4, Finished = 5 };
enum : u8 { OpExtended = 0, OpWrite = 1, OpRead = 2, OpErase = 3 };

// EepromData: the words sit at the start of the cartridge RAM, in host order.
inline u16 word(u32 i) {
    // The mask wraps the index, so word 63 ends at byte 127 and no address leaves the EEPROM's 128
    // bytes.
    u16 w;
    memcpy(&w, SmsCartRam + 2 * (i & 63), 2);
    return w;
}
inline void set_word(u32 i, u16 w) { memcpy(SmsCartRam + 2 * (i & 63), &w, 2); }

void write_all(u16 w) {
    for (u32 i = 0; i < 64; i++) set_word(i, w);
}

// Puts the top bit of eepromShift on the data line and counts it. The step that outputs the last
// bit also finishes the command.
void output_step(SmsStateRecord& s) {
    s.eepromDataOut = (u8)(s.eepromShift >> 31);
    s.eepromShift <<= 1;
    if (--s.eepromBits == 0) s.eepromState = Finished;
}

// The command once its address is in.
void command(SmsStateRecord& s) {
    const bool enabled = s.eepromWriteEnable & 1;
    switch (s.eepromOpcode) {
        case OpRead:
            s.eepromState = DataOut;
            // Seventeen bits because a 0 precedes the word: shifted by 15, the word lies in bits
            // 30-15 under an empty bit 31. Word 0x8001 becomes 0x40008000, so the step below
            // outputs 0 on the last address edge and the next edge gives the word's leading 1.
            s.eepromBits = 17;
            s.eepromShift = (u32)word(s.eepromAddress) << 15;
            output_step(s);
            break;
        case OpWrite:
            s.eepromState = DataIn;
            s.eepromBits = 16;
            break;
        case OpErase:
            if (enabled) set_word(s.eepromAddress, 0xFFFF);
            s.eepromState = Finished;
            break;
        default:
            // Extended commands name no word; the upper two address bits choose instead. 3 permits
            // writes, 0 forbids them, 2 erases all words and 1 fills all with one word, which must
            // first be shifted in.
            switch ((s.eepromAddress >> 4) & 3) {
                case 3:
                    s.eepromWriteEnable = 1;
                    s.eepromState = Finished;
                    break;
                case 0:
                    s.eepromWriteEnable = 0;
                    s.eepromState = Finished;
                    break;
                case 2:
                    if (enabled) write_all(0xFFFF);
                    s.eepromState = Finished;
                    break;
                default:
                    s.eepromState = DataIn;
                    s.eepromBits = 16;
                    break;
            }
            break;
    }
}

}  // namespace

void EepromWrite(u8 lines) {
    SmsStateRecord& s = SmsState;
    s.eepromDataIn = lines & 1;
    s.eepromClock = (lines >> 1) & 1;
    s.eepromSelect = (lines >> 2) & 1;

    // The data line rests at 1, so a bit from output_step can be read only until the next write to
    // the lines.
    s.eepromDataOut = 1;
    if (!s.eepromSelect) {
        s.eepromDataOut = 0;
        if (s.eepromState == Finished) s.eepromState = Idle;
    }
    // The opcode branch is an else, so the clock edge that brings the start bit is not counted as
    // an opcode bit too.
    if (s.eepromSelect && s.eepromDataIn && s.eepromClock && s.eepromState == Idle) {
        s.eepromState = Opcode;
        s.eepromBits = 2;
        s.eepromShift = 0;
    } else if (s.eepromState >= Opcode && s.eepromState <= DataOut && s.eepromClock && !s.eepromLastClock) {
        switch (s.eepromState) {
            case Opcode:
                s.eepromShift = (s.eepromShift << 1) | s.eepromDataIn;
                if (--s.eepromBits == 0) {
                    s.eepromOpcode = s.eepromShift & 3;
                    s.eepromState = Address;
                    s.eepromBits = 6;
                    s.eepromShift = 0;
                }
                break;
            case Address:
                s.eepromShift = (s.eepromShift << 1) | s.eepromDataIn;
                if (--s.eepromBits == 0) {
                    s.eepromAddress = s.eepromShift & 0x3F;
                    s.eepromShift = 0;
                    command(s);
                }
                break;
            case DataIn:
                s.eepromShift = (s.eepromShift << 1) | s.eepromDataIn;
                if (--s.eepromBits == 0) {
                    // Data is clocked in even while writes are forbidden, so the sequence stays in
                    // step; just the store is left out.
                    if (s.eepromWriteEnable & 1) {
                        if (s.eepromOpcode == OpWrite)
                            set_word(s.eepromAddress, (u16)s.eepromShift);
                        else
                            write_all((u16)s.eepromShift);
                    }
                    s.eepromState = Finished;
                }
                break;
            default: output_step(s); break;
        }
    }
    s.eepromLastClock = s.eepromClock;
}

u8 EepromRead() {
    const SmsStateRecord& s = SmsState;
    if (!s.eepromSelect) return 0x03;
    return (u8)((s.eepromSelect << 2) | (s.eepromClock << 1) | s.eepromDataOut);
}

void EepromReset() {
    SmsStateRecord& s = SmsState;
    // The stored words stay as they are. Bit count, shift register, opcode and address may keep
    // old values because each is set before a command uses it.
    s.eepromState = Idle;
    s.eepromWriteEnable = 0;
    s.eepromClock = s.eepromLastClock = 0;
    s.eepromDataIn = s.eepromDataOut = s.eepromSelect = 0;
}
