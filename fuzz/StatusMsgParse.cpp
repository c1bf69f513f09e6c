// Fuzz target of the status message parser (id 76), and of the node status message
// (id 24) on the same bytes: whatever arrives, parsing never reads outside the input,
// an accepted message applies to a node's record and encodes back into one the parser
// accepts again.
#include "kernel/status/DistributionStatusMessage.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/StatusNetMsg.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CStatusNetMsg msg;
    if (msg.ParseMsg(data, size)) {
        CNodeStatus status;
        status.OnEndpointStatusReport(msg);
        status.OnEndpointStatusReport(msg);
        status.FindConversationRecord(1);
        status.FindBRIRecord(1);
        status.FindLineRecord(1);
        CNodeStatus copy(status);
        if (msg.ToBuffer()) {
            const std::vector<uint8_t> encoded = *msg.GetBuffer();
            CStatusNetMsg again;
            if (!again.ParseMsg(encoded.data(), encoded.size()))
                std::abort();
        }
    }
    DISTRIBUTION_STATUS_MESSAGE m;
    if (m.Parse(data, size) && m.Build().size() != DISTRIBUTION_STATUS_MESSAGE::kSize)
        std::abort();

    // The input as a run of node status messages applied to one node.
    CNodeStatus node;
    for (size_t at = 0; at + DISTRIBUTION_STATUS_MESSAGE::kSize <= size; at += DISTRIBUTION_STATUS_MESSAGE::kSize) {
        std::vector<uint8_t> one(data + at, data + at + DISTRIBUTION_STATUS_MESSAGE::kSize);
        one[5] = uint8_t(DISTRIBUTION_STATUS_MESSAGE::kSize), one[6] = one[7] = one[8] = 0;
        if (!m.Parse(one.data(), one.size()))
            std::abort();
        node.OnDistributionStatus(m);
    }
    return 0;
}
