// The configuration document: golden bytes of a document with two servers and a filter,
// read back equal; a version 256 document without a filter; newer documents and newer
// server entries refused whole with the document left empty; damaged files; the file
// readable by its owner only; and only the auto-connect server's link started.
#include "DocTestSupport.h"
#include "kernel/CacheFixture.h"
#include "kernel/GoldenBytes.h"
#include "support/TestEnv.h"

#include "document/AdminDoc.h"
#include "document/archive/GridParam.h"
#include "kernel/link/AdminKernelConnection.h"
#include "platform/ArchiveFile.h"
#include "res/StringTable.h"
#include "simkernel/SimKernel.h"
#include "ui/AdminMessageBox.h"
#include "ui/KernelPromptBox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using namespace corvane::test;

namespace {

// Gives the archive form of a short string: one length byte, then the characters, with no
// terminator. The vector is first filled with the length and the text is then copied over
// everything but the first byte, so "old" becomes 03 6F 6C 64 and an empty string becomes a single
// 00. The length is cast to one byte, so the text has to stay short.
std::vector<uint8_t> Str(const std::string& s)
{
    std::vector<uint8_t> v(s.size() + 1, uint8_t(s.size()));
    std::copy(s.begin(), s.end(), v.begin() + 1);
    return v;
}

// A new class: its tag, schema and name.
Golden& NewClass(Golden& g, uint16_t schema, const std::string& name)
{
    // Both numbers go low byte first: schema 257 is written 01 01, and the 16 characters of
    // "CAdminDocVersion" give the length 10 00. The high byte of the length is fixed at 0, so
    // names must stay below 256 characters.
    g.hex("FFFF").bytes({uint8_t(schema), uint8_t(schema >> 8), uint8_t(name.size()), 0});
    // Handing back the same Golden lets the caller chain the object's fields, which have to follow
    // the class name directly.
    return g.bytes(std::vector<uint8_t>(name.begin(), name.end()));
}

// A layout's own fields as it writes them (their form is tested with the grid views).
std::vector<uint8_t> Body(CGridLayout& layout)
{
    std::vector<uint8_t> out;
    // The archive writes straight into the vector. Serialize is called on the layout itself, so no
    // class record comes out; Expected() puts that in front with NewClass.
    CArchive ar(out);
    layout.Serialize(ar);
    return out;
}

// Builds a new layout on each call, so the copy given to the document, the copy behind the
// expected bytes and the copy compared after reading are separate objects with equal content. The
// 4 is what GetLayoutVersion() must return after the round trip.
std::unique_ptr<CGXSharedBrowseParam> ServerLayout()
{
    auto layout = std::make_unique<CGXSharedBrowseParam>(4);
    layout->name = "Login Status";
    return layout;
}

// Like ServerLayout(), a new object per call. The name and the two columns make it differ from a
// default layout, so a reader that dropped the fields would fail SameLayout.
std::unique_ptr<CGXGridParam> DocumentLayout()
{
    auto layout = std::make_unique<CGXGridParam>();
    layout->name = "Mine";
    layout->columns.resize(2);
    return layout;
}

// A connection object's fields with the default settings.
Golden& Connection(Golden& g, const std::string& address)
{
    // Just the address varies. The remaining bytes stand for untouched ConnectionSettings, which
    // is why AddServer sets nothing but the address; changing another setting there would break
    // the golden bytes.
    return g.hex("01 01").bytes(Str(address)).hex("01000000 9600 0F00 8967");
}

// Ties the document to scripted message boxes and supplies the golden file that the tests read,
// cut short and alter. Refusals end up in boxes.shown, and a test that expects several must clear
// that list between them.
class DocumentFile : public IsolatedTest {
protected:
    // The kernel's own refusals reach the user as the program shows them: as boxes.
    DocumentFile()
    {
        SetMessageBoxHost(&boxes);
        SetKernelPrompter(&prompter);
    }
    ~DocumentFile() override
    {
        // Both hosts are reached through global pointers to members of this fixture, so they are
        // reset here, before the members are destroyed. The order is the reverse of the
        // constructor's.
        SetKernelPrompter(nullptr);
        SetMessageBoxHost(nullptr);
    }

