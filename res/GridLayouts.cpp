/*
 * Holds a fixed table of grid layouts, each with an id, a name, its columns and, for some, a list
 * of named colour pairs, and finds one by id. The table is built on the first look-up and never
 * changes afterwards, so a pointer handed out stays good until the program's statics are
 * destroyed.
 */
#include "res/GridLayouts.h"

#include <algorithm>

namespace {

// A function's own static, so a look-up made while another file's statics are set up still finds
// the table complete. C++ also makes its first construction safe between threads.
const std::vector<GridLayoutResource>& AllLayouts()
{
    // Column numbers are written out rather than taken from the position: layout 103 starts at 1,
    // with an untitled column 24 wide, while the others start at 0. An empty last list, as in 103,
    // 104, 201 and 204, means the layout has no colour pairs.
    static const std::vector<GridLayoutResource> all = {
        {101, "Login Status",
         {{0, "Login Category", 130},
          {1, "Network Address", 120},
          {2, "Alias", 150},
          {3, "Login Name", 130},
          {4, "Login Status", 330}},
         {{"Permission Granted", 0xDFF5DF, 0x000000},
          {"Permission Requested", 0xFFF7C8, 0x000000},
          {"PSW (Authorized)", 0xFFE0C0, 0x000000},
          {"PSW (Not Authorized)", 0xFFD0D0, 0x800000},
          {"PSW (Open Mode)", 0xFFE8E8, 0x000000},
          {"Prev PSW (Close Mode)", 0xFFF0D0, 0x000000},
          {"Prev PSW (Open Mode)", 0xE8F0FF, 0x000000}}},
        {102, "System Logging",
         {{0, "Handled", 60},
          {1, "Name", 150},
          {2, "Severity", 80},
          {3, "Date/Time", 140},
          {4, "Application Type", 130},
          {5, "Network Address", 110},
          {6, "Error Code", 80},
          {7, "Details", 300}},
         {{"Information", 0xFFFFFF, 0x000000},
          {"Warning", 0xFFF7C8, 0x000000},
          {"Error", 0xFFD8B0, 0x000000},
          {"Alarm", 0xFFD0D0, 0x800000}}},
        {103, "Node Status",
         {{1, "", 24},
          {2, "Server Name", 120},
          {3, "Server Address", 110},
          {4, "Node Description", 180},
          {5, "Node Number", 90},
          {6, "Status", 50},
          {7, "Connection State", 160},
          {8, "Direction", 70},
          {9, "Bandwidth (kbps)", 110},
          {10, "Audio Codec", 90},
          {11, "Video Codec", 90},
          {12, "T.120", 50},
          {13, "MLP", 50},
          {14, "HMLP", 50},
          {15, "LSD", 50},
          {16, "Video Codec2", 100}},
         {}},
        {104, "Mitel PBX",
         {{0, "PBX Name", 150},
          {1, "Network Address", 120},
          {2, "Use PBX?", 70},
          {3, "Node ID", 100},
          {4, "Port", 70},
          {5, "Open Retry (seconds)", 140}},
         {}},
        {201, "LDAP Servers",
         {{0, "Server Type", 100},
          {1, "Server Name", 140},
          {2, "Host Address", 130},
          {3, "Host Port", 80},
          {4, "Refresh Connection Interval", 180},
          {5, "Default Directory", 200},
          {6, "Domain", 120},
          {7, "User", 130},
          {8, "Password", 100}},
         {}},
        {204, "Bastia Servers",
         {{0, "Description", 200}, {1, "Server Address", 130}, {2, "Host Port", 80}, {3, "Server URL", 260}},
         {}},
    };
    return all;
}

} // namespace

const GridLayoutResource* FindGridLayoutResource(uint32_t id)
{
    const auto& all = AllLayouts();
    // A linear search, so the table needs no order; were an id listed twice, the first entry would
    // win. Id 104 matches at the fourth entry, while 202 runs past all six and gives nullptr.
    auto it = std::find_if(all.begin(), all.end(), [&](const GridLayoutResource& r) { return r.id == id; });
    // Points into the table itself, not to a copy, so the caller must not free it.
    return it == all.end() ? nullptr : &*it;
}
