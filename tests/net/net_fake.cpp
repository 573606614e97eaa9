/*
 * Storage for the in-memory socket layer's shared queues and clock.
 */
#include "net_fake.h"

std::vector<FakeDatagram> FakeNet::sent;
std::deque<FakeDatagram> FakeNet::inbox;
u32 FakeNet::now;
