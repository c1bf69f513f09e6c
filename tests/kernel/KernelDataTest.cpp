// A server entry of the configuration document: golden bytes of schema 258, the
// older forms 256 and 257, refusal of newer versions, the saved-password choice, and
// the document file's mode. Also the frame list of a server.
#include "CacheFixture.h"
#include "GoldenBytes.h"
#include "support/TestEnv.h"

#include "kernel/link/AdminKernelConnection.h"
#include "kernel/data/KernelData.h"
#include "platform/ArchiveFile.h"
#include "res/StringTable.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using namespace corvane::test;

namespace {

// "CKernelData" with schema 258, then its connection object (class and object tags).
Golden EntryHead(uint16_t schema)
{
    Golden g;
    // The head is laid down as the archive writes a new class: the tag FFFF, the schema as a
    // little-endian word (258 becomes 02 01), the name's length as a word (0B00 is 11) and then
    // the name without a terminator. The class tag of the connection object below has the same
    // shape, with 1600 for its 22 letters.
    g.hex("FFFF").bytes({uint8_t(schema), uint8_t(schema >> 8)}).hex("0B00");
    g.bytes(std::vector<uint8_t>{'C', 'K', 'e', 'r', 'n', 'e', 'l', 'D', 'a', 't', 'a'});
    g.hex("FFFF 0100 1600");
    std::string name = "CAdminKernelConnection";
    g.bytes(std::vector<uint8_t>(name.begin(), name.end()));
    // The first 01 is the kernel connection's version byte and the second its base's.
    // NewerVersionsAreRefusedWithMessage1078 overwrites each by offset, so moving or adding a byte
    // before them means changing that offset as well. The 08 is the length of the address that
    // follows.
    g.hex("01 01 08").bytes({'1', '0', '.', '1', '.', '2', '.', '3'});
    // The last word is the port in little-endian order: 89 67 is 0x6789, or 26505, the value the
    // tests expect from a loaded entry.
    g.hex("01000000 9600 0F00 8967");
    return g;
}

// A string in the archive is one length byte and then its text, so "PW" becomes 02 50 57. The
// vector is first filled with the length and the text is copied over all but the first byte. Keep
// the texts short: a length past one byte would be cut by the cast.
std::vector<uint8_t> Str(const std::string& s)
{
    std::vector<uint8_t> v(s.size() + 1, uint8_t(s.size()));
    std::copy(s.begin(), s.end(), v.begin() + 1);
    return v;
}

// A grid layout as the entry stores it, of a form of the test's own: a marker, a
// version and its bytes. The grid views' real layouts are tested with the views.
class BytesLayout : public CGridLayout {
public:
    static const CRuntimeClass kClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    std::unique_ptr<CGridLayout> Clone() const override { return std::make_unique<BytesLayout>(*this); }
    bool Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            // Words go out low byte first, so this marker appears in the golden bytes as 43 52 47
            // 4C.
            ar.WriteDWord(0x4C475243);
            ar.WriteWord(1);
            ar.WriteDWord(uint32_t(bytes.size()));
            ar.Write(bytes.data(), bytes.size());
            return ar.ok();
        }
        uint32_t marker = 0, size = 0;
        uint16_t version = 0;
        if (!ar.ReadDWord(marker) || !ar.ReadWord(version))
            return false;
        if (marker != 0x4C475243 || version != 1)
            return ar.Fail(ArchiveError::BadSchema);
        if (!ar.ReadDWord(size))
            return false;
        // The length is held against the bytes left in the archive before the buffer grows, so a
        // damaged count ends in BadLength and not in a huge allocation.
        if (size > ar.GetSize() - ar.GetPosition())
            return ar.Fail(ArchiveError::BadLength);
        bytes.resize(size);
        return ar.Read(bytes.data(), size);
    }
    std::vector<uint8_t> bytes;
};
// The name is what the archive writes in the class tag and looks up when loading, so it has to
// match the 12 letters spelled out in the golden bytes, not the C++ class name.
const CRuntimeClass BytesLayout::kClass = {"CGXGridParam", 1, [] { return std::unique_ptr<CObject>(new BytesLayout); }};

// The cast is unchecked: it holds only for a non-null layout that a test made or that Load created
// through BytesLayout's class entry.
std::vector<uint8_t>& BytesOf(const std::unique_ptr<CGridLayout>& layout)
{
    return static_cast<BytesLayout&>(*layout).bytes;
}

