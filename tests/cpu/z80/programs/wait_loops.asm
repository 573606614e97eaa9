; Loops that only count (one INC or DEC closed by JR back to it), of every form the Z80
; skips ahead, each left at its next interrupt by the handler: counts of A and B entered
; with carry set (INC and DEC keep it) and of C with it clear, through 0x7F, 0x80, 0xFF and
; 0; of the other registers and of the pairs; of (HL) in quiet memory with carry set, at
; the quiet memory's last byte, and at its end, 0x4000, where the YM2612 answers on the
; Mega Drive (stepped); and two that rewrite themselves (stepped): a count of the loop's
; own opcode and one of its JR's displacement. The quiet memory is 0x0000-0x3FFF.
next:   equ 0x1000      ; where the handler leaves a loop for
ticks:  equ 0x1002      ; interrupts taken
rounds: equ 0x1004      ; rounds through all the loops
count:  equ 0x1006      ; counted by the (HL) loops
quietlast: equ 0x3fff
quietend:  equ 0x4000

    org 0
    di
    im 1
    ld sp, 0x1ff0
    jp start

    ds 0x38 - $, 0
tick:
    push af
    push de
    push hl
    ld hl, (ticks)
    inc hl
    ld (ticks), hl
    ld de, (next)
    ld a, d
    or e
    jr z, tick_done
    ld hl, 6            ; the return address, past the three pushes
    add hl, sp
    ld (hl), e
    inc hl
    ld (hl), d
    ld hl, 0
    ld (next), hl
tick_done:
    pop hl
    pop de
    pop af
    ei
    reti

start:
    ld a, 0x7e
    ld bc, 0x0281
    ld de, 0xfe7f
    ei
round:
    ld hl, l_b
    ld (next), hl
    scf
l_a:
    inc a               ; carry set: kept
    jr l_a
l_b:
    ld hl, l_c
    ld (next), hl
    scf
l_b1:
    dec b               ; carry set: kept
    jr l_b1
l_c:
    ld hl, l_d
    ld (next), hl
    or a
l_c1:
    inc c               ; carry clear
    jr l_c1
l_d:
    ld hl, l_e
    ld (next), hl
l_d1:
    dec d
    jr l_d1
l_e:
    ld hl, l_h
    ld (next), hl
    scf
l_e1:
    inc e
    jr l_e1
l_h:
    ld hl, l_bc
    ld (next), hl
l_h1:
    inc h
    jr l_h1
l_bc:
    ld hl, l_de
    ld (next), hl
l_bc1:
    inc bc
    jr l_bc1
l_de:
    ld hl, l_hl
    ld (next), hl
l_de1:
    dec de
    jr l_de1
l_hl:
    ld hl, l_count
    ld (next), hl
    ld hl, 0xfff0
l_hl1:
    inc hl
    jr l_hl1
l_count:
    ld hl, l_last
    ld (next), hl
    ld hl, count
    scf
l_count1:
    inc (hl)            ; quiet, carry set: kept
    jr l_count1
l_last:
    ld hl, l_end
    ld (next), hl
    ld hl, quietlast
l_last1:
    dec (hl)            ; the last quiet byte
    jr l_last1
l_end:
    ld hl, l_own
    ld (next), hl
    ld hl, quietend
l_end1:
    inc (hl)            ; just past the quiet memory: stepped
    jr l_end1
l_own:
    ld hl, l_jr
    ld (next), hl
    ld hl, l_own1
l_own1:
    inc (hl)            ; turns itself into DEC (HL) and back
    jr l_own1
l_jr:
    ld hl, l_done
    ld (next), hl
    ld hl, l_jr1 + 2
    jr l_jr1 + 1        ; in at the JR, which looks at the loop first
l_jr1:
    inc (hl)            ; the displacement: a JR to itself once counted
    jr l_jr1
l_done:
    ld hl, l_jr1 + 2
    ld (hl), 0xfd       ; the JR as it was
    ld hl, l_own1
    ld (hl), 0x34       ; the INC (HL) as it was
    ld hl, (rounds)
    inc hl
    ld (rounds), hl
    jp round
