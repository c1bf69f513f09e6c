// The call commands by command id, apart from the commands themselves: the program's
// command ids and the dialog layer's window ids share names.
#include "res/CommandIds.h"
#include "shell/commands/CallCommands.h"

namespace {

void HangUpAfterAsking(CAdminDoc& doc, const SelectionInfo* selection)
{
    HangUpCalls(doc, selection, true);
}

const CallCommand kCallCommands[] = {
    {ID_HANG_UP_CALLS, &CanHangUpCalls, &HangUpAfterAsking},
    {ID_INITIATE_CALL, &CanInitiateCall, &InitiateCall},
    {ID_INITIATE_ISDN_CALL, &CanInitiateIsdnCall, &InitiateIsdnCall},
    {ID_TEST_LCR_RULES, &CanRunLcrSimulator, &RunLcrSimulator},
    {ID_SHOW_IN_NODE_STATUS, nullptr, &ShowInNodeStatus},
};

} // namespace

std::span<const CallCommand> CallCommandTable()
{
    return kCallCommands;
}

const CallCommand* FindCallCommand(uint32_t id)
{
    for (const CallCommand& c : kCallCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}
