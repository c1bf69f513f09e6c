#include "document/SelectionInfo.h"
#include "pages/endpoint/base/BaseQOSPage.h"
#include "res/dialogs/BaseQOSPageIds.h"
#include "sheet/PageRegistry.h"

namespace {

using Z = tables::ZRBridgeService;

// "QoS" of a bridge service: the priority marking of its media, in its ZRBridgeService
// row. The base does the page; this names the row's fields. A bridge service has no
// software version to gate on and no login of its own to wait for.
class CZRBQoSPage : public CBaseQOSPage {
public:
    static const PageClass kClass;
    CZRBQoSPage() : CBaseQOSPage(BaseQOSPageIds::kHelpId) {}
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL IsApplicable(const SelectionInfo* selection) override
    {
        return CNodePropertyPage::IsApplicable(selection) && selection->GetItem(0).server != nullptr;
    }
    BOOL CheckVersion(const SelectionInfo* selection) override
    {
        (void)selection;
        return TRUE;
    }
    int16_t GetQosTableId() const override { return Z::kId; }
    AnyField GetPriorityField(Stream stream) const override
    {
        switch (stream) {
        case VIDEO: return Z::QoSVideoPriorityVal;
        case AUDIO: return Z::QoSAudioPriorityVal;
        default: return Z::QoSRTCPPriorityVal;
        }
    }
    void MergePriorityType(int32_t* merged, const uint8_t* record) override
    {
        MergeTypeCode(merged, Z::QoSPriorityType, record);
    }
    bool SavePriorityType(CBaseData& table, uint8_t* copy) override
    {
        return SaveTypeCode(table, copy, Z::QoSPriorityType);
    }
};

const PageClass CZRBQoSPage::kClass = MakePageClass<CZRBQoSPage>("CZRBQoSPage");
const PageRegistration registered(CZRBQoSPage::kClass);

} // namespace
