// What the ALG proxy server's pages share: the proxy's GKRelay record, the question
// whether it may restart (apply warning 4) asked as the apply is confirmed, controls held
// read-only by a page's own rules, and the switch of the Server Settings page, which
// turns the other pages off and on while the sheet is open.
#pragma once

#include "sheet/NodePropertyPage.h"

#include <set>

class CQJPropertyPage : public CNodePropertyPage {
public:
    using CNodePropertyPage::CNodePropertyPage;

    // A pending restart warning decides; otherwise the apply goes on.
    BOOL ConfirmApply() override;
    // The proxy operation switched on or off: every control follows, within the page's rules.
    void EnableAll(BOOL on) override;
    using CNodePropertyPage::EnableControl;
    BOOL EnableControl(CWnd* control, BOOL enable) override;

protected:
    void LoadData() override;
    // One node selected, and it is the template (its Description "Template").
    bool IsSingleTemplate() const;
    // The proxy will restart: the warning is shown once as the apply is confirmed.
    void ArmRestartWarning();
    // Whether a field of the change-set copy differs from the proxy's cached record.
    bool Changed(const CBaseData& changeTable, const uint8_t* copy, const AnyField& field) const;
    // Arms the warning when a field the page's bindings write was changed in the copy;
    // a page that asks nothing for the template passes skipTemplate.
    bool ArmOnChange(int16_t tableId, const CBaseData& changeTable, const uint8_t* copy, bool skipTemplate);
    // Controls the page's own rules keep read-only (rebuilt as the page loads).
    std::set<int32_t> m_locked;
    bool m_switchedOff = false;
};
