// The object archive: golden bytes of the classic encoding at every length boundary,
// class and object references, and reading of damaged bytes.
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Spaces only group the digits for the reader and may fall anywhere: "FF FF00" gives the three
// bytes FF, FF and 00. A last digit without a partner is dropped.
std::vector<uint8_t> Hex(const char* digits)
{
    std::vector<uint8_t> out;
    std::string h;
    for (const char* p = digits; *p; ++p)
        if (*p != ' ')
            h += *p;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out.push_back(uint8_t(std::stoul(h.substr(i, 2), nullptr, 16)));
    return out;
}

std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A small object: one LONG and one text.
class CThing : public CObject {
public:
    static const CRuntimeClass kClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    // One method serves both directions, so the fields must be read in the order in which they are
    // written.
    bool Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteLong(value);
            ar.WriteString(text);
            return true;
        }
        // Keeps the schema number the archive reports for the object being loaded; the -1 it
        // starts with would show that no load took place.
        schemaSeen = ar.GetObjectSchema();
        return ar.ReadLong(value) && ar.ReadString(text);
    }
    int32_t value = 0;
    std::string text;
    int32_t schemaSeen = -1;
};
// The name and the schema number go into the archive ahead of the first object of the class. The
// factory makes the empty object that Serialize() then fills.
const CRuntimeClass CThing::kClass = {"CThing", 2, [] { return std::unique_ptr<CObject>(new CThing); }};

// An object that holds another (and may point back at an earlier one).
class CHolder : public CObject {
public:
    static const CRuntimeClass kClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    bool Serialize(CArchive& ar) override
    {
        // Both pointers are written as objects, and either may be null. Only inner is owned; peer
        // merely refers.
        if (ar.IsStoring())
            return ar.WriteObject(inner.get()) && ar.WriteObject(peer);
        std::unique_ptr<CObject> o;
        if (!ar.ReadObject(&CThing::kClass, o))
            return false;
        // The class asked for above makes the cast valid. release() also leaves o empty for the
        // next read, and a stored null simply gives a null inner.
        inner.reset(static_cast<CThing*>(o.release()));
        CObject* ref = nullptr;
        // For an object already in the archive, ref receives its address and o stays empty. The
        // peer must be such an object: one met here for the first time would belong to o and be
        // gone on return.
        if (!ar.ReadObject(nullptr, o, &ref))
            return false;
        peer = ref;
        return true;
    }
    std::unique_ptr<CThing> inner;
    CObject* peer = nullptr;
};
// The flag is combined with schema 1 in the same number; the archive has to take it off before
// writing.
const CRuntimeClass CHolder::kClass = {"CHolder", 1 | CRuntimeClass::kVersionableSchema,
                                       [] { return std::unique_ptr<CObject>(new CHolder); }};

// The classes a loading archive can create. A name outside this table, such as "CZZ" below, is
// refused as unknown.
const CRuntimeClass* const kClasses[] = {&CThing::kClass, &CHolder::kClass};

CArchive Loader(const std::vector<uint8_t>& bytes)
{
    // The bytes are handed over by pointer and size, so each test keeps its vector alive and
    // unchanged while it reads.
    return CArchive(bytes.data(), bytes.size(), kClasses);
}

TEST(ArchiveTest, StringLengthPrefixesAtTheirBoundaries)
{
    // Up to 254 the length is one byte. From 255 to 0xFFFD it is FF and a 16-bit value, low byte
    // first. From 0xFFFE it is FF FFFF and a 32-bit value, since FF FEFF in that place marks wide
    // text.
    struct Case {
        size_t length;
        const char* prefix;
    } cases[] = {
        {0, "00"},
        {254, "FE"},
        {255, "FF FF00"},
        {0xFFFD, "FF FDFF"},
        {0xFFFE, "FF FFFF FEFF0000"},
        {0x10000, "FF FFFF 00000100"},
    };
    for (const Case& c : cases) {
        std::string text(c.length, 'x');
        std::vector<uint8_t> out;
        CArchive ar(out);
        ar.WriteString(text);
        std::vector<uint8_t> want = Cat(Hex(c.prefix), std::vector<uint8_t>(c.length, 'x'));
        EXPECT_EQ(out, want) << c.length;

        CArchive in = Loader(out);
        std::string back;
        ASSERT_TRUE(in.ReadString(back)) << c.length;
        EXPECT_EQ(back, text);
        // All the bytes must be used up: a misread prefix could otherwise leave some behind.
        EXPECT_EQ(in.GetPosition(), out.size());
    }
}

