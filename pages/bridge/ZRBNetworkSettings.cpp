/*
 * Edits the jitter, delay and packet-size numbers of bridge services and fills them with defaults
 * on request. The fields are described by kBindings and handled by the base page, so the page
 * itself adds little more than the Defaults button. A click takes the values from the row
 * TemplateRow finds in the cached table, or from kBuiltInDefaults when there is none, puts them in
 * the controls and marks the fields as touched.
 */
#include "kernel/data/KernelData.h"
#include "kernel/tables/BaseData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/bridge/ZRBServiceBasePage.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

#include <iterator>
#include <string>
#include <strings.h>

namespace {

using Ids = ZRBNetworkSettingsIds;
using Z = tables::ZRBridgeService;
using N = tables::NodeBase;

// Entry i belongs with kBuiltInDefaults[i], so an entry added, removed or moved here needs the
// same change there.
const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_AUDIO_JITTER, Z::NumberOfPacketsForAudioJitter).Range(0, 20).Touched(0x2),
    binding::Int(Ids::IDC_VIDEO_JITTER, Z::NumberOfPacketsForVideoJitter).Range(0, 20).Touched(0x1),
    binding::Int(Ids::IDC_DATA_JITTER, Z::NumberOfPacketsForVideoDataJitter).Range(0, 20).Touched(0x4),
    binding::Int(Ids::IDC_VIDEO_DELAY, Z::VideoDelayTime).Range(0, 5).Touched(0x10),
    binding::Int(Ids::IDC_MAX_PACKET, Z::MaxVideoPacketSizeForCP).Range(800, 1500).Touched(0x8),
};

// What "Defaults" restores when the server holds no service template's row, in the
// order of the bindings.
constexpr int64_t kBuiltInDefaults[] = {3, 3, 3, 0, 1400};
constexpr const char* kTemplateNumber = "ZRBService";

// "Network Settings" of a bridge service: jitter buffers, video delay and the packet size
// of continuous-presence calls. Not locked by calls; a template takes no defaults.
class CZRBNetworkSettings : public CZRBServiceBasePage {
public:
    static const PageClass kClass;
    CZRBNetworkSettings() : CZRBServiceBasePage(Ids::IDD, Ids::kHelpId, kBindings, false) { WatchTable(N::kId); }
    const PageClass* GetPageClass() const override { return &kClass; }

protected:
    void UpdateEnabling() override
    {
        const bool any = !GetServiceRecords().empty();
        const bool templ = m_pSheet && (m_pSheet->GetSelection().GetKindMask() & NODE_KIND_TEMPLATE) != 0;
        EnableControl(Ids::IDC_DEFAULTS, any && !templ);
    }

    BOOL OnPageNotify(int32_t id, int32_t code) override
    {
        if (id != Ids::IDC_DEFAULTS || code != BN_CLICKED || IsLoading())
            return FALSE;
        const CBaseData* table = GetCachedTable(Z::kId);
        const uint8_t* templ = table ? TemplateRow(*table) : nullptr;
        for (size_t i = 0; i < std::size(kBindings); ++i) {
            // Starts from the built-in figure, for instance 1400 for the packet size at index 4; a
            // template row's own field is then read over it.
            int64_t value = kBuiltInDefaults[i];
            if (templ)
                CBindingEngine::ReadInt(*table, templ, kBindings[i].field, value);
            SetDlgItemText(kBindings[i].id, std::to_string(value));
        }
        // The bits of the five bindings together: 0x2 | 0x1 | 0x4 | 0x10 | 0x8. A new binding's
        // bit must join them, or its default would be shown without being marked as changed.
        Touch(0x1F);
        return TRUE;
    }

private:
    // The service template's row, its Number compared without regard to case.
    static const uint8_t* TemplateRow(const CBaseData& table)
    {
        // The first match wins, and a row whose Number cannot be read is passed over.
        for (uint32_t r = 0; r < table.GetRowCount(); ++r) {
            std::string number;
            if (CBindingEngine::ReadText(table, table.GetRow(r), Z::Number, number) &&
                strcasecmp(number.c_str(), kTemplateNumber) == 0)
                return table.GetRow(r);
        }
        return nullptr;
    }
};

const PageClass CZRBNetworkSettings::kClass = MakePageClass<CZRBNetworkSettings>("CZRBNetworkSettings");
const PageRegistration registered(CZRBNetworkSettings::kClass);

} // namespace