    // The document takes ownership through the unique_ptr; the returned pointer is just for
    // further set-up and is good for as long as the document keeps the server.
    static CKernelData* AddServer(CAdminDoc& doc, const std::string& address, const std::string& user)
    {
        CKernelData* server = doc.AddServer(std::make_unique<CKernelData>());
        ConnectionSettings settings;
        settings.address = address;
        server->SetConnectionSettings(settings);
        server->SetUserName(user);
        return server;
    }

    // Two servers, the first with its password saved, the second with a grid layout,
    // a document grid layout and the view filter 3.
    static void Describe(CAdminDoc& doc)
    {
        // Auto-connect is left alone for this server, and reading it back as 1 shows the default.
        // The second server sets it to 0, so both values pass through the file.
        CKernelData* east = AddServer(doc, "10.1.2.3", "admin");
        east->SetPassword(ScrambledText("ABCD0123A"));
        east->SetSavePassword(true);
        CKernelData* west = AddServer(doc, "10.1.2.4", "monitor");
        // SetSavePassword is not called here, so this text must not reach the file. Expected() has
        // an empty string in its place.
        west->SetPassword(ScrambledText("NOTSAVED"));
        west->SetAutoConnect(0);
        west->GetGridLayouts()["Login Status"] = ServerLayout();
        doc.GridParams().Add(DocumentLayout());
        doc.ChooseViewFilter(VIEW_FILTER_LOGGED_ON);
    }

    // Spells out by hand the bytes that saving Describe() must give, in file order: version
    // object, server count, server entries, count and objects of the document's grid layouts, view
    // filter. The layout bodies are the exception, as they come from the layouts' own Serialize. A
    // change to Describe() needs the matching change here.
    static Golden Expected()
    {
        Golden g;
        NewClass(g, 257, "CAdminDocVersion");
        g.hex("0200");
        // Classes and objects share one running index in the archive: the version class is 1 and
        // its object 2, this class 3 and the first server 4, the connection class 5 and its object
        // 6. A later use of a class is written as its index with the top bit set, so 3 becomes
        // 0x8003, or 03 80 in the file.
        NewClass(g, 258, "CKernelData");
        NewClass(g, 1, "CAdminKernelConnection");
        Connection(g, "10.1.2.3").bytes(Str("admin")).hex("0000 01000000").bytes(Str("ABCD0123A"));
        // The second entry refers to the classes by their indexes (3 and 5).
        g.hex("0380 0580");
        // The 0100 is a count of one grid layout, stored as its name followed by the object. The
        // first server has 0000 at this place and therefore no name or object.
        Connection(g, "10.1.2.4").bytes(Str("monitor")).hex("0100").bytes(Str("Login Status"));
        NewClass(g, 0x100, "CGXSharedBrowseParam").bytes(Body(*ServerLayout()));
        g.hex("00000000 00");
        NewClass(g.hex("0100"), 1, "CGXGridParam").bytes(Body(*DocumentLayout()));
        g.hex("03000000");
        return g;
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. Calling it
    // again with the same name replaces the contents, which the loops below rely on.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = m_dir.file(name);
        EXPECT_TRUE(platform::WriteDocumentFile(path, bytes));
        return path;
    }

