/*
 * Runs the page that sets a bridge service's switching mode, video format, sizes, bandwidth and
 * layout. OnLoad merges the selected rows and fills the combos, whose item data carries the codes;
 * the handlers refill the lists that depend on what was changed, and OnOK reads the codes back
 * into change records. The lists depend on the mode and on a format combo, so m_layoutMode and the
 * format are set before the sizes and bandwidth are filled. The merge markers pass through the
 * same combos, and OnOK keeps them out of the records.
 */
#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/BaseData.h"
#include "pages/bridge/MixingLists.h"
#include "pages/bridge/ZRBServiceBasePage.h"
#include "pages/bridge/ZRBServiceModes.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "sheet/DocumentSheets.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/ListControls.h"
#include "ui/StaticLink.h"

#include <strings.h>

namespace {

using Ids = ZRBridgeSessionPageIds;
using Z = tables::ZRBridgeService;
using L = tables::LayoutTransitions;

// Touched bits.
constexpr uint32_t T_MODE = 0x1, T_DATA_SIZE = 0x2, T_DATA_FORMAT = 0x4, T_LAYOUT = 0x8;
constexpr size_t kLayoutTextChars = 64;

// Unset means no record was merged, mixed that the records differ. Neither is a field value, so
// put in OnOK skips both.
bool IsMarker(int64_t v)
{
    return v == MERGE_UNSET || v == MERGE_MIXED;
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// "Mixing Parameters": how the bridge switches video between the parties (voice-activated
// switching or a layout), the video format, sizes and bandwidth, and the second channel.
// The format, sizes and bandwidth are written by value whenever the page applies, so a
// stored value the lists do not offer is replaced by the entry shown for it.
class CZRBridgeSessionPage : public CZRBServiceBasePage {
public:
    static const PageClass kClass;
    CZRBridgeSessionPage() : CZRBServiceBasePage(Ids::IDD, Ids::kHelpId) {}
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override
    {
        m_link.SubclassDlgItem(Ids::IDC_ANNEXES_LINK, this);
        return CZRBServiceBasePage::OnInitDialog();
    }

    void LoadData() override
    {
        CZRBServiceBasePage::LoadData();
        // A new service always gets its switching mode written.
        if (m_pSheet && m_pSheet->IsWizardSheet())
            Touch(T_MODE);
    }

    // The base gets no binding list from this page, so the fields are written here, record by
    // record. A change copy is made or found for each service, and only fields whose value differs
    // are set in it.
    void OnOK() override
    {
        if (!m_pSheet)
            return;
        CBaseData* layouts = GetCachedTable(L::kId);
        for (const uint8_t* record : GetServiceRecords()) {
            CBaseData* change = GetChangeTable(&m_pSheet->GetUpdates(), Z::kId);
            uint8_t created = 0;
            uint8_t* copy = change ? GetChangeRecord(change, record, &created) : nullptr;
            if (!copy)
                continue;
            bool changed = false;
            // Skips a marker, an unreadable field and an equal value. A mixed combo yields -3, so
            // each selected service keeps its own value.
            auto put = [&](const AnyField& field, int64_t value) {
                int64_t old = 0;
                if (!IsMarker(value) && CBindingEngine::ReadInt(*change, copy, field, old) && old != value &&
                    CBindingEngine::WriteInt(*change, copy, field, value))
                    changed = true;
            };
            // This comparison is case-sensitive, unlike the lookup of layouts, so a schema that
            // differs only in case is rewritten.
            auto putText = [&](const AnyField& field, const std::string& value) {
                std::string old;
                if (CBindingEngine::ReadText(*change, copy, field, old) && old != value &&
                    CBindingEngine::WriteText(*change, copy, field, value))
                    changed = true;
            };
            if (m_nModifiedGroups & T_DATA_FORMAT)
                put(Z::VideoDataFormat, Selected(Ids::IDC_DATA_FORMAT));
            if (m_nModifiedGroups & T_DATA_SIZE)
                put(Z::VideoDataSize, Selected(Ids::IDC_DATA_SIZE));
            // In layout mode the chosen name is turned into its row's Progression, which is the
            // text the services store. A name without a row leaves the schema as it is.
            if (m_nModifiedGroups & T_LAYOUT) {
                if (!m_layoutMode)
                    putText(Z::LayoutSchema, kVoiceActivatedSchema);
                else if (const uint8_t* row = FindLayoutRow(layouts, m_layoutText))
                    putText(Z::LayoutSchema, RecordField(layouts, L::Progression).Get(row));
            }
            if (m_nModifiedGroups & T_MODE) {
                if (m_layoutMode) {
                    // A layout clears the camera control and the H.263 annexes; UpdateEnabling
                    // likewise opens the annexes link only in voice-activated mode.
                    put(Z::FECCEnabled, 0);
                    put(Z::H263AnnexMask, 0);
                    put(Z::AnnexWInterlaceType, 0);
                } else {
                    putText(Z::LayoutSchema, kVoiceActivatedSchema);
                }
            }
            // These four have no touched bit, so a substitute picked by FillEntries is written
            // too: a stored bandwidth the list lacks may show as 320 and is then saved as 320.
            put(Z::VideoFormatIn, Selected(Ids::IDC_FORMAT));
            put(Z::VideoSizeIn, Selected(Ids::IDC_SIZE_IN));
            put(Z::VideoSizeOut, Selected(Ids::IDC_SIZE_OUT));
            put(Z::VideoBW, Selected(Ids::IDC_BANDWIDTH));
            // Only a copy made in this pass is dropped; one that was there before may hold other
            // edits.
            if (created && !changed)
                DropChangeRecord(change, copy);
        }
    }

protected:
    void OnLoad() override
    {
        const std::vector<uint8_t*> records = GetServiceRecords();
        CKernelData* server = GetKernelData(0);
        const CBaseData* table = server ? server->GetTable(Z::kId) : nullptr;
        const ZRBServiceModes modes = MergeServiceModes(server, records);
        int32_t format = MERGE_UNSET, sizeIn = MERGE_UNSET, sizeOut = MERGE_UNSET, bandwidth = MERGE_UNSET;
        int32_t dataFormat = MERGE_UNSET, dataSize = MERGE_UNSET;
        for (const uint8_t* record : table ? records : std::vector<uint8_t*>{}) {
            MergeIntValue(&format, int32_t(RecordField(table, Z::VideoFormatIn).Get(record)));
            MergeIntValue(&sizeIn, int32_t(RecordField(table, Z::VideoSizeIn).Get(record)));
            MergeIntValue(&sizeOut, int32_t(RecordField(table, Z::VideoSizeOut).Get(record)));
            MergeIntValue(&bandwidth, int32_t(RecordField(table, Z::VideoBW).Get(record)));
            MergeIntValue(&dataFormat, int32_t(RecordField(table, Z::VideoDataFormat).Get(record)));
            MergeIntValue(&dataSize, int32_t(RecordField(table, Z::VideoDataSize).Get(record)));
        }
        m_hasRecords = !records.empty();
        // Set before the lists are filled, since MixingEntries is given the mode.
        m_layoutMode = modes.layoutMode;
        m_layoutText = modes.layoutSchema;
        m_bandwidth = bandwidth;

        // Order matters: the sizes and bandwidth are listed for the format selected at that
        // moment, and the data sizes for the data format.
        Fill(Ids::IDC_FORMAT, MixingList::Format, format);
        FillSizes(sizeIn, sizeOut);
        Fill(Ids::IDC_DATA_FORMAT, MixingList::DataFormat, dataFormat);
        Fill(Ids::IDC_DATA_SIZE, MixingList::DataSize, dataSize);
        FillLayouts(modes.layoutSchema);
        FillBandwidth(m_bandwidth);
    }

    // The switching mode shown, and what it allows; the lock holds everything while a
    // selected service has calls.
    void UpdateEnabling() override
    {
        CheckRadioButton(Ids::IDC_VOICE_ACTIVATED, Ids::IDC_LAYOUT_MODE,
                         m_layoutMode ? Ids::IDC_LAYOUT_MODE : Ids::IDC_VOICE_ACTIVATED);
        EnableAll(m_hasRecords);
        EnableControl(Ids::IDC_SIZE_OUT, m_hasRecords && m_layoutMode);
        EnableControl(Ids::IDC_LAYOUT, m_hasRecords && m_layoutMode);
        const bool wizard = m_pSheet && m_pSheet->IsWizardSheet();
        // The link is switched directly, so the in-call and read-only conditions are spelled out
        // for it.
        m_link.EnableWindow(m_hasRecords && !m_layoutMode && !wizard && !AnySelectedServiceInCall() && IsEditable());
    }

    BOOL OnPageNotify(int32_t id, int32_t code) override
    {
        if (IsLoading())
            return FALSE;
        if (code == BN_CLICKED && (id == Ids::IDC_VOICE_ACTIVATED || id == Ids::IDC_LAYOUT_MODE)) {
            const bool layout = id == Ids::IDC_LAYOUT_MODE;
            // A click on the mode already shown must not reset the sizes, which SwitchMode does.
            if (GetCheckedRadioButton(Ids::IDC_VOICE_ACTIVATED, Ids::IDC_LAYOUT_MODE) == id && layout != m_layoutMode)
                SwitchMode(layout);
            return TRUE;
        }
        if (code == BN_CLICKED && id == Ids::IDC_DEFAULTS) {
            Defaults();
            return TRUE;
        }
        if (code == STN_CLICKED && id == Ids::IDC_ANNEXES_LINK) {
            OpenAnnexes();
            return TRUE;
        }
        if (code != CBN_SELCHANGE)
            return FALSE;
        if (auto* combo = GetDlgItemAs<CComboBox>(id))
            RemoveNAComboItem(combo);
        switch (id) {
        case Ids::IDC_FORMAT:
            // The current sizes are passed back in, so they stay selected where the new format
            // offers them.
            FillSizes(Selected(Ids::IDC_SIZE_IN), Selected(Ids::IDC_SIZE_OUT));
            // The value comes from m_bandwidth, not from the combo: if 384 was chosen and a format
            // without it shows 320, returning to a format with 384 shows 384 again.
            FillBandwidth(m_bandwidth);
            Touch(T_DATA_SIZE | T_DATA_FORMAT);
            return TRUE;
        case Ids::IDC_SIZE_IN:
        case Ids::IDC_SIZE_OUT: SetModified(TRUE); return TRUE;
        case Ids::IDC_BANDWIDTH:
            m_bandwidth = int32_t(Selected(Ids::IDC_BANDWIDTH));
            SetModified(TRUE);
            return TRUE;
        case Ids::IDC_LAYOUT:
            if (auto* combo = GetDlgItemAs<CComboBox>(id); combo && combo->GetCurSel() >= 0)
                m_layoutText = combo->GetItemText(combo->GetCurSel());
            Touch(T_LAYOUT);
            return TRUE;
        case Ids::IDC_DATA_FORMAT:
            // The size list follows the data format, so it is rebuilt, and the choice goes back to
            // CIF.
            Fill(Ids::IDC_DATA_SIZE, MixingList::DataSize, MIXING_CIF);
            Touch(T_DATA_FORMAT);
            return TRUE;
        case Ids::IDC_DATA_SIZE: Touch(T_DATA_SIZE); return TRUE;
        default: return FALSE;
        }
    }

private:
    // The item data of a combo's selection; -3 for none or "N/A".
    int64_t Selected(int32_t id)
    {
        auto* combo = GetDlgItemAs<CComboBox>(id);
        const int64_t data = combo && combo->GetCurSel() >= 0 ? GetComboItemData(combo) : MERGE_UNSET;
        // Both markers become one value. Handed back to Fill it matches no entry, so a refilled
        // combo shows N/A again.
        return IsMarker(data) ? MERGE_UNSET : data;
    }
    int32_t FormatOf(int32_t combo) { return int32_t(Selected(combo)); }

    // Empties a combo and fills it with the list's entries; selects the entry of value,
    // else "N/A" for a merge marker, else the 320 entry when the list has one, else its
    // last entry.
    void Fill(int32_t id, MixingList list, int64_t value)
    {
        auto* combo = GetDlgItemAs<CComboBox>(id);
        if (!combo)
            return;
        const int32_t format =
            list == MixingList::DataSize ? FormatOf(Ids::IDC_DATA_FORMAT) : FormatOf(Ids::IDC_FORMAT);
        FillEntries(combo, MixingEntries(list, format, m_layoutMode), value);
    }
    void FillEntries(CComboBox* combo, const std::vector<MixingEntry>& entries, int64_t value)
    {
        combo->ResetContent();
        int32_t chosen = -1, fallback = -1;
        for (const MixingEntry& e : entries) {
            const int32_t at = combo->AddString(e.text);
            // The code is widened as signed first, so a negative code keeps its value when read
            // back.
            combo->SetItemData(at, uint64_t(int64_t(e.code)));
            if (e.code == value)
                chosen = at;
            if (e.code == kMixingDefaultBandwidth)
                fallback = at;
        }
        // An entry whose code equals the marker would win, so N/A is added only when nothing
        // matched. Its item data is MERGE_MIXED for either marker.
        if (chosen < 0 && IsMarker(value)) {
            chosen = combo->AddString(MERGE_TEXT_MIXED);
            combo->SetItemData(chosen, uint64_t(int64_t(MERGE_MIXED)));
        }
        // An empty list has a count of 0, so -1 goes to SetCurSel, which clears the selection.
        if (chosen < 0)
            chosen = fallback >= 0 ? fallback : combo->GetCount() - 1;
        combo->SetCurSel(chosen);
    }
    void FillSizes(int64_t sizeIn, int64_t sizeOut)
    {
        Fill(Ids::IDC_SIZE_IN, MixingList::SizeIn, sizeIn);
        Fill(Ids::IDC_SIZE_OUT, MixingList::SizeOut, sizeOut);
    }
    void FillBandwidth(int64_t bandwidth) { Fill(Ids::IDC_BANDWIDTH, MixingList::Bandwidth, bandwidth); }

    // The layouts are the rows of LayoutTransitions after its first; the one shown is the
    // last whose progression is the services' schema.
    void FillLayouts(const std::string& schema)
    {
        auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_LAYOUT);
        const CBaseData* layouts = GetCachedTable(L::kId);
        if (!combo)
            return;
        std::vector<MixingEntry> entries;
        int32_t index = MERGE_UNSET;
        // Codes start at 0 for row 1, so row 3 has code 2. Progressions are compared without
        // regard to case; with no match index stays unset and the combo shows N/A.
        for (uint32_t r = 1; layouts && r < layouts->GetRowCount(); ++r) {
            const uint8_t* row = layouts->GetRow(r);
            std::string text = RecordField(layouts, L::InternationalDisplayString).Get(row);
            text.resize(std::min(text.size(), kLayoutTextChars));
            entries.push_back({int32_t(r - 1), text});
            if (SameNoCase(RecordField(layouts, L::Progression).Get(row), schema))
                index = int32_t(r - 1);
        }
        FillEntries(combo, entries, index);
    }
    // Returns nullptr for a null table or an unknown name; OnOK tests for it before reading the
    // row.
    static const uint8_t* FindLayoutRow(const CBaseData* layouts, const std::string& text)
    {
        for (uint32_t r = 0; layouts && r < layouts->GetRowCount(); ++r)
            if (SameNoCase(RecordField(layouts, L::InternationalDisplayString).Get(layouts->GetRow(r)), text))
                return layouts->GetRow(r);
        return nullptr;
    }

    void SwitchMode(bool layout)
    {
        // The mode is set first because both UpdateEnabling and the list filling go by it.
        m_layoutMode = layout;
        UpdateEnabling();
        const int32_t size = layout ? MIXING_QCIF : MIXING_CIF;
        // The format keeps its selection if the other mode lists it, and is settled before the
        // sizes are listed for it.
        Fill(Ids::IDC_FORMAT, MixingList::Format, Selected(Ids::IDC_FORMAT));
        FillSizes(size, size);
        FillBandwidth(m_bandwidth);
        uint32_t touched = T_MODE;
        // Layout mode stores a layout: without one chosen the first is proposed, so that
        // what is written is the mode the page shows.
        if (auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_LAYOUT);
            layout && combo && IsMarker(Selected(Ids::IDC_LAYOUT))) {
            // Code 0 is the first layout FillLayouts added. If there are no layouts, nothing is
            // found and only T_MODE is touched.
            const int32_t first = combo->FindItemData(0);
            if (first >= 0) {
                combo->SetCurSel(first);
                RemoveNAComboItem(combo);
                // Read after the N/A entry is removed, with the index asked for again because the
                // removal may shift it.
                m_layoutText = combo->GetItemText(combo->GetCurSel());
                touched |= T_LAYOUT;
            }
        }
        Touch(touched);
    }

