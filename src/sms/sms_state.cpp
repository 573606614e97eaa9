// The Master System family's own registers in its state file: the memory and mapper
// controls, the slots' pages, the FM detection and I/O control ports and the Game Gear's.
#include "common/state_cursor.h"
#include "sms/sms.h"

void SmsStateWalkPorts(StateCursor& k) {
    SmsStateRecord& s = SmsState;
    k.U8(s.memoryControl);
    k.U8(s.mapperControl);
    k.Bytes(s.slot, 3);
    k.U8(s.fmDetect);
    k.U8(s.ioControl);
    k.Bytes(s.ggPorts, 7);
}