    ScriptedMessageBox boxes;
    MessageBoxPrompter prompter;
};

TEST_F(DocumentFile, TwoServersAndAFilterGoldenBytesAndBack)
{
    // The saving document lives in its own block, so what is checked further down can come from
    // nowhere but the file.
    const std::string path = m_dir.file("servers.crv");
    {
        CAdminDoc doc;
        Describe(doc);
        EXPECT_TRUE(doc.IsModified());
        ASSERT_TRUE(doc.OnSaveDocument(path));
        EXPECT_FALSE(doc.IsModified());
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadDocumentFile(path, bytes));
    // Comparing with bytes built by hand catches a change made to writer and reader alike, which a
    // plain round trip would let through.
    EXPECT_EQ(bytes, Expected().get());
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the document holds scrambled passwords";

    CAdminDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_FALSE(back.IsModified());
    ASSERT_EQ(back.GetServerCount(), 2u);
    CKernelData* east = back.GetServer(0);
    CKernelData* west = back.GetServer(1);
    EXPECT_EQ(east->GetAddress(), "10.1.2.3");
    EXPECT_EQ(east->GetUserName(), "admin");
    // The text comes back in the scrambled form in which Describe() set it.
    EXPECT_EQ(east->GetPassword(), "ABCD0123A");
    EXPECT_TRUE(east->GetSavePassword());
    EXPECT_EQ(east->GetAutoConnect(), 1u);
    EXPECT_EQ(west->GetAddress(), "10.1.2.4");
    EXPECT_EQ(west->GetPassword(), "") << "a password not saved never reaches the file";
    EXPECT_EQ(west->GetAutoConnect(), 0u);
    ASSERT_EQ(west->GetGridLayouts().count("Login Status"), 1u);
    auto* shared = dynamic_cast<CGXSharedBrowseParam*>(west->GetGridLayouts()["Login Status"].get());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetLayoutVersion(), 4);
    EXPECT_TRUE(shared->SameLayout(*ServerLayout()));
    ASSERT_EQ(back.GridParams().GetCount(), 1u);
    auto* own = dynamic_cast<CGXGridParam*>(back.GridParams().Get(0));
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->SameLayout(*DocumentLayout()));
    EXPECT_EQ(back.GetViewFilterId(), uint32_t(VIEW_FILTER_LOGGED_ON));
    EXPECT_STREQ(back.GetFilterName(), "Systems Logged In");

    // Written again, the same bytes.
    ASSERT_TRUE(back.OnSaveDocument(path));
    // The second save starts from the document that was read, so equal bytes show that reading
    // lost nothing and that the password was not scrambled a second time.
    ASSERT_TRUE(platform::ReadDocumentFile(path, bytes));
    EXPECT_EQ(bytes, Expected().get());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DocumentFile, Version256HasNoFilter)
{
    Golden g;
    NewClass(g, 256, "CAdminDocVersion");
    g.hex("0100");
    NewClass(g, 257, "CKernelData");
    NewClass(g, 1, "CAdminKernelConnection");
    // A schema 257 entry has one more string after the user name than a schema 258 entry. The
    // reader has to consume "obsolete", or the fields behind it would be read from the wrong
    // place.
    Connection(g, "10.9.9.9").bytes(Str("old")).bytes(Str("obsolete")).hex("0000 00000000").bytes(Str(""));
    // A count of zero grid layouts ends the file. With no filter stored, the document must fall
    // back to the entire system.
    g.hex("0000");
    CAdminDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Write("old.crv", g.get())));
    ASSERT_EQ(doc.GetServerCount(), 1u);
    EXPECT_EQ(doc.GetServer(0)->GetUserName(), "old");
    EXPECT_EQ(doc.GetViewFilterId(), uint32_t(VIEW_FILTER_ENTIRE_SYSTEM));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DocumentFile, NewerVersionsAreRefusedWholeAndTheDocumentStaysEmpty)
{
    const std::vector<uint8_t> good = Expected().get();
    // The document's version; the server entries' schema, in the class record that the
    // first entry writes and the second refers to.
    std::vector<uint8_t> newerDocument = good;
    newerDocument[2] = 2; // 258
    std::vector<uint8_t> newerEntry = good;
    // The sum walks to the entry's schema: tag 2, schema 2, name length 2, name 16, server count 2
    // and the next tag 2 make offset 26. The low byte there is 02 of 258 (02 01), and 03 turns it
    // into 259.
    newerEntry[2 + 2 + 2 + 16 + 2 + 2] = 3; // 259
    struct Case {
        const char* what;
        const std::vector<uint8_t>* bytes;
        uint32_t message;
    } cases[] = {{"document 258", &newerDocument, 1009}, {"server entry 259", &newerEntry, 1078}};
    for (const Case& c : cases) {
        CAdminDoc doc;
        // The document starts with a server of its own, so a count of 0 after the refusal proves
        // that the old content was dropped too, not just that nothing was added.
        CKernelData* before = doc.AddServer(std::make_unique<CKernelData>());
        before->SetUserName("in the document before");
        EXPECT_FALSE(doc.OnOpenDocument(Write("newer.crv", *c.bytes))) << c.what;
        EXPECT_EQ(doc.GetServerCount(), 0u) << c.what;
        EXPECT_EQ(doc.GridParams().GetCount(), 0u) << c.what;
        EXPECT_EQ(doc.GetViewFilterId(), uint32_t(VIEW_FILTER_ENTIRE_SYSTEM)) << c.what;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.what << ": the refusal alone is shown";
        EXPECT_EQ(boxes.shown[0].text, LoadResString(c.message)) << c.what;
        boxes.shown.clear();
    }
    EXPECT_EQ(LoadResString(1009), "Invalid file version");
}