TEST(ArchiveTest, CountsAndScalars)
{
    std::vector<uint8_t> out;
    CArchive ar(out);
    // A count below 0xFFFF takes two bytes. 0xFFFF itself is the mark for a 32-bit count to
    // follow, so that value needs the long form as well: FFFF FFFF0000.
    ar.WriteCount(0xFFFE);
    ar.WriteCount(0xFFFF);
    ar.WriteCount(0x12345678);
    ar.WriteByte(0xAB);
    ar.WriteWord(0x1234);
    ar.WriteLong(-2);
    ar.WriteDWord(0xDEADBEEF);
    // A bool takes four bytes, not one, as the 01000000 below shows.
    ar.WriteBool(true);
    ar.WriteFloat(1.0f);
    ar.WriteDouble(-2.0);
    EXPECT_EQ(out, Hex("FEFF FFFF FFFF0000 FFFF 78563412 AB 3412 FEFFFFFF EFBEADDE 01000000 0000803F "
                       "00000000000000C0"));

    CArchive in = Loader(out);
    uint32_t c1, c2, c3, dw;
    uint8_t b;
    uint16_t w;
    int32_t l;
    bool flag;
    float f;
    double d;
    // The values carry no type marks, so they must be read in exactly the order written. The chain
    // stops at the first failure, so past this line every variable has been set.
    ASSERT_TRUE(in.ReadCount(c1) && in.ReadCount(c2) && in.ReadCount(c3) && in.ReadByte(b) && in.ReadWord(w) &&
                in.ReadLong(l) && in.ReadDWord(dw) && in.ReadBool(flag) && in.ReadFloat(f) && in.ReadDouble(d));
    EXPECT_EQ(c1, 0xFFFEu);
    EXPECT_EQ(c2, 0xFFFFu);
    EXPECT_EQ(c3, 0x12345678u);
    EXPECT_EQ(l, -2);
    EXPECT_TRUE(flag);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, -2.0);
}

TEST(ArchiveTest, ClassWrittenTwiceNullAndKnownObject)
{
    CThing a, b;
    a.value = 7;
    a.text = "ab";
    b.value = 8;
    std::vector<uint8_t> out;
    CArchive ar(out);
    ASSERT_TRUE(ar.WriteObject(&a));       // class 1, object 2
    ASSERT_TRUE(ar.WriteObject(nullptr));
    ASSERT_TRUE(ar.WriteObject(&b));       // class known, object 3
    ASSERT_TRUE(ar.WriteObject(&a));       // object 2 again
    // FFFF announces a new class, then come schema 2, name length 6, the name and the object's
    // fields. 0000 is null. 0180 is 0x8001, the high bit marking class 1, and 0200 refers to
    // object 2. Classes and objects share one numbering that starts at 1.
    EXPECT_EQ(out, Hex("FFFF 0200 0600 435468696E67 07000000 02 6162"
                       "0000"
                       "0180 08000000 00"
                       "0200"));

    CArchive in = Loader(out);
    std::unique_ptr<CObject> first, null, second, again;
    CObject* ref = nullptr;
    ASSERT_TRUE(in.ReadObject(&CThing::kClass, first));
    ASSERT_TRUE(in.ReadObject(nullptr, null));
    ASSERT_TRUE(in.ReadObject(&CThing::kClass, second));
    // The fourth entry is only a reference, so the owning pointer stays null and ref gets the
    // address. Object 2 thus keeps a single owner, first.
    ASSERT_TRUE(in.ReadObject(&CThing::kClass, again, &ref));
    EXPECT_EQ(null, nullptr);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(ref, first.get());
    auto* t = static_cast<CThing*>(first.get());
    EXPECT_EQ(t->value, 7);
    EXPECT_EQ(t->text, "ab");
    // This is the schema written with the class, 2, as seen from inside Serialize().
    EXPECT_EQ(t->schemaSeen, 2);
    EXPECT_EQ(static_cast<CThing*>(second.get())->value, 8);
}

