/*
 * Runs the property page for a bridge service's advanced options. Most controls are tied to fields
 * by the binding table; the intra request interval goes its own way, merged in OnLoad, checked in
 * OnValidate and stored in OnWriteRecord. T_INTRA joins these steps: OnPageNotify and Defaults set
 * it, and without it the interval is neither checked nor written. OnLoad also sets m_hasRecords,
 * which UpdateEnabling needs before it can enable anything.
 */
#include "kernel/data/KernelData.h"
#include "pages/bridge/ZRBServiceBasePage.h"
#include "pages/bridge/ZRBServiceModes.h"
#include "res/StringTable.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"

#include <cstdlib>

namespace {

using Ids = ZRBridgeAdvancedPageIds;
using Z = tables::ZRBridgeService;
using N = tables::NodeBase;

// Touched bits.
constexpr uint32_t T_DELAY = 0x1, T_INTRA = 0x4, T_FECC = 0x8, T_SILENCE = 0x10, T_LOW_BW = 0x20, T_TRANSCODE = 0x40,
                   T_OSD = 0x80, T_HIGHLIGHT = 0x100;

// The intra request interval (4441, 4442) is the page's own: its box and its number are
// written apart.
const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_SWITCH_DELAY, Z::SwitchDelay).Spin(Ids::IDC_SWITCH_DELAY_SPIN).Range(1, 10).Touched(T_DELAY),
    binding::Check(Ids::IDC_FECC, Z::FECCEnabled).Touched(T_FECC),
    binding::Check(Ids::IDC_SILENCE_SUPPRESSION, Z::EnableSilenceSuppression).Touched(T_SILENCE),
    binding::Radio(Ids::IDC_LOW_BW_NOTHING, Ids::IDC_LOW_BW_SYMMETRIC, Z::LowBWRule).Touched(T_LOW_BW),
    binding::Check(Ids::IDC_TRANSCODE_TO_ALL, Z::TranscodeToAll).Touched(T_TRANSCODE),
    binding::Check(Ids::IDC_ON_SCREEN_DISPLAY, Z::OnScreenDisplay).Touched(T_OSD),
    binding::Check(Ids::IDC_SPEAKER_HIGHLIGHT, Z::DominantSpeakerHighlight).Touched(T_HIGHLIGHT),
    binding::Int(Ids::IDC_SERVICE_INDEX, Z::ImageNumber).ReadOnly(),
};

// The controls that act only on a layout (continuous presence).
constexpr int32_t kLayoutOnly[] = {Ids::IDC_LOW_BW_NOTHING,        Ids::IDC_LOW_BW_REJECT,    Ids::IDC_LOW_BW_AUDIO,
                                   Ids::IDC_LOW_BW_SPEED_MATCHING, Ids::IDC_LOW_BW_SYMMETRIC, Ids::IDC_TRANSCODE_TO_ALL,
                                   Ids::IDC_ON_SCREEN_DISPLAY,     Ids::IDC_SPEAKER_HIGHLIGHT};
constexpr int32_t kIntraMax = 300;
// The interval a switched-on intra request proposes.
constexpr const char* kProposedInterval = "30";
// The NodeTypeMask high word of a bridge service: its template holds the defaults.
constexpr uint32_t kServiceTypeHigh = 0x8000;

// "Advanced": switching delay, intra requests, far-end camera control, silence
// suppression, on-screen display, speaker highlight and the policy for low-bandwidth calls
// in a layout. Locked while a selected service has calls.
class CZRBridgeAdvancedPage : public CZRBServiceBasePage {
public:
    static const PageClass kClass;
    CZRBridgeAdvancedPage() : CZRBServiceBasePage(Ids::IDD, Ids::kHelpId, kBindings) {}
    const PageClass* GetPageClass() const override { return &kClass; }

