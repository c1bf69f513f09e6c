// The event log's named filters: defaults, the archive form of a filter at every schema
// it was ever written with (and the checks of what is read), the named set with its
// current filter and its default filter that is always there, and the grid parameters.
#include "document/archive/TraceLogFilter.h"

#include "platform/ByteIO.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Filter = CTraceLogFilter;
using Set = CTraceLogFilterArr;

// A filter as older consoles wrote it: the items of its schema only, under the class
// name of today's filter.
struct Written : CObject {
    uint16_t schema;
    Filter f;
    CRuntimeClass cls;
    Written(uint16_t s, Filter filter)
        : schema(s), f(std::move(filter)), cls{"CTraceLogFilter", s, nullptr}
    {
    }
    const CRuntimeClass* GetRuntimeClass() const override { return &cls; }
    bool Serialize(CArchive& ar) override
    {
        ar.WriteString(f.name);
        ar.WriteDWord(f.severityMask);
        ar.WriteLong(f.timeMode);
        for (const OleDateTime& d : {f.from, f.to}) {
            ar.WriteLong(d.status);
            ar.WriteDouble(d.days);
        }
        ar.WriteLong(f.lastDays);
        for (int i = 0; i < 8; ++i)
            ar.WriteByte(uint8_t(f.appTypeMask >> (8 * i)));
        ar.WriteLong(f.addressMode);
        ar.WriteString(f.address);
        ar.WriteLong(f.codeMode);
        ar.WriteLong(f.code);
        if (schema >= 0x101)
            ar.WriteLong(f.uniqueId);
        ar.WriteLong(f.maxRows);
        if (schema >= 0x102) {
            ar.WriteLong(f.infoMode);
            ar.WriteString(f.info);
        }
        if (schema >= 0x103)
            ar.WriteLong(f.handledMode);
        return true;
    }
};

std::vector<uint8_t> Store(const CObject& object)
{
    std::vector<uint8_t> out;
    CArchive ar(out);
    EXPECT_TRUE(ar.WriteObject(&object));
    return out;
}

// Loads one object of the class from exactly these bytes.
template <class T> std::unique_ptr<T> Load(const std::vector<uint8_t>& bytes, ArchiveError* error = nullptr)
{
    CArchive ar(bytes.data(), bytes.size(), TraceLogArchiveClasses());
    std::unique_ptr<CObject> object;
    const bool ok = ar.ReadOwnedObject(&T::kClass, object);
    if (error)
        *error = ar.GetError();
    return ok ? std::unique_ptr<T>(static_cast<T*>(object.release())) : nullptr;
}

Filter Sample()
{
    Filter f;
    f.name = "Gateways' alarms";
    f.severityMask = 8 | 4;
    f.timeMode = FILTER_BETWEEN;
    f.from = OleDateTime::FromLocal(2026, 12, 1, 8, 30, 0);
    f.to = OleDateTime::FromLocal(2026, 12, 13, 17, 0, 0);
    f.lastDays = 7;
    f.appTypeMask = 0x80000000 | 0x8000000000;
    f.addressMode = FILTER_BEGINS_WITH;
    f.address = "10.1.";
    f.codeMode = FILTER_GREATER_EQUAL;
    f.code = 1200;
    f.uniqueId = 0;
    f.maxRows = 120;
    f.infoMode = FILTER_NOT_CONTAINS;
    f.info = "retry";
    f.handledMode = 1;
    return f;
}

TEST(TraceLogFilter, DefaultsAndANewSet)
{
    const Filter f;
    EXPECT_EQ(f.name, "");
    EXPECT_EQ(f.severityMask, 15u);
    EXPECT_EQ(f.timeMode, FILTER_ANY);
    EXPECT_TRUE(f.from.IsValid());
    EXPECT_EQ(f.from, f.to);
    EXPECT_EQ(f.lastDays, 1);
    EXPECT_EQ(f.appTypeMask, ~uint64_t(0));
    EXPECT_EQ(f.addressMode, FILTER_ANY);
    EXPECT_EQ(f.codeMode, FILTER_ANY);
    EXPECT_EQ(f.uniqueId, -1);
    EXPECT_EQ(f.maxRows, 50);
    EXPECT_EQ(f.infoMode, FILTER_ANY);
    EXPECT_EQ(f.handledMode, 0);

    Set set;
    ASSERT_EQ(set.GetSize(), 1u);
    EXPECT_EQ(set.GetCurrentIndex(), 0);
    ASSERT_NE(set.GetCurrentFilter(), nullptr);
    EXPECT_EQ(set.GetCurrentFilter()->name, "Default Filter");

    auto given = std::make_unique<Filter>(Sample());
    Set fromOne(std::move(given));
    EXPECT_EQ(fromOne.GetNames(), std::vector<std::string>{"Default Filter"});
    EXPECT_EQ(fromOne.GetCurrentFilter()->address, "10.1.");
}

