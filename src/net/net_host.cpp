/*
 * Starts NetHost with callable do-nothing functions, so neither link set here begins null.
 */
#include "net/net.h"

static int no_machine(u8, u8, u8, int) { return 0; }
static void no_reset() {}
NetHostLinks NetHost = {no_machine, no_reset};
