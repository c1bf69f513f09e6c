// What the two call dialogs share: the choice of showing the new call's parties on a
// named tab of the Node Status window (the radio buttons and the tab combo), its
// settings kept in the workspace's value map, the question whether parties that cannot
// be watched should be called all the same, and the putting of the parties on the tab.
#pragma once

#include "ui/WinDefs.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class CWorkspaceValues;
class CComboBox;
class CKernelData;

class CP2PCall2NSV {
public:
    // The node types whose status can be watched in the Node Status window.
    static constexpr uint64_t kWatchableTypes = (uint64_t(0x1A9D4D) << 32) | 0xE901BFC5;

    explicit CP2PCall2NSV(CKernelData* server) : m_pServer(server) {}
    virtual ~CP2PCall2NSV() = default;

    // Prefix + "Show NS" (0 or 1) in the workspace's value map; nothing without one.
    virtual void SaveSettings();
    virtual void LoadSettings();
    virtual std::string GetSettingsKeyPrefix() const = 0;

    // The workspace whose value map keeps the settings (null: none kept).
    void SetWorkspace(CWorkspaceValues* workspace) { m_pWorkspace = workspace; }
    CWorkspaceValues* GetWorkspace() const { return m_pWorkspace; }

    // The administrator's tab names, from the last row to the first.
    void FillTabCombo();
    // Resolves both parties to the nodes that would take the call; a party whose node
    // cannot be watched gets an empty node. When one cannot, asks string 1578 whether
    // to call all the same.
    BOOL CheckPartiesCanBeWatched(const std::string& party1, const std::string& party2, std::string& node1,
                                  std::string& node2);
    // Puts the nodes on the tab named in the dialog; FALSE for an empty name or when the
    // tab could not be added.
    BOOL ShowInNodeStatus(const std::string& node1, const std::string& node2);

    const std::string& GetTabName() const { return m_strTabName; }
    int32_t GetShowInNodeStatus() const { return m_nShowInNSV; }
    CKernelData* GetServer() const { return m_pServer; }

protected:
    CComboBox* m_pTabCombo = nullptr;
    std::string m_strTabName;
    CKernelData* m_pServer;
    int32_t m_nShowInNSV = 0;
    CWorkspaceValues* m_pWorkspace = nullptr;

private:
    bool CanBeWatched(const std::string& party, std::string& node);
};

// Replaces each "%s" of a text with the next argument, as the text's printf form meant,
// without ever taking outside text as a format.
std::string FormatPercentS(const std::string& text, std::initializer_list<std::string> args);

// The current local time as "%c" writes it: the name of a new call and of a new tab.
std::string CurrentCallName();
