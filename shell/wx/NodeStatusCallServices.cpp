#include "shell/wx/NodeStatusCallServices.h"

#include "document/wx/DocTemplates.h"
#include "sheet/DialingSimulator.h"
#include "views/nodestatus/wx/WxNodeStatusPanel.h"

bool CNodeStatusCallServices::ShowNodeStatusTab(CAdminDoc& doc, const std::string& tabName)
{
    if (!m_documents)
        return false;
    for (CWxAdminDocument* wxDoc : m_documents()) {
        if (&wxDoc->GetCore() != &doc)
            continue;
        auto* window = dynamic_cast<CNodeStatusWindow*>(OpenViewFrame(*wxDoc, "Node Status", true));
        if (!window || !window->GetPanel())
            return false;
        // The new sheet may still be on its way from the server: the reload runs after
        // the current event, and selects the tab once it is there.
        window->GetPanel()->Tabs().PostReloadAndSelect(tabName);
        return true;
    }
    return false;
}

bool CNodeStatusCallServices::HasDialingSimulator() const
{
    return lcr::GetDialingSimulator() != nullptr;
}

void CNodeStatusCallServices::RunDialingSimulator(CAdminDoc& doc, CKernelData& server, const std::string& callingNode)
{
    if (lcr::DialingSimulatorRun run = lcr::GetDialingSimulator())
        run(doc, server, callingNode);
    else
        CallCommandServices::RunDialingSimulator(doc, server, callingNode);
}
