#include "mainview/KindPicture.h"

#include "kernel/tables/NodeKind.h"
#include "res/Icons.h"

#include <utility>

uint32_t OwnKindPicture(uint64_t kind)
{
    // Node image 7 is the System Items folder's; the kinds the node image list also gives
    // it would look like folders.
    static constexpr std::pair<uint64_t, uint32_t> kOwn[] = {
        {NODE_KIND_AUTHENTICATION_PROXY, IDI_AUTHENTICATION_PROXY},
        {NODE_KIND_ALG_PROXY_SERVER, IDI_ALG_PROXY},
        {NODE_KIND_BANDWIDTH_GROUP, IDI_BANDWIDTH_GROUP},
    };
    for (const auto& [k, icon] : kOwn)
        if (k == kind)
            return icon;
    return 0;
}

uint32_t KindPicture(uint64_t kind)
{
    if (const uint32_t own = OwnKindPicture(kind))
        return own;
    const int image = GetNodeImageIndex(MaskLow(kind), MaskHigh(kind));
    return image >= 0 && image < kNodeImageCount ? IDI_NODE_IMAGE_FIRST + uint32_t(image) : 0;
}
