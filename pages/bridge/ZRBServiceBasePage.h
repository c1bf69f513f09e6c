// CZRBServiceBasePage: the base of a bridge service's pages. A bridge service that holds
// calls cannot be reconfigured without ending its session, so the base locks a page's
// controls while a selected service has calls in progress (one rule, an applicability
// object every control of the page consults) and unlocks them on the node status that
// shows none; the pages that stay open to changes warn instead, through the sheet's apply
// warnings (SetServiceCallWarning), and the base asks the pending questions before the
// apply goes. A page reloads when another administrator changes a selected service's
// ZRBridgeService row.
#pragma once

#include "sheet/ControlApplicability.h"
#include "sheet/NodePropertyPage.h"

#include <span>
#include <string>
#include <vector>

class CMultiPropertySheet;

// Whether a node kind is a bridge service (of any of the three bridge models).
bool IsZRBServiceKind(uint64_t kind);
// Whether that node of the server has calls in progress (either of its call lists holds
// a call); a node without a status entry has none.
bool ServiceHasCalls(CKernelData* server, const std::string& number);
// Sets the sheet's warning slot to 1 when a selected bridge service has calls in
// progress, else to 0; nothing without a change.
void SetServiceCallWarning(CMultiPropertySheet* sheet, bool changed, int slot);

// The lock: the default rule, and no control enabled while a selected service has calls.
class CZRBServiceCallLock : public CDefaultControlApplicability {
public:
    BOOL EnableControl(CItemPropertyPage* page, CWnd* control, BOOL enable) override;
};

class CZRBServiceBasePage : public CNodePropertyPage {
public:
    // lockedByCalls: the page's controls follow the lock (every page but the audio page).
    CZRBServiceBasePage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings = {},
                        bool lockedByCalls = true);

    BOOL OnInitDialog() override;
    // The node page's load, then the page's own enabling rules.
    void LoadData() override;
    // The node page's handling (a reload on a changed ZRBridgeService row of a selected
    // service); a node status of a selected service applies the enabling rules again.
    void OnKernelUpdate(const DocHint& hint) override;
    // A pending "the session ends" (3) or "the multicast session restarts" (5) question;
    // No refuses the apply.
    BOOL ConfirmApply() override;

    // Some selected service has calls in progress (none without a server).
    bool AnySelectedServiceInCall();
    // The selected services' ZRBridgeService records.
    std::vector<uint8_t*> GetServiceRecords();

protected:
    // The page's enabling beyond its bindings', after a load and after a node status of
    // a selected service; every control goes through EnableControl, so the lock holds.
    virtual void UpdateEnabling() {}
    // Arms the apply warning (3: the session ends, asked before the apply; 7: the change
    // takes effect on the next call, told after it) when something changed.
    void SetServiceCallWarning(bool changed, int slot);
    // The update set's rows of the tables the page writes, to tell whether a write
    // changed anything.
    std::vector<uint8_t> SnapshotUpdates(std::initializer_list<int16_t> tables);

private:
    CZRBServiceCallLock m_lock;
    bool m_lockedByCalls;
};