    void LoadData() override
    {
        // The assignment below replaces the whole mask, so it has to follow the base load; a
        // wizard page starts with the camera-control bit alone.
        CZRBServiceBasePage::LoadData();
        // A new service always gets its camera control written.
        if (m_pSheet && m_pSheet->IsWizardSheet())
            m_nModifiedGroups = T_FECC;
    }

protected:
    void OnLoad() override
    {
        const std::vector<uint8_t*> records = GetServiceRecords();
        const CBaseData* table = GetCachedTable(Z::kId);
        // Two merges run over the same field, one for the number and one for the box. Services
        // with 30 and 60 give a mixed interval but asking stays 1, so the box is checked; 0 and 30
        // leave both mixed.
        int32_t interval = MERGE_UNSET, asking = MERGE_UNSET;
        for (const uint8_t* record : table ? records : std::vector<uint8_t*>{}) {
            const int32_t v = int32_t(RecordField(table, Z::IntraRequestInterval).Get(record));
            MergeIntValue(&interval, v);
            MergeIntValue(&asking, v > 0 ? 1 : 0);
        }
        m_hasRecords = table && !records.empty();
        ShowInt(GetDlgItem(Ids::IDC_INTRA_INTERVAL), interval);
        ShowCheck(GetDlgItemAs<CButton>(Ids::IDC_ASK_INTRA), asking);
    }

    void UpdateEnabling() override
    {
        // The mode comes from the stored rows, not from a control. The m_hasRecords test below is
        // needed because an empty selection also reports layout mode.
        const bool layout = MergeServiceModes(GetKernelData(0), GetServiceRecords()).layoutMode;
        for (int32_t id : kLayoutOnly)
            EnableControl(id, m_hasRecords && layout);
        EnableControl(Ids::IDC_ASK_INTRA, m_hasRecords);
        EnableControl(Ids::IDC_DEFAULTS, m_hasRecords);
        auto* ask = GetDlgItemAs<CButton>(Ids::IDC_ASK_INTRA);
        // Only a full check opens the edit; the undecided state of a mixed selection keeps it
        // closed.
        EnableControl(Ids::IDC_INTRA_INTERVAL, m_hasRecords && ask && ask->GetCheck() == BST_CHECKED);
    }

    BOOL OnPageNotify(int32_t id, int32_t code) override
    {
        if (IsLoading())
            return FALSE;
        if (id == Ids::IDC_ASK_INTRA && code == BN_CLICKED) {
            const bool on = GetCheck(GetDlgItemAs<CButton>(Ids::IDC_ASK_INTRA)) == BST_CHECKED;
            EnableControl(Ids::IDC_INTRA_INTERVAL, on);
            // Clearing the box writes 0, which the next load merges as not asking; checking it
            // proposes 30 in place of whatever the edit held.
            SetDlgItemText(Ids::IDC_INTRA_INTERVAL, on ? kProposedInterval : "0");
            Touch(T_INTRA);
            return TRUE;
        }
        if (id == Ids::IDC_INTRA_INTERVAL && code == EN_CHANGE) {
            Touch(T_INTRA);
            return TRUE;
        }
        if (id == Ids::IDC_DEFAULTS && code == BN_CLICKED) {
            Defaults();
            return TRUE;
        }
        return FALSE;
    }

    void OnValidate(CDataExchange* pDX) override
    {
        // An untouched interval is not checked here, so a mixed selection, which has no single
        // number, does not fail.
        if (!(m_nModifiedGroups & T_INTRA) || !m_hasRecords)
            return;
        int64_t interval = 0;
        // Both ends are allowed: 0 and 300 pass, while 301, -1, an empty edit and 30s fail.
        if (!Interval(&interval) || interval < 0 || interval > kIntraMax)
            pDX->FailOn(Ids::IDC_INTRA_INTERVAL, FormatResString(IDS_VALUE_BETWEEN, {"0", std::to_string(kIntraMax)}));
    }

