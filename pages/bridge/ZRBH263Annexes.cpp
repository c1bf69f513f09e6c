#include "pages/bridge/ZRBServiceBasePage.h"
#include "pages/bridge/ZRBServiceModes.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

namespace {

using Ids = ZRBH263AnnexesIds;
using Z = tables::ZRBridgeService;

// The annex bits of H263AnnexMask. A box left indeterminate keeps each service's own bit.
const binding::Binding kBindings[] = {
    binding::Bit(Ids::IDC_ANNEX_D, Z::H263AnnexMask, 0x01).Touched(0x2),
    binding::Bit(Ids::IDC_ANNEX_F, Z::H263AnnexMask, 0x02).Touched(0x2),
    binding::Bit(Ids::IDC_ANNEX_I, Z::H263AnnexMask, 0x04).Touched(0x2),
    binding::Bit(Ids::IDC_ANNEX_J, Z::H263AnnexMask, 0x08).Touched(0x2),
    binding::Bit(Ids::IDC_ANNEX_N, Z::H263AnnexMask, 0x10).Touched(0x2),
    binding::Bit(Ids::IDC_ANNEX_T, Z::H263AnnexMask, 0x20).Touched(0x2),
    binding::Bit(Ids::IDC_ANNEX_W, Z::H263AnnexMask, 0x40).Touched(0x2),
};

// The output size that leaves no room for the interlaced annexes.
constexpr int64_t kNoInterlaceSize = 6;

// "H.263 Annexes": the annexes a service negotiates, set only in voice-activated
// switching (layout mode clears them) and while no selected service has calls.
class CZRBH263Annexes : public CZRBServiceBasePage {
public:
    static const PageClass kClass;
    CZRBH263Annexes() : CZRBServiceBasePage(Ids::IDD, Ids::kHelpId, kBindings) {}
    const PageClass* GetPageClass() const override { return &kClass; }

    void OnOK() override
    {
        const std::vector<uint8_t> before = SnapshotUpdates({Z::kId});
        CZRBServiceBasePage::OnOK();
        SetServiceCallWarning(SnapshotUpdates({Z::kId}) != before, WARN_NEXT_CALL);
    }

protected:
    void UpdateEnabling() override
    {
        const ZRBServiceModes modes = MergeServiceModes(GetKernelData(0), GetServiceRecords());
        const bool open = modes.records > 0 && !modes.layoutMode;
        for (const binding::Binding& b : kBindings) {
            bool enable = open;
            if (b.id == Ids::IDC_ANNEX_N || b.id == Ids::IDC_ANNEX_W)
                enable = enable && modes.videoSizeOut != kNoInterlaceSize;
            EnableControl(b.id, enable);
        }
    }
};

const PageClass CZRBH263Annexes::kClass = MakePageClass<CZRBH263Annexes>("CZRBH263Annexes");
const PageRegistration registered(CZRBH263Annexes::kClass);

} // namespace