    void Defaults()
    {
        // The switching mode and the layout stay. The format is set first because the size and
        // bandwidth lists follow it.
        Fill(Ids::IDC_FORMAT, MixingList::Format, MIXING_H263);
        FillSizes(MIXING_CIF, MIXING_CIF);
        // The remembered bandwidth changes too, or the next format change would bring back the old
        // one.
        m_bandwidth = kMixingDefaultBandwidth;
        FillBandwidth(m_bandwidth);
        UpdateEnabling();
        Fill(Ids::IDC_DATA_FORMAT, MixingList::DataFormat, MIXING_H263);
        Fill(Ids::IDC_DATA_SIZE, MixingList::DataSize, MIXING_CIF);
        Touch(T_DATA_SIZE | T_DATA_FORMAT);
    }

    void OpenAnnexes()
    {
        CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
        // Pending changes are applied first; if that does not succeed, the annexes are not opened
        // over unsaved edits.
        if (!doc || !CDocumentSheets(*doc).QueryApplyPendingChanges())
            return;
        SelectionInfo selection = m_pSheet->GetSelection();
        CDocumentSheets(*doc).ShowProperties(&selection, true, m_pSheet->GetCategory(),
                                             FindPageClass("CZRBH263Annexes"), true);
    }

    CStaticLink m_link;
    bool m_hasRecords = false;
    bool m_layoutMode = false;
    int32_t m_bandwidth = MERGE_UNSET;
    std::string m_layoutText; // the services' schema as loaded; then the chosen layout's text
};

const PageClass CZRBridgeSessionPage::kClass = MakePageClass<CZRBridgeSessionPage>("CZRBridgeSessionPage");
const PageRegistration registered(CZRBridgeSessionPage::kClass);

} // namespace
