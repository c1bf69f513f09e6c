// The demo's rows for the desktop models' call, multicast, viewer, broadcast, intra, QoS
// and user data pages.
#pragma once

class CDataSet;

// Run once the demo's units, their machines and their versions are in the set.
void AddDemoDesktopCalls(CDataSet& set);
