#include "res/dialogs/MitelPagesIds.h"
#include "sheet/NodePropertyPage.h"

#include <iterator>

namespace {

using Ids = SonaraAppsIds;
using P = tables::MitelPhone;

constexpr int64_t kVideoBit = 0x08;
constexpr int64_t kAppBits = 0x77;
// The application bit of each radio, from "&Share PC" to "&Local Wexley"; "&No Data" after
// them stands for none (or for several, which no phone should hold).
constexpr int64_t kAppOfRadio[] = {0x02, 0x01, 0x04, 0x40, 0x20, 0x10};
constexpr int32_t kNoDataIndex = int32_t(std::size(kAppOfRadio));

int32_t RadioOf(int64_t mask)
{
    for (int32_t i = 0; i < kNoDataIndex; ++i)
        if ((mask & kAppBits) == kAppOfRadio[i])
            return i;
    return kNoDataIndex;
}

const binding::Binding kBindings[] = {
    binding::Bit(Ids::IDC_ENABLE_VIDEO, P::ApplicationMask, kVideoBit).Touched(0x01),
};

// "Sonara Applications": video on or off and the one data application a phone's user
// starts. Applying writes what the controls hold, touched or not: a phone stored with two
// applications shows "No Data" and loses both at the next apply.
class CSonaraApps : public CNodePropertyPage {
public:
    static const PageClass kClass;
    CSonaraApps() : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings) {}
    const PageClass* GetPageClass() const override { return &kClass; }

protected:
    void OnLoad() override
    {
        std::vector<uint8_t*> phones;
        GetBoundRecords(P::kId, phones);
        const CBaseData* table = GetCachedTable(P::kId);
        int32_t merged = MERGE_UNSET;
        for (const uint8_t* row : phones) {
            int64_t mask = 0;
            if (table && CBindingEngine::ReadInt(*table, row, P::ApplicationMask, mask))
                MergeIntValue(&merged, RadioOf(mask));
        }
        ShowRadioChoice(Ids::IDC_SHARE_PC, Ids::IDC_NO_DATA, merged);
        for (int32_t id = Ids::IDC_SHARE_PC; id <= Ids::IDC_NO_DATA; ++id)
            EnableControl(id, !phones.empty());
    }

    BOOL OnPageNotify(int32_t id, int32_t code) override
    {
        if (id < Ids::IDC_SHARE_PC || id > Ids::IDC_NO_DATA || code != BN_CLICKED)
            return FALSE;
        Touch(0x02);
        return TRUE;
    }

    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override
    {
        int64_t mask = 0;
        if (tableId != P::kId || !CBindingEngine::ReadInt(changeTable, copy, P::ApplicationMask, mask))
            return false;
        const int64_t old = mask;
        if (auto* box = GetDlgItemAs<CButton>(Ids::IDC_ENABLE_VIDEO); box && box->GetCheck() != BST_INDETERMINATE)
            mask = box->GetCheck() == BST_CHECKED ? (mask | kVideoBit) : (mask & ~kVideoBit);
        // No radio checked (phones with different applications): each keeps its own.
        const int32_t checked = GetCheckedRadioButton(Ids::IDC_SHARE_PC, Ids::IDC_NO_DATA);
        if (checked == Ids::IDC_NO_DATA)
            mask &= ~kAppBits;
        else if (checked != 0 && !(mask & kAppOfRadio[checked - Ids::IDC_SHARE_PC]))
            mask = (mask & ~kAppBits) | kAppOfRadio[checked - Ids::IDC_SHARE_PC];
        return mask != old && CBindingEngine::WriteInt(changeTable, copy, P::ApplicationMask, mask);
    }
};

const PageClass CSonaraApps::kClass = MakePageClass<CSonaraApps>("CSonaraApps");
const PageRegistration registered(CSonaraApps::kClass);

} // namespace
