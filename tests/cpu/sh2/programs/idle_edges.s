! Loops of the forms the idle-loop routines take, each part at its own offset: two DT
! delay loops they collapse, and loops of the same branch words that they must leave to run
! pass by pass (a CMP/PZ where the DT would be, a slot or a target that counts). Once out
! of its loop the CPU counts in R9 for ever (after a delay loop it sleeps) and R10 says
! that it left; the interrupt's handler (vector 0x41) clears R1, which ends the loops that
! wait on it.
        .text
        .global _start
_start:

! ---- 0x000: CMP/PZ before a BF back to it, R1 negative until the handler clears it
        bsr     setup
        mov     #-1, r1
1:      cmp/pz  r1
        bf      1b
        bra     done
        nop

! ---- 0x040: the same with BF/S and an empty slot
        .org    0x40
        bsr     setup
        mov     #-1, r1
1:      cmp/pz  r1
        bf/s    1b
        nop
        bra     done
        nop

! ---- 0x080: a DT delay loop whose BF/S slot counts
        .org    0x80
        bsr     setup
        mov     #100, r1
1:      dt      r1
        bf/s    1b
        add     #1, r2
        bra     done
        nop

! ---- 0x0C0: a BRA back to a count, an empty slot (runs for ever)
        .org    0xC0
        bsr     setup
        nop
1:      add     #1, r2
        bra     1b
        nop

! ---- 0x100: a BRA to itself that counts in its slot (runs for ever)
        .org    0x100
        bsr     setup
        nop
1:      bra     1b
        add     #1, r2

! ---- 0x140: a DT/BF delay loop, collapsed (the loop at 0x146)
        .org    0x140
        bsr     setup
        nop
        mov.l   k_count, r1
1:      dt      r1
        bf      1b
        bra     asleep
        nop

! ---- 0x180: a DT/BF/S delay loop with an empty slot, collapsed (the loop at 0x186)
        .org    0x180
        bsr     setup
        nop
        mov.l   k_count, r1
1:      dt      r1
        bf/s    1b
        nop
        bra     asleep
        nop

done:   mov.l   k_done, r10
2:      add     #1, r9
        bra     2b
        nop

! The delay loops' end: the collapse charges 4 cycles a pass where the branches charge 5,
! so the runs meet again once both sleep.
asleep: mov.l   k_done, r10
        sleep

! Interrupts on.
setup:  mov.l   k_vbr, r0
        ldc     r0, vbr
        mov     #0, r0
        ldc     r0, sr
        rts
        nop

        .align  2
k_count: .long  1000
k_vbr:  .long   0x06000800
k_done: .long   0x600D

! ---- the interrupt (vector 0x41): clears R1
        .org    0x300
handler:
        mov     #0, r1
        rte
        nop

        .org    0x800 + 4 * 0x41
        .long   handler