bool Load(const std::vector<uint8_t>& bytes, std::unique_ptr<CKernelData>& out, ArchiveError* error = nullptr)
{
    // The entry's own class list is copied and extended, because the archive creates layouts from
    // the classes it is handed and "CGXGridParam" must lead to BytesLayout here.
    std::vector<const CRuntimeClass*> classes(CKernelData::ArchiveClasses().begin(), CKernelData::ArchiveClasses().end());
    classes.push_back(&BytesLayout::kClass);
    CArchive ar(bytes.data(), bytes.size(), classes);
    std::unique_ptr<CObject> object;
    bool ok = ar.ReadOwnedObject(&CKernelData::kClass, object);
    if (error)
        *error = ar.GetError();
    // The output is replaced on failure too, so a caller's earlier entry does not survive a
    // refused load. The downcast relies on the class passed to ReadOwnedObject.
    out.reset(static_cast<CKernelData*>(object.release()));
    return ok;
}

// The prompter lives as long as each test, so a box raised while an entry loads is recorded in it
// and the tests can tell a refusal with a message from a silent failure.
class ServerEntry : public ::testing::Test {
protected:
    // The server entry both archive tests store: address, user and scrambled password.
    static void Describe(CKernelData& kd)
    {
        ConnectionSettings settings;
        settings.address = "10.1.2.3";
        kd.SetConnectionSettings(settings);
        kd.SetUserName("admin");
        kd.SetPassword(ScrambledText("ABCD0123A"));
    }
    ScriptedPrompter prompts;
};

// Checks the stored form byte for byte first and then reads the same bytes back, so an error made
// alike in writing and reading cannot cancel itself out.
TEST_F(ServerEntry, Schema258GoldenBytesAndBack)
{
    CKernelData kd;
    Describe(kd);
    kd.SetSavePassword(true);
    auto layout = std::make_unique<BytesLayout>();
    layout->bytes = {0xAB, 0xCD};
    kd.GetGridLayouts()["Login Status"] = std::move(layout);

    std::vector<uint8_t> out;
    CArchive ar(out);
    ASSERT_TRUE(ar.WriteObject(&kd));
    Golden exact = EntryHead(258);
    // After the user name comes the number of layouts as a word, here 1, and then each layout's
    // name ahead of its object.
    exact.bytes(Str("admin")).hex("0100").bytes(Str("Login Status"));
    exact.hex("FFFF 0100 0C00").bytes(std::vector<uint8_t>{'C', 'G', 'X', 'G', 'r', 'i', 'd', 'P', 'a', 'r', 'a', 'm'});
    exact.hex("4352474C 0100 02000000 ABCD");
    // The tail is the auto-connect flag as four bytes, still 1 as in a fresh entry, and the
    // password in the scrambled form it was given.
    exact.hex("01000000").bytes(Str("ABCD0123A"));
    EXPECT_EQ(out, exact.get());

    std::unique_ptr<CKernelData> back;
    ASSERT_TRUE(Load(out, back));
    EXPECT_EQ(back->GetAddress(), "10.1.2.3");
    EXPECT_EQ(back->GetConnectionSettings().port, 26505);
    ASSERT_NE(back->GetConnection(), nullptr) << "the entry's connection object, not yet started";
    EXPECT_EQ(back->GetConnection()->GetAddress(), "10.1.2.3");
    EXPECT_FALSE(back->GetConnection()->IsStarted());
    // Written again, the connection's own settings go into the document.
    back->GetConnection()->SetAckTimeout(30);
    std::vector<uint8_t> again;
    // The second round trip starts from the loaded entry, whose connection object now holds a
    // timeout that its loaded settings did not have. Finding 30 in the third entry shows which of
    // the two is written.
    CArchive store(again);
    ASSERT_TRUE(store.WriteObject(back.get()));
    std::unique_ptr<CKernelData> third;
    ASSERT_TRUE(Load(again, third));
    EXPECT_EQ(third->GetConnectionSettings().ackTimeout, 30);
    EXPECT_EQ(back->GetUserName(), "admin");
    EXPECT_EQ(back->GetPassword(), "ABCD0123A");
    EXPECT_TRUE(back->GetSavePassword()) << "a saved password stays saved";
    EXPECT_EQ(back->GetAutoConnect(), 1u);
    ASSERT_EQ(back->GetGridLayouts().count("Login Status"), 1u);
    EXPECT_EQ(BytesOf(back->GetGridLayouts()["Login Status"]), (std::vector<uint8_t>{0xAB, 0xCD}));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ServerEntry, PasswordNotSavedIsNotWritten)
{
    CKernelData kd;
    Describe(kd);
    kd.SetAutoConnect(0);
    std::vector<uint8_t> out;
    CArchive ar(out);
    ASSERT_TRUE(ar.WriteObject(&kd));
    Golden exact = EntryHead(258);
    // No layouts, auto-connect 0 and an empty string: an unsaved password leaves a single zero
    // byte in its place, so the field order stays the same.
    exact.bytes(Str("admin")).hex("0000 00000000 00");
    EXPECT_EQ(out, exact.get());

    std::unique_ptr<CKernelData> back;
    ASSERT_TRUE(Load(out, back));
    EXPECT_EQ(back->GetPassword(), "");
    EXPECT_FALSE(back->GetSavePassword());
    EXPECT_EQ(back->GetAutoConnect(), 0u);

    // Writing left the password in the live entry; it goes only with this call, since saving was
    // not chosen.
    kd.ForgetPasswordUnlessSaved();
    EXPECT_EQ(kd.GetPassword(), "");
}

