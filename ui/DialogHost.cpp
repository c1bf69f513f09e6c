/*
 * Holds the current host without owning it; null until one is set.
 */
#include "ui/DialogHost.h"

namespace {
DialogHost* g_host = nullptr;
}

DialogHost* GetDialogHost()
{
    return g_host;
}

void SetDialogHost(DialogHost* host)
{
    g_host = host;
}