// CHolder's number holds the versionable flag as well as 1, but only 0100 may appear in the bytes.
TEST(ArchiveTest, VersionableSchemaIsWrittenWithoutItsFlag)
{
    CHolder h;
    h.inner = std::make_unique<CThing>();
    std::vector<uint8_t> out;
    CArchive ar(out);
    ASSERT_TRUE(ar.WriteObject(&h));
    // CHolder: class 1, object 2; CThing: class 3, object 4; then a null peer.
    EXPECT_EQ(out, Hex("FFFF 0100 0700 43486F6C646572 FFFF 0200 0600 435468696E67 00000000 00 0000"));
}

TEST(ArchiveTest, IndexesFrom0x7FFFUseTheBigTag)
{
    // 0x3FFF things take class 1 and objects 2..0x4000; holders push past 0x7FFF.
    std::vector<std::unique_ptr<CThing>> things(0x3FFF);
    std::vector<uint8_t> out;
    CArchive ar(out);
    for (auto& t : things) {
        t = std::make_unique<CThing>();
        ASSERT_TRUE(ar.WriteObject(t.get()));
    }
    // Object indexes reach 0x7FFE with 0x3FFE more things.
    std::vector<std::unique_ptr<CThing>> more(0x3FFE);
    for (auto& t : more) {
        t = std::make_unique<CThing>();
        ASSERT_TRUE(ar.WriteObject(t.get()));
    }
    // Only the bytes from here on are compared; the 0x7FFD things before them serve to push the
    // numbering up to the limit.
    size_t mark = out.size();
    CHolder h; // new class 0x7FFF, object 0x8000
    h.peer = things[0].get();
    ASSERT_TRUE(ar.WriteObject(&h));
    ASSERT_TRUE(ar.WriteObject(&h)); // object 0x8000 by the big tag
    CHolder h2; // known class 0x7FFF by the big class tag, object 0x8001
    ASSERT_TRUE(ar.WriteObject(&h2));
    std::vector<uint8_t> tail(out.begin() + mark, out.end());
    // The holder's peer is 0200, object 2. 0x7FFF is not usable as a short index, because FF7F
    // announces a 32-bit tag: 00800000 is object 0x8000, and FF7F0080 is 0x80007FFF, whose top bit
    // marks class 0x7FFF.
    EXPECT_EQ(tail, Hex("FFFF 0100 0700 43486F6C646572 0000 0200"
                        "FF7F 00800000"
                        "FF7F FF7F0080 0000 0000"));

    CArchive in = Loader(out);
    // The loaded things must stay alive until the holder is read, because its peer refers back to
    // the first of them and a dropped object is refused.
    std::vector<std::unique_ptr<CObject>> loaded;
    for (size_t i = 0; i < things.size() + more.size(); ++i) {
        std::unique_ptr<CObject> o;
        ASSERT_TRUE(in.ReadObject(&CThing::kClass, o)) << i;
        loaded.push_back(std::move(o));
    }
    std::unique_ptr<CObject> holder, none, holder2;
    CObject* ref = nullptr;
    ASSERT_TRUE(in.ReadObject(&CHolder::kClass, holder));
    EXPECT_EQ(static_cast<CHolder*>(holder.get())->peer, loaded[0].get());
    // The second write of the same holder comes back as a reference, so none stays empty and ref
    // is the holder read just before.
    ASSERT_TRUE(in.ReadObject(&CHolder::kClass, none, &ref));
    EXPECT_EQ(ref, holder.get());
    ASSERT_TRUE(in.ReadObject(&CHolder::kClass, holder2));
    EXPECT_NE(holder2, nullptr);
    EXPECT_EQ(in.GetPosition(), out.size());
}

