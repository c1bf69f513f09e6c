// What the binding engine asks of the page it serves, beside the page's controls: the
// records and tables its bindings show, the unit a value is shown in, the enabling policy,
// the touched mask and the page's answers for the conversions a page fills itself. The
// property page base answers it (CItemPropertyPage); the engine knows no more of a page
// than this.
#pragma once

#include "sheet/Binding.h"
#include "ui/PageHelpers.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseData;
class CComboBox;
class CControlApplicability;

class CBindingHost {
public:
    // ---- what the bindings show
    // The records the bindings of a table show, one per selected item.
    virtual void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) = 0;
    // The server's cached table of that id (the layout records are read in).
    virtual CBaseData* GetCachedTable(int16_t tableId) const = 0;
    // The unit a binding is shown in now.
    virtual binding::UnitScale UnitOf(const binding::Binding& binding) const = 0;

    // ---- the controls' state
    // Enables a control through the page's applicability policy.
    virtual BOOL EnableControl(int32_t id, BOOL enable) = 0;
    virtual void SetApplicability(int32_t id, CControlApplicability* applicability) = 0;
    virtual bool IsLoading() const = 0;
    // Told after the bindings enabled their controls again on a user's change, so that
    // what the page itself rules out (a control the selection's hardware lacks) stays off.
    virtual void OnEnablesApplied() {}
    virtual uint32_t TouchedGroups() const = 0;
    // Marks groups touched and the page modified.
    virtual void Touch(uint32_t groups) = 0;

    // ---- the conversions the page fills
    virtual void FillKeyCombo(const binding::Binding& binding, CComboBox* combo, const std::string& key) = 0;
    virtual bool GetComboKey(const binding::Binding& binding, CComboBox* combo, std::string* key) = 0;

protected:
    ~CBindingHost() = default;
};
