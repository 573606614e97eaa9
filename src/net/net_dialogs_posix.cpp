// The native build has no dialogs: no session is created or joined from them.
#include "net/net.h"

int NetCreateShow() { return 0; }
int NetJoinShow() { return 0; }