TEST(TraceLogFilter, TheArchiveFormOfToday)
{
    const Filter f = Sample();
    const std::vector<uint8_t> bytes = Store(f);
    std::vector<uint8_t> expected;
    ByteWriter w(expected);
    auto text = [&](const std::string& s) {
        w.U8(uint8_t(s.size()));
        for (char c : s)
            w.U8(uint8_t(c));
    };
    w.U16(0xFFFF); // a new class, its schema, its name
    w.U16(0x104);
    w.U16(15);
    for (char c : std::string("CTraceLogFilter"))
        w.U8(uint8_t(c));
    text(f.name);
    w.U32(12);
    w.U32(FILTER_BETWEEN);
    w.U32(0);
    w.F64(f.from.days);
    w.U32(0);
    w.F64(f.to.days);
    w.U32(7);
    w.U64(0x8080000000); // least significant byte first
    w.U32(FILTER_BEGINS_WITH);
    text("10.1.");
    w.U32(FILTER_GREATER_EQUAL);
    w.U32(1200);
    w.U32(0);
    w.U32(120);
    w.U32(FILTER_NOT_CONTAINS);
    text("retry");
    w.U32(1);
    EXPECT_EQ(bytes, expected);
}

TEST(TraceLogFilter, EverySchemaLoadsWithTheDefaultsOfWhatItLacks)
{
    const Filter f = Sample();
    const struct {
        uint16_t schema;
        int32_t uniqueId;
        int32_t infoMode;
        const char* info;
        int32_t handledMode;
    } cases[] = {
        {0x100, -1, FILTER_ANY, "", 0},
        {0x101, -1, FILTER_ANY, "", 0}, // a stored 0 meant every node
        {0x102, -1, FILTER_NOT_CONTAINS, "retry", 0},
        {0x103, -1, FILTER_NOT_CONTAINS, "retry", 1},
        {0x104, 0, FILTER_NOT_CONTAINS, "retry", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schema);
        auto loaded = Load<Filter>(Store(Written(c.schema, f)));
        ASSERT_TRUE(loaded);
        Filter expected = f;
        expected.uniqueId = c.uniqueId;
        expected.infoMode = c.infoMode;
        expected.info = c.info;
        expected.handledMode = c.handledMode;
        EXPECT_TRUE(*loaded == expected);
        // Written again, it is today's form, and reads back the same.
        auto again = Load<Filter>(Store(*loaded));
        ASSERT_TRUE(again);
        EXPECT_TRUE(*again == *loaded);
    }
    // A unique id other than 0 is kept under every schema that has one.
    Filter node = f;
    node.uniqueId = 1234;
    EXPECT_EQ(Load<Filter>(Store(Written(0x101, node)))->uniqueId, 1234);
}

TEST(TraceLogFilter, WhatIsReadIsCheckedAndDamageIsRefused)
{
    const struct {
        const char* what;
        std::function<void(Filter&)> stored;
        std::function<void(const Filter&)> check;
    } cases[] = {
        {"no rows", [](Filter& f) { f.maxRows = 0; }, [](const Filter& f) { EXPECT_EQ(f.maxRows, 1); }},
        {"rows below zero", [](Filter& f) { f.maxRows = -7; }, [](const Filter& f) { EXPECT_EQ(f.maxRows, 1); }},
        {"too many rows", [](Filter& f) { f.maxRows = 100000; }, [](const Filter& f) { EXPECT_EQ(f.maxRows, 200); }},
        {"no severity", [](Filter& f) { f.severityMask = 0x30; },
         [](const Filter& f) { EXPECT_EQ(f.severityMask, 15u); }},
        {"no type", [](Filter& f) { f.appTypeMask = 0; }, [](const Filter& f) { EXPECT_EQ(f.appTypeMask, ~0ull); }},
        {"an unknown type only", [](Filter& f) { f.appTypeMask = 0x2; },
         [](const Filter& f) { EXPECT_EQ(f.appTypeMask, ~0ull); }},
        {"sound values kept", [](Filter& f) { f.maxRows = 200; },
         [](const Filter& f) {
             EXPECT_EQ(f.maxRows, 200);
             EXPECT_EQ(f.severityMask, 12u);
             EXPECT_EQ(f.appTypeMask, 0x8080000000ull);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Filter f = Sample();
        c.stored(f);
        auto loaded = Load<Filter>(Store(f));
        ASSERT_TRUE(loaded);
        c.check(*loaded);
    }

    for (uint16_t schema : {uint16_t(0xFF), uint16_t(0x105)}) {
        ArchiveError error = ArchiveError::None;
        EXPECT_FALSE(Load<Filter>(Store(Written(schema, Sample())), &error));
        EXPECT_EQ(error, ArchiveError::BadSchema);
    }
    // Cut anywhere, the bytes are refused.
    const std::vector<uint8_t> whole = Store(Sample());
    for (size_t n = 0; n < whole.size(); ++n)
        EXPECT_FALSE(Load<Filter>(std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)))) << n;
}

