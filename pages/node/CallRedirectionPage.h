// The call forwarding pages: the base that lists the destinations a node may forward to
// and checks a typed one, and the Call Forwarding page of endpoints, devices and short
// dials (unconditional, busy and no-answer destinations, the ring time).
#pragma once

#include "sheet/NodePropertyPage.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

class CBaseCallRedirectionPage : public CNodeBasePropertyPage {
public:
    CBaseCallRedirectionPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings = {});

    void LoadData() override;
    // Destinations come and go with any node of the server: every applied change of
    // NodeBase reloads the page.
    void OnKernelUpdate(const DocHint& hint) override;

    // Adds every destination ("number - name") to each combo.
    void FillForwardCombos(std::span<CComboBox* const> combos);
    // The destinations in the order a sorted combo holds them, found once per load: the
    // dialable nodes other than the selected ones.
    const std::vector<std::string>& GetForwardDestinations();
    // A typed destination for a box in that state: unchecked, "*", "N/A" and a listed entry
    // pass; anything else must be dialable and not a selected node. A refusal is shown.
    BOOL ValidateForwardNumber(const std::string& text, CComboBox* combo, int32_t checkState);

    // A destination combo: "*" first, then the destinations, the stored number selected
    // (typed in when it is no listed node; "N/A" added when the nodes differ). The number
    // before " - " is what is stored.
    void FillKeyCombo(const binding::Binding& binding, CComboBox* combo, const std::string& key) override;
    bool GetComboKey(const binding::Binding& binding, CComboBox* combo, std::string* key) override;

protected:
    // A selected node is the destination, as typed or once normalised.
    bool IsSelectedNumber(const std::string& number);

private:
    std::optional<std::vector<std::string>> m_destinations;
};

// The path an unconditional forward would loop through: the selected nodes separated by
// ";", the chain from the last of them (at most three steps shown before "..."), its last
// node, and the node it returns to: "100->200->300->100".
std::string BuildForwardLoopPath(std::vector<std::string> path, size_t selected);

class CCallRedirectionPage : public CBaseCallRedirectionPage {
public:
    CCallRedirectionPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_RING_TIME = 0x01, T_NO_ANSWER = 0x02, T_UNCONDITIONAL = 0x04, T_BUSY = 0x08 };

    // The unconditional destination: besides the common checks, no chain of unconditional
    // forwards from it may lead back to a selected node (refused with the path).
    BOOL ValidateUnconditionalForward(const std::string& number, int32_t checkState);
    // Shows the busy and no-answer rows unless a short dial is selected, and enables the
    // rows by the unconditional box (count -1: the sheet's item count).
    void UpdateControlStates(bool shortDial, int32_t count);

    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void FillControls(const std::vector<uint8_t*>& records) override;
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    // The check of one destination (its touched bit) when it is touched; false once the
    // exchange failed.
    bool CheckForward(CDataExchange* pDX, uint32_t bit);
    bool m_shortDial = false;
};

// A hunting group's forward on no answer: the one rule, merged over the selected groups.
class CGroupCallRedirectionPage : public CBaseCallRedirectionPage {
public:
    CGroupCallRedirectionPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    static constexpr uint32_t T_RULE = 0x01;

protected:
    void FillControls(const std::vector<uint8_t*>& records) override;
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    void UpdateControlStates();
    size_t m_loaded = 0;
};