TEST_F(ServerEntry, OlderSchemasRead)
{
    // Form 256 has the obsolete text and no password, 257 has both, and 258 has dropped the text
    // and kept the password.
    struct Case {
        uint16_t schema;
        bool obsolete;
        bool password;
    } cases[] = {{256, true, false}, {257, true, true}, {258, false, true}};
    for (const Case& c : cases) {
        Golden bytes = EntryHead(c.schema);
        bytes.bytes(Str("user"));
        // The reader has to consume this text although nothing keeps it; otherwise its length byte
        // would be taken for part of the layout count.
        if (c.obsolete)
            bytes.bytes(Str("old text"));
        bytes.hex("0000 01000000");
        if (c.password)
            bytes.bytes(Str("PW"));
        std::unique_ptr<CKernelData> back;
        ASSERT_TRUE(Load(bytes.get(), back)) << c.schema;
        EXPECT_EQ(back->GetUserName(), "user");
        EXPECT_EQ(back->GetPassword(), c.password ? "PW" : "") << c.schema;
        // The save choice is not stored by itself: it follows from whether a password was found.
        EXPECT_EQ(back->GetSavePassword(), c.password);
    }
}

TEST_F(ServerEntry, NewerVersionsAreRefusedWithMessage1078)
{
    // This entry has a full and otherwise readable body, so only its schema can be the cause of
    // the refusal.
    Golden entry = EntryHead(259);
    entry.bytes(Str("user")).hex("0000 01000000").bytes(Str("PW"));
    Golden connection = EntryHead(258);
    // The kernel connection's version byte 2.
    std::vector<uint8_t> conn = connection.get();
    // Counts up to the connection's first version byte: class tag, schema and name length (2
    // each), 11 letters, the second class head (6) and its 22 letters, which gives 45.
    size_t versionAt = 2 + 2 + 2 + 11 + 6 + 22;
    conn[versionAt] = 2;
    std::vector<uint8_t> base = connection.get();
    base[versionAt + 1] = 2;
    const std::vector<uint8_t> newer = entry.get();
    // The two connection cases end right after the head. They still give the version message, not
    // an end-of-data error, because the version bytes are judged before the rest of the entry is
    // read.
    for (const std::vector<uint8_t>* bytes : std::initializer_list<const std::vector<uint8_t>*>{&newer, &conn, &base}) {
        std::unique_ptr<CKernelData> back;
        ArchiveError error;
        EXPECT_FALSE(Load(*bytes, back, &error));
        EXPECT_EQ(back, nullptr);
        EXPECT_EQ(error, ArchiveError::UserAbort);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Invalid file version (Bad object version)"});
    }
}

TEST_F(ServerEntry, DamagedEntriesFailWithoutABox)
{
    std::vector<uint8_t> good;
    {
        CKernelData kd;
        kd.SetUserName("u");
        auto layout = std::make_unique<BytesLayout>();
        layout->bytes.assign(40, 7);
        kd.GetGridLayouts()["v"] = std::move(layout);
        CArchive ar(good);
        ASSERT_TRUE(ar.WriteObject(&kd));
    }
    // Every cut of a good entry fails cleanly.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + n);
        std::unique_ptr<CKernelData> back;
        EXPECT_FALSE(Load(cut, back)) << n;
    }
    // A layout of another program's form.
    std::vector<uint8_t> foreign = good;
    // Counted back from the end: auto-connect (4), empty password (1), the 40 layout bytes, their
    // length (4), the version (2) and the marker itself (4), so 55 bytes before the end. A change
    // to the entry's tail moves this offset.
    size_t marker = foreign.size() - 4 - 1 - 40 - 4 - 2 - 4;
    foreign[marker] ^= 0xFF;
    std::unique_ptr<CKernelData> back;
    ArchiveError error;
    EXPECT_FALSE(Load(foreign, back, &error));
    EXPECT_EQ(error, ArchiveError::BadSchema);
    EXPECT_TRUE(prompts.shown.empty());
}

