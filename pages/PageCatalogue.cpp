// The page classes that are built, for the page registry (sheet/PageRegistry.h): each
// folder of pages lists its classes, and a new folder adds its list here.
#include "sheet/PageRegistry.h"

#include "pages/endpoint/EndpointPages.h"
#include "pages/node/NodePages.h"
#include "pages/system/SystemPages.h"

#include <vector>

std::span<const PageClass* const> BuiltPageClasses()
{
    static const std::vector<const PageClass*> all = [] {
        std::vector<const PageClass*> v;
        for (std::span<const PageClass* const> part : {SystemPageClasses(), NodePageClasses(), EndpointPageClasses()})
            v.insert(v.end(), part.begin(), part.end());
        return v;
    }();
    return all;
}
