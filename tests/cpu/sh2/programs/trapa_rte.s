! TRAPA through VBR and RTE back: the handler records what it finds on the stack.
    .global _start
_start:
    mov.l   out, r14
    mov.l   vectors_at, r0
    ldc     r0, vbr
    mov     r15, r10
    sett
    trapa   #0x20
ret:
    movt    r2              ! T restored by RTE
    mov.l   r2, @r14        ! [0] 1
    mov     r15, r3
    sub     r10, r3
    mov.l   r3, @(4,r14)    ! [1] stack back where it was: 0
    mov.l   r11, @(8,r14)   ! [2] stacked SR
    mov.l   r12, @(12,r14)  ! [3] stacked return address
    mov.l   r13, @(16,r14)  ! [4] stack inside the handler: -8
    mov.l   ret_at, r0
    mov.l   r0, @(20,r14)   ! [5] the address of ret
    stc     sr, r0
    mov.l   r0, @(24,r14)   ! [6] SR after RTE
    sleep

handler:
    mov.l   @r15, r12
    mov.l   @(4,r15), r11
    mov     r15, r13
    sub     r10, r13
    mov     #0x41, r0       ! stacked SR becomes I = 4, T = 1: RTE must take it
    mov.l   r0, @(4,r15)
    clrt
    rte
    nop

    .align 2
out:        .long 0x06020000
vectors_at: .long vectors
ret_at:     .long ret
    .align 4
vectors:
    .skip   0x80
    .long   handler
