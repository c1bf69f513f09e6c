#include "ui/UiServices.h"

#include "ui/Wnd.h"

namespace {
UiServices* g_services = nullptr;
}

HeadlessUiServices& GetHeadlessUiServices()
{
    static HeadlessUiServices headless;
    return headless;
}

UiServices& GetUiServices()
{
    return g_services ? *g_services : GetHeadlessUiServices();
}

void SetUiServices(UiServices* services)
{
    g_services = services;
}

void MessageBeep(uint32_t type)
{
    GetUiServices().Beep(type);
}