TEST(TraceLogFilter, TheSetKeepsItsDefaultFilterAndFindsItsCurrentOne)
{
    Set set;
    for (const char* name : {"Alarms", "Gateways", "Alarms"}) {
        auto f = std::make_unique<Filter>();
        f->name = name;
        set.AddFilter(std::move(f));
    }
    EXPECT_TRUE(set.SelectFilter("Gateways"));
    EXPECT_EQ(set.GetCurrentIndex(), 2);
    int32_t index = 0;
    EXPECT_EQ(set.FindFilter("Alarms", &index), set.GetAt(1));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(set.FindFilter("alarms", &index), nullptr); // names compare exactly
    EXPECT_EQ(index, -1);

    // Removing an earlier filter moves the current one; it is found again by name.
    set.RemoveFilter("Alarms");
    ASSERT_NE(set.GetCurrentFilter(), nullptr);
    EXPECT_EQ(set.GetCurrentFilter()->name, "Gateways");
    EXPECT_EQ(set.GetCurrentIndex(), 1);

    // The default filter is not removed; a missing name falls back to it.
    set.RemoveFilter("Default Filter");
    EXPECT_EQ(set.GetNames(), (std::vector<std::string>{"Default Filter", "Gateways", "Alarms"}));
    EXPECT_FALSE(set.SelectFilter("Gone"));
    EXPECT_EQ(set.GetCurrentIndex(), -1);
    EXPECT_EQ(set.GetCurrentName(), "Default Filter");
    ASSERT_NE(set.GetCurrentFilter(), nullptr);
    EXPECT_EQ(set.GetCurrentFilter()->name, "Default Filter");

    // Removing the current filter makes the default one current.
    set.SelectFilter("Gateways");
    set.RemoveFilter("Gateways");
    EXPECT_EQ(set.GetCurrentName(), "Default Filter");
    ASSERT_NE(set.GetCurrentFilter(), nullptr);

    // Copies are deep and keep the current name.
    set.SelectFilter("Alarms");
    Set copy(set);
    copy.GetCurrentFilter()->maxRows = 7;
    EXPECT_EQ(copy.GetCurrentName(), "Alarms");
    EXPECT_EQ(set.GetCurrentFilter()->maxRows, 50);
}

TEST(TraceLogFilter, TheSetAndTheGridParametersInTheArchive)
{
    CSystemLoggingParam param;
    Set& set = param.GetFilters();
    auto mine = std::make_unique<Filter>(Sample());
    mine->name = "Mine";
    set.AddFilter(std::move(mine));
    set.SelectFilter("Mine");
    auto loaded = Load<CSystemLoggingParam>(Store(param));
    ASSERT_TRUE(loaded);
    Set& back = loaded->GetFilters();
    EXPECT_EQ(back.GetNames(), set.GetNames());
    EXPECT_EQ(back.GetCurrentName(), "Mine");
    EXPECT_EQ(back.GetCurrentIndex(), 1);
    EXPECT_TRUE(*back.GetCurrentFilter() == *set.GetCurrentFilter());

    // A stored set without the default filter gets one; a stored current name that no
    // filter has leaves the default filter current.
    Set only(std::make_unique<Filter>(Sample()));
    only.GetAt(0)->name = "Renamed";
    std::vector<uint8_t> bytes = Store(only);
    auto read = Load<Set>(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetNames(), (std::vector<std::string>{"Renamed", "Default Filter"}));
    EXPECT_EQ(read->GetCurrentName(), "Default Filter");
    ASSERT_NE(read->GetCurrentFilter(), nullptr);

    // A count larger than what follows is refused, not trusted.
    std::vector<uint8_t> lying;
    {
        CArchive ar(lying);
        ar.WriteClass(&Set::kClass);
        ar.WriteString("Default Filter");
        ar.WriteCount(60000);
        Filter f;
        ar.WriteObject(&f);
    }
    EXPECT_FALSE(Load<Set>(lying));
}

} // namespace
