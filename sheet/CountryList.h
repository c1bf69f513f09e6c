// The countries the telephony and routing pages offer: our own list, in the order the
// pages add them, each with its id (the international dialing code, with the usual
// distinct ids where several countries share one) and its name.
#pragma once

#include <cstdint>
#include <span>

struct CountryEntry {
    int32_t id;
    const char* name;
};

std::span<const CountryEntry> CountryList();
