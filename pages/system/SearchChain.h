// The zone search policy as the System record stores it: the first method, then for each
// method the one tried after it (0 ends the chain). The page shows it as up to three
// methods in order.
#pragma once

#include <array>
#include <cstdint>

enum SearchMethod : int32_t {
    SEARCH_NONE = 0,
    SEARCH_MULTICAST = 1,
    SEARCH_NEIGHBOR_ZONES = 2,
    SEARCH_DIRECTORY_GK = 3,
    SEARCH_NOTHING_TO_LEAVE_OUT = 6, // a combo filled with nothing to leave out
};

struct SearchChainFields {
    int32_t first = 0;      // SysFirstNGSearchMethod
    int32_t afterMC = 0;    // SysNGKSearchMethodAfterMC
    int32_t afterZones = 0; // SysNGKSearchMethodAfterDefinedZones
    int32_t afterDGK = 0;   // SysNGKSearchMethodAfterDGK

    bool operator==(const SearchChainFields&) const = default;

    // The method stored after method m (0 for none or a method that is no method).
    int32_t After(int32_t m) const
    {
        switch (m) {
        case SEARCH_MULTICAST: return afterMC;
        case SEARCH_NEIGHBOR_ZONES: return afterZones;
        case SEARCH_DIRECTORY_GK: return afterDGK;
        default: return 0;
        }
    }
    int32_t* AfterField(int32_t m)
    {
        switch (m) {
        case SEARCH_MULTICAST: return &afterMC;
        case SEARCH_NEIGHBOR_ZONES: return &afterZones;
        case SEARCH_DIRECTORY_GK: return &afterDGK;
        default: return nullptr;
        }
    }

    // The three methods in the order they are tried (0 after the chain ends).
    std::array<int32_t, 3> Decode() const
    {
        const int32_t second = After(first);
        return {first, second, After(second)};
    }
    // The fields of a chain of up to three methods; a 0 ends it.
    static SearchChainFields Encode(int32_t first, int32_t second, int32_t third)
    {
        SearchChainFields f;
        f.first = first;
        if (int32_t* after = f.AfterField(first))
            *after = second;
        if (int32_t* after = f.AfterField(second); after && second != first)
            *after = third;
        return f;
    }
};
