// The binding engine of a property page: from the page's table of bindings it loads the
// records each binding's table shows (one per selected item), merges their values (-3
// unset, -4 mixed, " N/A  " / "N/A"), shows them, hears the user's changes (touched bits,
// the page modified, the enabling rules), validates in table order (the number, its
// range, that it fits the field, its step; a text's length; an address), and writes back
// into copies of the records only what was touched and differs. Each binding is
// validated and written only while it has records and its control is enabled (a limit
// that is switched off writes its "none" value).
#pragma once

#include "kernel/tables/RecordFields.h"
#include "sheet/Binding.h"
#include "sheet/BindingHost.h"
#include "ui/PageHelpers.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CBaseData;
class CDataExchange;
class CFilterEdit;

class CBindingEngine {
public:
    // The page's controls and the page itself as the engine asks it (BindingHost.h).
    CBindingEngine(CDialog& dialog, CBindingHost& host, std::span<const binding::Binding> bindings);
    ~CBindingEngine();
    CBindingEngine(const CBindingEngine&) = delete;
    CBindingEngine& operator=(const CBindingEngine&) = delete;

    std::span<const binding::Binding> GetBindings() const { return m_bindings; }
    // Once the controls exist: digits-only numeric edits, text limits, combo entries.
    void Attach();
    // Reads, merges and shows every binding.
    void Load();
    // Enables each bound control: it has records and its rule holds (the policy of the
    // page decides how).
    void ApplyEnables();
    // A notification of a control: the binding that owns it is touched (and a switch acts
    // on its edit); the rules that depend on it are applied again. TRUE when a binding
    // owns the control.
    bool OnNotify(int32_t id, int32_t code);
    void Validate(CDataExchange* pDX);
    // Writes the bindings of table tableId from the control values into copy (a row of
    // changeTable); TRUE when the copy changed.
    bool WriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy);
    // The tables the writable bindings name, in order of first use.
    std::vector<int16_t> WrittenTables() const;
    // The tables every binding names (read-only ones too), in order of first use.
    std::vector<int16_t> BoundTables() const;
    // The controls a binding works on: its control, spin, switch, radios, confirmation
    // and label.
    static std::vector<int32_t> ControlsOf(const binding::Binding& binding);

    // The binding that owns a control; null when none.
    const binding::Binding* Find(int32_t control) const;
    // The merged value a binding showed at its last load (MERGE_UNSET without records).
    int32_t MergedInt(const binding::Binding& binding) const;
    const std::string& MergedText(const binding::Binding& binding) const;
    bool HasRecords(const binding::Binding& binding) const;
    // Whether the binding's control is enabled by its switch or rule (not by the policy).
    bool IsSwitchedOn(const binding::Binding& binding) const;

    // A field of a row read as a number (flags 0/1, times unsigned) or as a text, in the
    // table's layout; false when the table has no such field of the declared type.
    static bool ReadInt(const CBaseData& table, const uint8_t* row, const AnyField& field, int64_t& out);
    static bool ReadText(const CBaseData& table, const uint8_t* row, const AnyField& field, std::string& out);
    static bool WriteInt(const CBaseData& table, uint8_t* row, const AnyField& field, int64_t value);
    static bool WriteText(const CBaseData& table, uint8_t* row, const AnyField& field, const std::string& value);

private:
    struct State {
        bool loaded = false; // some record was merged
        int64_t merged = MERGE_UNSET;
        std::string text;
    };
    size_t IndexOf(const binding::Binding& binding) const { return size_t(&binding - m_bindings.data()); }
    void Show(const binding::Binding& b, const State& s);
    void ShowNumber(const binding::Binding& b, int64_t merged);
    // A field of a row as the binding reads it (unsigned fields zero-extended).
    static bool ReadValue(const binding::Binding& b, const FieldSlot& slot, const uint8_t* row, int64_t& out);
    void ValidatePassword(const binding::Binding& b, CDataExchange* pDX);
    bool Switch(const binding::Binding& b) const;
    void OnSwitchClicked(const binding::Binding& b, int32_t id);
    // The value the control holds now, in the stored unit; false when it holds none.
    bool ControlValue(const binding::Binding& b, int64_t& stored) const;
    bool ControlText(const binding::Binding& b, std::string& text) const;
    void ValidateNumber(const binding::Binding& b, CDataExchange* pDX);

    CDialog& m_dialog;
    CBindingHost& m_host;
    std::span<const binding::Binding> m_bindings;
    std::vector<State> m_state;
    std::vector<std::unique_ptr<CFilterEdit>> m_filters;
};