// A document may name a layout twice (the later one wins); a reference back to the
// one it replaced must not reach the dropped object.
TEST_F(ServerEntry, LayoutNamedTwiceWinsLastAndAReferenceToTheFirstIsRefused)
{
    // The archive numbers classes and objects in one sequence: entry class 1 and object 2,
    // connection class 3 and object 4, so the first layout's class is 5 and its object 6.
    const std::vector<uint8_t> name{'C', 'G', 'X', 'G', 'r', 'i', 'd', 'P', 'a', 'r', 'a', 'm'};
    auto entry = [&](bool referBack) {
        Golden g = EntryHead(258);
        g.bytes(Str("u")).hex(referBack ? "0300" : "0200");
        g.bytes(Str("a")).hex("FFFF 0100 0C00").bytes(name).hex("4352474C 0100 01000000 01"); // class 5, object 6
        // The tag 0580 is 0x8005: the high bit marks a known class, number 5, followed by a new
        // object of it.
        g.bytes(Str("a")).hex("0580 4352474C 0100 01000000 02");                           // object 7
        if (referBack)
            g.bytes(Str("a")).hex("0600");
        // Auto-connect 0 and an empty password close the entry, so the form without the back
        // reference is complete and loads.
        g.hex("00000000 00");
        return g.get();
    };
    std::unique_ptr<CKernelData> back;
    ASSERT_TRUE(Load(entry(false), back));
    EXPECT_EQ(BytesOf(back->GetGridLayouts()["a"]), std::vector<uint8_t>{2});
    ArchiveError error;
    EXPECT_FALSE(Load(entry(true), back, &error));
    EXPECT_EQ(error, ArchiveError::BadIndex);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ServerEntry, DocumentFileIsTheOwnersOnly)
{
    TempDir dir;
    std::string path = dir.file("servers.crv");
    CKernelData kd;
    kd.SetPassword(ScrambledText("SCRAMBLED"));
    kd.SetSavePassword(true);
    std::vector<uint8_t> bytes;
    CArchive ar(bytes);
    ASSERT_TRUE(ar.WriteObject(&kd));
    ::umask(022);
    // Under the mask 022 a file created with ordinary permissions would be readable by others, so
    // the 0600 found below has to come from the writer itself.
    ASSERT_TRUE(platform::WriteDocumentFile(path, bytes));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(platform::WriteDocumentFile(path, bytes)) << "replacing keeps working";
    std::vector<uint8_t> read;
    ASSERT_TRUE(platform::ReadDocumentFile(path, read));
    EXPECT_EQ(read, bytes);
    std::string error;
    EXPECT_FALSE(platform::ReadDocumentFile(dir.file("missing.crv"), read, &error));
    EXPECT_FALSE(error.empty());
    // A missing parent folder is reported as a failure; the writer does not create it.
    EXPECT_FALSE(platform::WriteDocumentFile(dir.file("no/such/folder.crv"), bytes, &error));
}

class Frame : public CKernelFrame {
public:
    explicit Frame(int answer) : m_answer(answer) {}
    // Records the hint and returns a fixed number, so a test can see both who was called and whose
    // answer came back.
    int OnKernelUpdate(int hint, void*) override
    {
        hints.push_back(hint);
        return m_answer;
    }
    std::vector<int> hints;

private:
    int m_answer;
};

TEST(KernelDataFrames, AddedOnceNotifiedInOrder)
{
    CKernelData kd;
    Frame a(1), b(2), never(3);
    // Without frames the answer is 0.
    EXPECT_EQ(kd.NotifyFrames(7, &kd), 0);
    kd.AddFrame(&a);
    kd.AddFrame(&b);
    // Adding a frame again neither doubles it nor moves it to the end: b stays last, which is why
    // its answer 2 is returned below.
    kd.AddFrame(&a);
    kd.RemoveFrame(&never);
    EXPECT_EQ(kd.GetFrames().size(), 2u);
    EXPECT_EQ(kd.NotifyFrames(7, &kd), 2) << "the last frame's answer";
    kd.RemoveFrame(&b);
    EXPECT_EQ(kd.NotifyFrames(9, &kd), 1);
    EXPECT_EQ(a.hints, (std::vector<int>{7, 9}));
    EXPECT_EQ(b.hints, (std::vector<int>{7}));
}

// Pins the values an entry has before any login or load, among them no cache and the default port.
TEST(KernelDataFrames, AFreshEntry)
{
    CKernelData kd;
    EXPECT_EQ(kd.GetLastLoginResult(), 13);
    EXPECT_EQ(kd.GetAutoConnect(), 1u);
    EXPECT_EQ(kd.GetSessionId(), 0);
    EXPECT_EQ(kd.GetCache(), nullptr);
    EXPECT_EQ(kd.GetAdminLevel(), 0);
    EXPECT_EQ(kd.GetConnectionSettings().port, 26505);
}

} // namespace
