/*
 * Supplies one shared default configuration, built on the first call.
 */
#include "verbosa/VerbosaConfig.h"

const VerbosaConfig& DefaultVerbosaConfig()
{
    static const VerbosaConfig config{
        {{"CorvaneMainWnd", "NONE"}},
        {},
        {},
    };
    return config;
}