TEST_F(DocumentFile, DamagedOrMissingFilesAreShownAndLeaveTheDocumentEmpty)
{
    const std::vector<uint8_t> good = Expected().get();
    // Tries each proper prefix of the good file, from no bytes up to one byte short. None may pass
    // as a complete document, even when the cut falls inside the filter at the very end.
    for (size_t n = 0; n < good.size(); ++n) {
        CAdminDoc doc;
        std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        EXPECT_FALSE(doc.OnOpenDocument(Write("cut.crv", cut))) << n;
        EXPECT_EQ(doc.GetServerCount(), 0u) << n;
        ASSERT_EQ(boxes.shown.size(), 1u) << n;
        EXPECT_NE(boxes.shown[0].text.find("could not be opened"), std::string::npos) << n;
        boxes.shown.clear();
    }
    // A count far beyond the file, a document that starts with something else, a
    // server entry that is a reference to an object read before.
    Golden huge;
    // FFFF in the count's place announces a 32-bit count, here 0x00FFFFFF or 16777215 servers,
    // with no data behind it. Reading must fail cleanly when the bytes run out.
    NewClass(huge, 257, "CAdminDocVersion").hex("FFFF FFFFFF00");
    Golden other;
    NewClass(other, 258, "CKernelData");
    Golden reference;
    // One server is announced, but 0200 refers back to object 2, the version object just read,
    // where a new server entry belongs.
    NewClass(reference, 257, "CAdminDocVersion").hex("0100 0200");
    for (const Golden* bad : {&huge, &other, &reference}) {
        CAdminDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Write("bad.crv", bad->get())));
        EXPECT_EQ(doc.GetServerCount(), 0u);
        EXPECT_EQ(boxes.shown.size(), 1u);
        boxes.shown.clear();
    }
    CAdminDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(m_dir.file("missing.crv")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("missing.crv"), std::string::npos);
    boxes.shown.clear();
    // A FIFO is refused at once instead of waiting for a writer.
    ASSERT_EQ(mkfifo(m_dir.file("pipe.crv").c_str(), 0600), 0);
    EXPECT_FALSE(doc.OnOpenDocument(m_dir.file("pipe.crv")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("pipe.crv"), std::string::npos);
    boxes.shown.clear();
    // The folder does not exist, so the save itself must fail, return false and show its own
    // message.
    EXPECT_FALSE(doc.OnSaveDocument(m_dir.file("no/such/folder.crv")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("could not be saved"), std::string::npos);
}

TEST_F(DocumentFile, SavingAsksTheGridViewsForTheirLayoutsFirst)
{
    CAdminDoc doc;
    HintLog log;
    RecordingView view(log, "view");
    RecordingFrame frame(log, "frame");
    doc.AddView(&view);
    CKernelData* server = AddServer(doc, "10.1.2.3", "admin");
    server->AddFrame(&frame);
    const std::string path = m_dir.file("saved.crv");
    // Runs inside OnSaveDocument. The file must not exist yet, and the layout added here must
    // still be written, which fixes the order: hint first, then serialization.
    view.onHint = [&](const DocHint& hint) {
        EXPECT_EQ(hint.code, HINT_ABOUT_TO_SAVE);
        ASSERT_NE(hint.object, nullptr);
        EXPECT_EQ(static_cast<CGridHint*>(hint.object)->id, 24);
        struct stat st;
        EXPECT_NE(stat(path.c_str(), &st), 0) << "told before the file is written";
        doc.GridParams().Add(DocumentLayout());
    };
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // The document's views hear the hint before the frames of its servers.
    EXPECT_EQ(log.heard, (std::vector<std::string>{"view", "frame"}));
    EXPECT_NE(frame.lastObject, nullptr);
    CAdminDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_EQ(back.GridParams().GetCount(), 1u) << "the layout stored on the hint is in the file";
}

TEST_F(DocumentFile, ClosingAModifiedDocumentAsksToSave)
{
    // Each row gives the state, the user's answer, the result of the save and what must follow.
    // Yes with a failing save keeps the document open after one attempt, No closes without saving,
    // and Cancel keeps it open without saving.
    struct Case {
        bool modified;
        int32_t answer; // 0: no question
        bool saveWorks;
        bool mayClose;
        int saves;
    } cases[] = {
        {false, 0, true, true, 0},     {true, IDYES, true, true, 1}, {true, IDYES, false, false, 1},
        {true, IDNO, true, true, 0},   {true, IDCANCEL, true, false, 0},
    };
    for (const Case& c : cases) {
        CAdminDoc doc;
        doc.SetModifiedFlag(c.modified);
        // The answer is queued before the call because the question is asked inside SaveModified.
        // An unmodified document gets none, so a question there would stand out.
        if (c.answer)
            boxes.Answer(c.answer);
        int saves = 0;
        EXPECT_EQ(doc.SaveModified("servers.crv", [&] { ++saves; return c.saveWorks; }), c.mayClose);
        EXPECT_EQ(saves, c.saves);
        ASSERT_EQ(boxes.shown.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(boxes.shown[0].text, "Save changes to servers.crv?");
            EXPECT_EQ(boxes.shown[0].flags & MB_TYPEMASK, uint32_t(MB_YESNOCANCEL));
        }
        boxes.shown.clear();
    }
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(DocumentFile, OnlyTheAutoConnectServersLinkStarts)
{
    SimKernel kernel;
    // Port 0 lets the system pick a free port; kernel.Port() then supplies the real one for the
    // saved settings.
    ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
    std::string path = m_dir.file("two.crv");
    {
        CAdminDoc doc;
        // The order of the values fixes the positions checked later: server 0 is the manual one
        // and server 1 the automatic one.
        for (uint32_t autoConnect : {0u, 1u}) {
            // With its password saved the started server logs in without a dialog.
            CKernelData* server = AddServer(doc, "127.0.0.2", autoConnect ? "admin" : "manual");
            ConnectionSettings settings = server->GetConnectionSettings();
            settings.port = kernel.Port();
            server->SetConnectionSettings(settings);
            server->SetAutoConnect(autoConnect);
            CEncryptedString password;
            password.SetPlainText("admin");
            server->SetPassword(password);
            server->SetSavePassword(true);
        }
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    ManualExecutor ui;
    CAdminDoc doc;
    // Must come before OnOpenDocument, since opening the document is what starts the auto-connect
    // link.
    doc.SetLinkServices({nullptr, &ui});
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(doc.GetServerCount(), 2u);
    CAdminKernelConnection* manual = doc.GetServer(0)->GetConnection();
    CAdminKernelConnection* automatic = doc.GetServer(1)->GetConnection();
    ASSERT_NE(manual, nullptr);
    ASSERT_NE(automatic, nullptr);
    // Work queued for the user interface runs just while it is pumped, so the wait has to pump. It
    // covers both ends: the link is connected and the kernel counts one login.
    EXPECT_TRUE(PumpUntil(ui, [&] { return automatic->IsConnected() && kernel.LoggedInCount() == 1; }));
    // Checked after the other server has logged in, so a link wrongly started on opening would
    // have shown itself.
    EXPECT_FALSE(manual->IsStarted());
    EXPECT_EQ(kernel.Consoles().size(), 1u);
    // Closing the document stops the link.
    doc.OnCloseDocument();
    EXPECT_EQ(doc.GetServerCount(), 0u);
    // The kernel learns of the closed link a little later, hence a wait of up to ten seconds
    // instead of an immediate check.
    EXPECT_TRUE(kernel.WaitUntil([&] { return kernel.Consoles().empty(); }, std::chrono::seconds(10)));
}

} // namespace
