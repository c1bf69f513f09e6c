#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/bridge/ZRBServiceBasePage.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

namespace {

using Ids = ZRBServiceAudioIds;
using Z = tables::ZRBridgeService;
using B = tables::ZRBridgeMCU;
using N = tables::NodeBase;

// The bits of SupportedCodecs; the bridge's own record says the same of what it offers.
// A box left indeterminate keeps each service's own bit.
const binding::Binding kBindings[] = {
    binding::Bit(Ids::IDC_G711_A, Z::SupportedCodecs, 0x1).Touched(0x2),
    binding::Bit(Ids::IDC_G711_U, Z::SupportedCodecs, 0x2).Touched(0x2),
    binding::Bit(Ids::IDC_G722, Z::SupportedCodecs, 0x4).Touched(0x2),
    binding::Bit(Ids::IDC_G723, Z::SupportedCodecs, 0x10).Touched(0x2),
    binding::Bit(Ids::IDC_G728, Z::SupportedCodecs, 0x40).Touched(0x2),
    binding::Bit(Ids::IDC_G722_1_24, Z::SupportedCodecs, 0x2000).Touched(0x2),
    binding::Bit(Ids::IDC_G722_1_32, Z::SupportedCodecs, 0x4000).Touched(0x2),
    binding::Bit(Ids::IDC_AAC_LD, Z::SupportedCodecs, 0x20000000).Touched(0x2),
};

// "Enabled Audio Codecs": the codecs a service may negotiate, each only among those its
// bridge offers. The page is not locked by calls: a change takes effect on the next call,
// which the user is told after the apply.
class CZRBServiceAudio : public CZRBServiceBasePage {
public:
    static const PageClass kClass;
    CZRBServiceAudio() : CZRBServiceBasePage(Ids::IDD, Ids::kHelpId, kBindings, false) {}
    const PageClass* GetPageClass() const override { return &kClass; }

    // A template has no bridge whose codecs it could follow.
    BOOL IsApplicable(const SelectionInfo* selection) override
    {
        if (!CZRBServiceBasePage::IsApplicable(selection))
            return FALSE;
        for (const SelectionInfo::Item& item : selection->GetItems())
            if (item.kind & NODE_KIND_TEMPLATE)
                return FALSE;
        return TRUE;
    }

    void OnOK() override
    {
        const std::vector<uint8_t> before = SnapshotUpdates({Z::kId});
        CZRBServiceBasePage::OnOK();
        SetServiceCallWarning(SnapshotUpdates({Z::kId}) != before, WARN_NEXT_CALL);
    }

protected:
    void UpdateEnabling() override
    {
        const int64_t offered = OfferedCodecs();
        for (const binding::Binding& b : kBindings)
            if (!(offered & b.AsBit().mask))
                EnableControl(b.id, FALSE);
    }

private:
    // The codecs every selected service's bridge offers, over the bridges that have a
    // record; all of them when none has one.
    int64_t OfferedCodecs()
    {
        CKernelData* server = GetKernelData(0);
        if (!server)
            return -1;
        RecordField number(server->GetTable(N::kId), N::Number);
        RecordField codecs(server->GetTable(B::kId), B::SupportedCodecs);
        int64_t offered = -1;
        for (const std::string& key : GetSelectionKeys()) {
            const uint8_t* node = server->FindRecord(key.c_str(), N::kId);
            const uint8_t* bridge = node ? server->GetParentNode(node) : nullptr;
            const uint8_t* record = bridge ? server->FindRecord(number.Get(bridge).c_str(), B::kId) : nullptr;
            if (record)
                offered &= int64_t(codecs.Get(record));
        }
        return offered;
    }
};

const PageClass CZRBServiceAudio::kClass = MakePageClass<CZRBServiceAudio>("CZRBServiceAudio");
const PageRegistration registered(CZRBServiceAudio::kClass);

} // namespace
