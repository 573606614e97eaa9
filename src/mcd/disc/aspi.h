// The ASPI interface as its public documentation gives it (no platform header has it): the
// request block for a SCSI command and the codes the project uses. Shared by the ASPI path
// and the test library that stands in for wnaspi32.dll.
#pragma once
#include "common/types.h"

enum : u8 {
    AspiCmdExecScsi = 0x02,
    AspiStatusPending = 0x00,
    AspiStatusComplete = 0x01,
    AspiStatusError = 0x04,
    AspiFlagPosting = 0x01,
    AspiFlagDataIn = 0x08,
    AspiFlagEventNotify = 0x40,
    AspiSenseLength = 14,
};

#pragma pack(push, 1)
struct SRB_ExecSCSICmd {
    u8 SRB_Cmd;
    u8 SRB_Status;
    u8 SRB_HaId;
    u8 SRB_Flags;
    u32 SRB_Hdr_Rsvd;
    u8 SRB_Target;
    u8 SRB_Lun;
    u16 SRB_Rsvd1;
    u32 SRB_BufLen;
    u8* SRB_BufPointer;
    u8 SRB_SenseLen;
    u8 SRB_CDBLen;
    u8 SRB_HaStat;
    u8 SRB_TargStat;
    void* SRB_PostProc;  // the completion procedure, or the event with event notification
    u8 SRB_Rsvd2[20];
    u8 CDBByte[16];
    u8 SenseArea[AspiSenseLength + 2];
};
#pragma pack(pop)
static_assert(sizeof(void*) != 4 || sizeof(SRB_ExecSCSICmd) == 80, "the ASPI request block is 80 bytes");

// The completion procedure's form (the C calling convention).
typedef void (*AspiPostProc)(SRB_ExecSCSICmd* request);