TEST(ArchiveTest, DamagedBytesFailWithTheirReason)
{
    // Some bytes by example: 4000 is a name length of 64 with two bytes left; 0180 asks for class
    // 1 while the table is empty; 0280 asks for class 2, but index 2 is the object just read;
    // FFFFFF7F is a text length of 0x7FFFFFFF.
    struct Case {
        const char* name;
        const char* bytes;
        ArchiveError error;
    } cases[] = {
        {"empty", "", ArchiveError::EndOfFile},
        {"tag cut", "FF", ArchiveError::EndOfFile},
        {"name past the end", "FFFF 0200 4000 4354", ArchiveError::BadLength},
        {"unknown class", "FFFF 0100 0300 435A5A", ArchiveError::UnknownClass},
        {"other schema of a fixed class", "FFFF 0300 0600 435468696E67 00000000 00", ArchiveError::BadSchema},
        {"class never written", "0180", ArchiveError::BadIndex},
        {"object never written", "0500", ArchiveError::BadIndex},
        {"big object tag past the table", "FF7F 10000000", ArchiveError::BadIndex},
        {"object index used as a class", "FFFF 0200 0600 435468696E67 00000000 00 0280", ArchiveError::BadIndex},
        {"text past the end", "FFFF 0200 0600 435468696E67 00000000 FF FFFF FFFFFF7F", ArchiveError::BadLength},
        {"wide text", "FFFF 0200 0600 435468696E67 00000000 FF FEFF 01", ArchiveError::BadLength},
        {"body cut", "FFFF 0200 0600 435468696E67 0000", ArchiveError::EndOfFile},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Hex(c.bytes);
        CArchive in = Loader(bytes);
        // Read objects until one fails; what was read before it stays owned here.
        std::vector<std::unique_ptr<CObject>> read;
        bool failed = false;
        // At most one good object comes before the damage in these cases, so four tries are
        // enough, and the limit ends the loop should nothing fail.
        for (int i = 0; i < 4 && !failed; ++i) {
            std::unique_ptr<CObject> o;
            // No class is asked for, so the error comes from the bytes and not from a mismatch
            // with the caller's wish.
            failed = !in.ReadObject(nullptr, o);
            if (failed) {
                EXPECT_EQ(o, nullptr) << c.name;
            }
            read.push_back(std::move(o));
        }
        EXPECT_TRUE(failed) << c.name;
        EXPECT_EQ(in.GetError(), c.error) << c.name;
        uint8_t b;
        // After a failure the archive must refuse further reads, so a caller may check once at the
        // end instead of after each value.
        EXPECT_FALSE(in.ReadByte(b)) << c.name << ": a failure sticks";
    }
}

TEST(ArchiveTest, WrongClassReferencesWhereAnOwnedObjectIsWantedAndToADroppedObject)
{
    CThing a;
    std::vector<uint8_t> out;
    CArchive ar(out);
    ar.WriteObject(&a);
    // The second write adds only a reference, 0200, to the object written in full just before.
    ar.WriteObject(&a);

    CArchive wrong = Loader(out);
    std::unique_ptr<CObject> o;
    // The bytes are sound, but the first object is a CThing where a CHolder is asked for.
    EXPECT_FALSE(wrong.ReadObject(&CHolder::kClass, o));
    EXPECT_EQ(wrong.GetError(), ArchiveError::WrongClass);

    CArchive owned = Loader(out);
    ASSERT_TRUE(owned.ReadOwnedObject(&CThing::kClass, o));
    std::unique_ptr<CObject> second;
    // ReadOwnedObject() has no way to return a reference, and the object already has an owner in
    // o. Accepting it would give the object two owners, so the call fails with BadIndex.
    EXPECT_FALSE(owned.ReadOwnedObject(&CThing::kClass, second));
    EXPECT_EQ(owned.GetError(), ArchiveError::BadIndex);

    // Its reader has dropped the object since: the reference is refused, not followed.
    CArchive dropped = Loader(out);
    ASSERT_TRUE(dropped.ReadObject(&CThing::kClass, o));
    o.reset();
    CObject* ref = nullptr;
    EXPECT_FALSE(dropped.ReadObject(&CThing::kClass, second, &ref));
    EXPECT_EQ(dropped.GetError(), ArchiveError::BadIndex);
    // The failed read must leave ref null, so the caller is not handed the address of the deleted
    // object.
    EXPECT_EQ(ref, nullptr);
}

} // namespace
