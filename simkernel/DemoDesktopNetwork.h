// The demo's rows for the desktop models' network and ISDN telephony pages.
#pragma once

class CDataSet;

// Run once the demo's units, their machines and the server's tables are in the set.
void AddDemoDesktopNetwork(CDataSet& set);