    // Returns true only when the copy was changed. The tests run left to right, so interval is
    // parsed before it is compared and old is read before it is used; an equal value writes
    // nothing.
    bool OnWriteRecord(int16_t tableId, CBaseData& change, uint8_t* copy) override
    {
        int64_t interval = 0, old = 0;
        if (tableId != Z::kId || !(m_nModifiedGroups & T_INTRA) || !Interval(&interval) ||
            !CBindingEngine::ReadInt(change, copy, Z::IntraRequestInterval, old) || old == interval)
            return false;
        return CBindingEngine::WriteInt(change, copy, Z::IntraRequestInterval, interval);
    }

private:
    // The number typed in the interval's edit; false when it holds none.
    bool Interval(int64_t* value) const
    {
        const std::string text = GetDlgItemText(Ids::IDC_INTRA_INTERVAL);
        char* end = nullptr;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        // The whole text must be a number: 30s stops at the s and is refused. An empty string
        // leaves end at the terminator, just as a good number does, so it needs its own test. A
        // number too large for long long comes back clamped, which OnValidate still finds out of
        // range.
        if (text.empty() || !end || *end != '\0')
            return false;
        *value = v;
        return true;
    }

    // The service template's values; the low-bandwidth choice stays.
    void Defaults()
    {
        SetModified(TRUE);
        CKernelData* server = GetKernelData(0);
        // The defaults are found in two steps: the template node gives its Number, and that text
        // is the key of the service row to copy from.
        const uint8_t* node = server ? server->GetTemplateNode(0, kServiceTypeHigh) : nullptr;
        const std::string name = node ? RecordField(server->GetTable(N::kId), N::Number).Get(node) : std::string();
        const uint8_t* record = node ? server->FindRecord(name.c_str(), Z::kId) : nullptr;
        const CBaseData* table = GetCachedTable(Z::kId);
        if (!record || !table)
            return;
        // A field that cannot be read counts as 0, hence an unchecked box.
        auto value = [&](const AnyField& field) {
            int64_t v = 0;
            CBindingEngine::ReadInt(*table, record, field, v);
            return v;
        };
        SetDlgItemText(Ids::IDC_SWITCH_DELAY, std::to_string(value(Z::SwitchDelay)));
        SetDlgItemText(Ids::IDC_INTRA_INTERVAL, std::to_string(value(Z::IntraRequestInterval)));
        if (auto* ask = GetDlgItemAs<CButton>(Ids::IDC_ASK_INTRA))
            ask->SetCheck(BST_UNCHECKED);
        EnableControl(Ids::IDC_INTRA_INTERVAL, FALSE);
        const std::pair<int32_t, AnyField> boxes[] = {{Ids::IDC_FECC, Z::FECCEnabled},
                                                      {Ids::IDC_SILENCE_SUPPRESSION, Z::EnableSilenceSuppression},
                                                      {Ids::IDC_TRANSCODE_TO_ALL, Z::TranscodeToAll},
                                                      {Ids::IDC_ON_SCREEN_DISPLAY, Z::OnScreenDisplay},
                                                      {Ids::IDC_SPEAKER_HIGHLIGHT, Z::DominantSpeakerHighlight}};
        for (const auto& [id, field] : boxes)
            if (auto* box = GetDlgItemAs<CButton>(id))
                box->SetCheck(value(field) ? BST_CHECKED : BST_UNCHECKED);
        // The bits match the controls set above; T_LOW_BW is absent because that choice was not
        // replaced. T_INTRA is needed for OnWriteRecord to store the interval.
        Touch(T_DELAY | T_INTRA | T_FECC | T_SILENCE | T_TRANSCODE | T_OSD | T_HIGHLIGHT);
    }

    bool m_hasRecords = false;
};

const PageClass CZRBridgeAdvancedPage::kClass = MakePageClass<CZRBridgeAdvancedPage>("CZRBridgeAdvancedPage");
// Globals in one file are initialised in order of definition, so kClass is ready when it is
// registered.
const PageRegistration registered(CZRBridgeAdvancedPage::kClass);

} // namespace
