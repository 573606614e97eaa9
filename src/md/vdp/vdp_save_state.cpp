// The VDP in the Mega Drive family's state file: its registers, colour and scroll memories,
// VRAM and the command it holds between the two words of a control write.
#include "common/state_cursor.h"
#include "md/vdp/vdp.h"

VdpSavedCommand VdpStateCommand() {
    return {
        .words = {VdpState.commandFirst, VdpState.commandSecond},
        .commandPending = (u8)(VdpState.commandPending & 1),
        .fillPending = (u8)(VdpState.fillPending & 1),
        .address = VdpState.address,
    };
}

void VdpStateSetCommand(const VdpSavedCommand& c) {
    VdpState.commandFirst = c.words[0];
    VdpState.commandSecond = c.words[1];
    VdpState.commandPending = c.commandPending & 1;
    VdpState.fillPending = c.fillPending & 1;
    VdpState.address = c.address & 0x1FFFF;
}

void VdpStateWalkRegisters(StateCursor& k) {
    k.Bytes(VdpRegs, 24);
    k.Swapped(VdpCram, 128);
    k.Bytes(VdpVsram, 80);
}

void VdpStateWalkVram(StateCursor& k) { k.Swapped(VdpVram, 0x10000); }
