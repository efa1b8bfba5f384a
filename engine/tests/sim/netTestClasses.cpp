// The class records of the connection tests' classes.
#include "sim/netTestSupport.h"

IMPLEMENT_CONOBJECT(TestNetConnection);
IMPLEMENT_CO_NETEVENT_V1(TestNetMessage);
