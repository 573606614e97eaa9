/*
 * Fills the CdHost links with do-nothing functions, so disc insertion can call them without a null
 * test.
 */
#include "mcd/mcd_disc.h"

static void no_step() {}
static void no_header(const u8*, int) {}
CdHostLinks CdHost = {no_step, no_step, no_header, no_step};
