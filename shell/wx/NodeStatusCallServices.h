// What the call commands open in the running console: the document's Node Status window
// on the tab they just filled, the main frame's workspace that keeps the call dialogs'
// choices, and the dialing simulator the routing pages installed.
#pragma once

#include "shell/commands/CallCommands.h"

#include <functional>
#include <vector>

class CWxAdminDocument;

class CNodeStatusCallServices : public CallCommandServices {
public:
    using Documents = std::function<std::vector<CWxAdminDocument*>()>;
    using Workspace = std::function<CAdminWorkspaceManager*()>;
    CNodeStatusCallServices(Documents documents, Workspace workspace)
        : m_documents(std::move(documents)), m_workspace(std::move(workspace))
    {
    }

    CAdminWorkspaceManager* GetWorkspaceManager() override { return m_workspace ? m_workspace() : nullptr; }
    bool ShowNodeStatusTab(CAdminDoc& doc, const std::string& tabName) override;
    bool HasDialingSimulator() const override;
    void RunDialingSimulator(CAdminDoc& doc, CKernelData& server, const std::string& callingNode) override;

private:
    Documents m_documents;
    Workspace m_workspace;
};
