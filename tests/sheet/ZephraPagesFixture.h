// The fixture of the Zephra room system's pages over the demo's Zephra units: a page opened
// on units, values another administrator stores in a unit's row, and the lists a page shows.
#pragma once

#include "NodePagesFixture.h"

#include "pages/endpoint/base/EndpointPageBases.h"
#include "sheet/BindingEngine.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sheettest {

class ZephraPagesFixture : public NodePagesTest {
protected:
    void SetUp() override
    {
        NodePagesTest::SetUp();
        CBaseTARNSystemsPage::ClearApplicabilityCache();
    }
    template <class Page = CItemPropertyPage>
    Page* OpenZephra(const PageClass& cls, std::initializer_list<const char*> numbers)
    {
        return Open<Page>(cls, numbers, NODE_KIND_ZEPHRA);
    }
    // Another administrator stores a value in a unit's row (by its key); the console's
    // cache has it before the test goes on.
    void Store(const std::string& key, const AnyField& field, int64_t value)
    {
        ASSERT_TRUE(PushRow(field.table, key, DB_UPDATE, [&](uint8_t* row) {
            ASSERT_TRUE(CBindingEngine::WriteInt(*w.Server()->GetTable(field.table), row, field, value));
        }));
        ASSERT_TRUE(w.Pump([&] { return CachedInt(key, field) == value; })) << key;
    }
    void StoreText(const std::string& key, const AnyField& field, const std::string& text)
    {
        ASSERT_TRUE(PushRow(field.table, key, DB_UPDATE, [&](uint8_t* row) {
            CBindingEngine::WriteText(*w.Server()->GetTable(field.table), row, field, text);
        }));
        ASSERT_TRUE(w.Pump([&] {
            std::string now;
            const CBaseData* t = w.Server()->GetTable(field.table);
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                if (SavedKeyText(*t, r) == key)
                    CBindingEngine::ReadText(*t, t->GetRow(r), field, now);
            return now == text;
        }));
    }
    int64_t CachedInt(const std::string& key, const AnyField& field)
    {
        int64_t v = -999;
        const CBaseData* t = w.Server()->GetTable(field.table);
        for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
            if (SavedKeyText(*t, r) == key)
                CBindingEngine::ReadInt(*t, t->GetRow(r), field, v);
        return v;
    }
    static int32_t IndexOf(CDialog& page, int32_t id, const std::string& text)
    {
        const std::vector<std::string> entries = Entries(page, id);
        const auto at = std::find(entries.begin(), entries.end(), text);
        return at == entries.end() ? -1 : int32_t(at - entries.begin());
    }
};

} // namespace sheettest
