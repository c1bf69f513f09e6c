// The update records written against the simulated kernel by a real server entry logged in
// over TCP on 127.0.0.2, while the wizard is modal (the kernel's messages held back): a new
// version and the nodes of its type, a version re-used, Run Later, refusals of the version
// and of the nodes with a retry, another console's versions, the refusals made before
// anything is sent, and the template and version queries.
#include "support/TestEnv.h"
#include "support/Wait.h"

#include "SwUpdateTestSupport.h"

#include "infra/EncryptedString.h"
#include "infra/UiExecutor.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "swupdate/SUwWriter.h"

#include <gtest/gtest.h>

using namespace corvane::test;
using V = tables::ApplicationVersions;
using U = tables::AppUpgrade;

namespace {

// Node types are single bits, so a mask can name several types at once (the template query passes
// both together). The same bit is what a version row stores in AppID.
constexpr uint64_t kKivo = 0x1000;
constexpr uint64_t kCorsa = 0x2000;

// Each test fills or adjusts the writer's values, lets it write through the logged-in console, and
// then reads the result from the kernel's own tables rather than from the console's cache. A test
// therefore fails when the console merely believes a write went through. Requests() adds the other
// half: what was sent, and in which order.
class Writer : public IsolatedTest {
protected:
    void SetUp() override
    {
        // The demo rows go in before the login. The tests count on them: versions 1 and 2, the
        // nodes 10002, 10003 and admin, and the templates Kivo and Corsa. The next version the
        // kernel creates therefore gets id 3.
        kernel.WithDatabase([](CSimDatabase& db) { db.AddSoftwareUpdateDemo(); });
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        // Requests() reads back the messages kept here, so keeping has to be switched on before
        // the first write.
        kernel.KeepReceived(64, 1 << 22);
        ASSERT_TRUE(swupdatetest::LogIn(kernel, kd, ui));
        // The wizard is modal: what the kernel pushes waits until the writer lets it through.
        CAdminKernelConnection::OnModalDepthChanged(1);
        // A reference into the writer: the assignments below are its input, with no later call to
        // hand them over. Together they describe a version the demo data lacks, so an unchanged
        // write creates one.
        SUwValues& v = writer.Values();
        v = {};
        v.rpx = "50000";
        v.app = "40200";
        v.build = "00402.00001";
        v.name = "TARN Kivo";
        v.desc = "Kivo 4.2";
        v.nodeCode = "KV";
        v.installFileName = "Kivo42.EXE";
        v.networkFolder = "\\\\files\\updates";
        v.impName = "installer";
        v.impPassword = "imp-secret";
        v.impDomain = "LAB";
        v.installParams = "/S /norestart";
        v.endUserFtpName = "fetch";
        v.endUserFtpPassword = "fetch-secret";
        v.runMode = SUwValues::RunMode::Now;
        v.windowStart = 1700000000;
        v.windowEnd = 1700003600;
        v.confirmMode = 1;
        v.question = "Update now?";
    }
    void TearDown() override
    {
        // The modal depth is static state that outlives the fixture. Left at 1, it would hold back
        // the kernel's messages in the next test as well.
        CAdminKernelConnection::OnModalDepthChanged(0);
        kd.SetConnection(nullptr);
    }

    // A row of the kernel's own table, by its first field's value (a number or a text).
    template <class F> std::vector<uint8_t> KernelRow(int16_t table, const F& key, const std::string& value)
    {
        // Stays empty when no row matches, which callers can test with empty(). If several rows
        // match, the last one wins, as each match overwrites the one before. The bytes are copied
        // because the table is only reached inside the callback.
        std::vector<uint8_t> row;
        kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* t = db.Tables().GetTable(table);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r) {
                const uint8_t* at = t->GetRow(r);
                // The field's width decides how it is read: up to 8 bytes as an integer compared
                // in decimal, anything wider as text. A text field of 8 bytes or less could not be
                // used as a key here.
                const bool text = key.size > 8;
                if ((text ? simrow::GetText(at, key) : std::to_string(simrow::GetInt(at, key))) == value)
                    row.assign(at, at + t->GetRowLength());
            }
        });
        return row;
    }
    // Takes a node number such as 10002 or a template's name such as Kivo, since both stand in the
    // Number field. The checks pass the row's data straight on, so the record has to exist.
    std::vector<uint8_t> Upgrade(const std::string& number) { return KernelRow(U::kId, U::Number, number); }
    std::vector<uint8_t> Version(int32_t id) { return KernelRow(V::kId, V::VersionID, std::to_string(id)); }
    uint32_t KernelRows(int16_t table)
    {
        uint32_t n = 0;
        kernel.WithDatabase([&](CSimDatabase& db) { n = db.Tables().GetTable(table)->GetRowCount(); });
        return n;
    }
    // The database requests the console sent since the last call: action and table ids with
    // their row counts.
    std::vector<std::string> Requests()
    {
        // Gives one line per request, for example the update action followed by " AppUpgradex2"
        // for two rows of that table. A request with several tables gets them all on its line, in
        // message order.
        std::vector<std::string> out;
        const std::vector<SimRecord> all = kernel.Received(18);
        // The kept list is read from the start on each call and seen is an index into it, so the
        // earlier records must still be there for the index to fit.
        for (size_t i = seen; i < all.size(); ++i) {
            CDataSet set;
            // A message that doesn't parse gives no line but still counts as seen, so it isn't
            // tried again on the next call.
            if (!set.ParseMessage(all[i].bytes.data(), all[i].bytes.size()))
                continue;
            std::string line = std::to_string(set.GetAction());
            for (bool more = set.MoveFirstTable(); more; more = set.MoveNextTable())
                line.append(" ")
                    .append(set.GetCurrentTable()->GetName())
                    .append("x")
                    .append(std::to_string(set.GetCurrentTable()->GetRowCount()));
            out.push_back(line);
        }
        seen = all.size();
        return out;
    }
    // Lets the tests compare passwords in clear, so they needn't know what the scrambled text
    // looks like.
    static std::string Plain(const std::string& scrambled) { return SUwWriter::DecryptPassword(scrambled); }

    // The order matters: writer holds a pointer to kd and so comes after it. Destruction runs
    // backwards, which takes the writer away first and the kernel last.
    SimKernel kernel;
    ManualExecutor ui;
    CKernelData kd;
    SUwWriter writer{&kd};
    size_t seen = 0;
};

// The action as Requests() prints it, at the start of a line.
const std::string kCreate = std::to_string(DB_CREATENEW);
const std::string kUpdate = std::to_string(DB_UPDATE);

TEST_F(Writer, NewVersionThenTheNodesOfItsType)
{
    // The version has to go out before the nodes, because their RequiredVersionID is the id the
    // kernel gives to the new version. One call does both and waits for that id in between,
    // although the modal depth holds the kernel's messages back.
    ASSERT_TRUE(writer.WriteToDatabase()) << writer.GetError().text;
    EXPECT_EQ(Requests(), (std::vector<std::string>{kCreate + " ApplicationVersionsx1", kUpdate + " AppUpgradex2"}))
        << "the Kivo 10002 and the Kivo template; not the Corsa nodes, not the administrators";
    EXPECT_EQ(writer.GetVersionId(), 3) << "the kernel's id, learnt from the cache";

    const std::vector<uint8_t> version = Version(3);
    ASSERT_FALSE(version.empty());
    const uint8_t* v = version.data();
    // The path is the network folder and the file name joined by a backslash, with the name in
    // lower case: Kivo42.EXE is stored as kivo42.exe.
    EXPECT_EQ(simrow::GetText(v, V::InstallFile), "\\\\files\\updates\\kivo42.exe");
    // The node code KV from the values has become the type bit 0x1000.
    EXPECT_EQ(simrow::GetInt(v, V::AppID), int64_t(kKivo));
    EXPECT_EQ(simrow::GetInt(v, V::RPXVer), 50000);
    EXPECT_EQ(simrow::GetInt(v, V::AppVer), 40200);
    EXPECT_EQ(simrow::GetText(v, V::BuildNumber), "00402.00001");
    EXPECT_EQ(simrow::GetText(v, V::Description), "Kivo 4.2");
    EXPECT_EQ(simrow::GetInt(v, V::Updatable), 1);
    EXPECT_EQ(simrow::GetInt(v, V::IsFTP), 0);

    // The ordinary node and the template of its type must end up with the same settings, so both
    // go through the same checks.
    for (const char* number : {"10002", "Kivo"}) {
        SCOPED_TRACE(number);
        const std::vector<uint8_t> row = Upgrade(number);
        const uint8_t* u = row.data();
        EXPECT_EQ(simrow::GetInt(u, U::RequiredVersionID), 3);
        EXPECT_EQ(simrow::GetInt(u, U::Impersonate), 1);
        EXPECT_EQ(simrow::GetText(u, U::ImpName), "installer");
        // Two checks belong together here: the stored text decrypts to the password, and it is not
        // the password itself.
        EXPECT_EQ(Plain(simrow::GetText(u, U::ImpPassword)), "imp-secret");
        EXPECT_NE(simrow::GetText(u, U::ImpPassword), "imp-secret") << "never in clear";
        EXPECT_EQ(simrow::GetText(u, U::ImpDomain), "LAB");
        EXPECT_EQ(simrow::GetText(u, U::Params), "/S /norestart");
        EXPECT_EQ(simrow::GetText(u, U::FTPName), "fetch");
        EXPECT_EQ(Plain(simrow::GetText(u, U::FTPPassword)), "fetch-secret");
        // RunMode::Now gives 0 in Schedule, yet the start and end of the window are written all
        // the same.
        EXPECT_EQ(simrow::GetInt(u, U::Schedule), 0);
        EXPECT_EQ(simrow::GetInt(u, U::ScheduleStartDate), 1700000000);
        EXPECT_EQ(simrow::GetInt(u, U::ScheduleTerminateDate), 1700003600);
        // The stored mode is not the confirmMode that was set: 1 in the values arrives as 2 in the
        // record.
        EXPECT_EQ(simrow::GetInt(u, U::UpdateMode), 2);
        EXPECT_EQ(simrow::GetText(u, U::UpgradePrompt), "Update now?");
    }
    // The counter-check on rows the update must leave alone: another node, the template of another
    // type and the administrator keep their demo values.
    EXPECT_EQ(simrow::GetInt(Upgrade("10003").data(), U::RequiredVersionID), 0);
    EXPECT_EQ(simrow::GetInt(Upgrade("Corsa").data(), U::RequiredVersionID), 2);
    EXPECT_EQ(simrow::GetText(Upgrade("admin").data(), U::Params), "/S");
}

TEST_F(Writer, ReusingAVersionUpdatesItAndNeverCreatesOne)
{
    // 40100 is the application version of demo version 1, so the values now describe something the
    // kernel already holds.
    writer.Values().app = "40100";
    writer.Values().ftp = false;
    // More than a check: FindVersion also makes version 1 the writer's current version. With
    // existingVersion set afterwards, the write updates that record instead of creating one.
    ASSERT_EQ(writer.FindVersion(40100, 50000, kKivo), 1);
    writer.Values().existingVersion = true;
    writer.Values().desc = "Kivo 4.1, again";
    writer.Values().runMode = SUwValues::RunMode::Schedule;
    ASSERT_TRUE(writer.WriteToDatabase()) << writer.GetError().text;
    EXPECT_EQ(Requests(), (std::vector<std::string>{kUpdate + " ApplicationVersionsx1", kUpdate + " AppUpgradex2"}));
    // Still the two demo versions, so the update made no extra row.
    EXPECT_EQ(KernelRows(V::kId), 2u);
    EXPECT_EQ(simrow::GetText(Version(1).data(), V::Description), "Kivo 4.1, again");
    EXPECT_EQ(simrow::GetInt(Upgrade("10002").data(), U::RequiredVersionID), 1);
    EXPECT_EQ(simrow::GetInt(Upgrade("10002").data(), U::Schedule), 1);
}

TEST_F(Writer, RunLaterWritesTheTemplatesOnly)
{
    // The cases share one kernel and build on each other. They create versions 3, 4 and 5 in turn.
    // The first leaves the template's required version at 1 because setRequiredVersion is off, the
    // second sets it to its own id 4, and the third matches no template, so the 4 stays.
    const struct {
        const char* code;
        bool required;
        std::vector<std::string> requests;
        int32_t kivoTemplate; // its RequiredVersionID afterwards
    } cases[] = {
        {"KV", false, {kCreate + " ApplicationVersionsx1", kUpdate + " AppUpgradex1"}, 1},
        {"KV", true, {kCreate + " ApplicationVersionsx1", kUpdate + " AppUpgradex1"}, 4},
        // A code the table lacks: a version of type 0 that no node matches; the nodes'
        // update goes out without a row and is accepted.
        {"TOASTER", true, {kCreate + " ApplicationVersionsx1", kUpdate + " AppUpgradex0"}, 4},
    };
    int build = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.required ? " required" : ""));
        // A fresh writer for each case, so that neither the version id nor the existingVersion
        // flag of the last write carries over and turns the next create into an update.
        SUwWriter later(&kd);
        later.Values() = writer.Values();
        later.Values().nodeCode = c.code;
        // Builds b1, b2 and b3 keep the versions apart, as the first two cases otherwise describe
        // the same one.
        later.Values().build = "b" + std::to_string(++build);
        later.Values().runMode = SUwValues::RunMode::Later;
        later.Values().setRequiredVersion = c.required;
        // The node code doubles as the install parameters. Had the write reached node 10002, its
        // Params would no longer read /S, which is checked below.
        later.Values().installParams = c.code;
        ASSERT_TRUE(later.WriteToDatabase()) << later.GetError().text;
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(simrow::GetInt(Upgrade("Kivo").data(), U::RequiredVersionID), c.kivoTemplate);
        EXPECT_EQ(simrow::GetInt(Upgrade("10002").data(), U::RequiredVersionID), 1) << "no ordinary node changes";
        EXPECT_EQ(simrow::GetText(Upgrade("10002").data(), U::Params), "/S");
    }
    // Version 5 is the one made for the unknown code TOASTER.
    EXPECT_EQ(simrow::GetInt(Version(5).data(), V::AppID), 0);
}

TEST_F(Writer, ARefusedVersionChangesNoNode)
{
    // The refusal hits the first request, the one that creates the version. The writer must stop
    // there: without an id there is nothing the nodes could require, so no AppUpgrade request may
    // follow.
    kernel.FailNextRequest("Version store full");
    EXPECT_FALSE(writer.WriteToDatabase());
    EXPECT_EQ(writer.GetError().id, 1029u);
    EXPECT_EQ(writer.GetError().text, "The OVX 127.0.0.2 failed to update your changes.\nError is: Version store full");
    // The kernel did answer, if only with a refusal, so this must not count as a lost connection.
    EXPECT_FALSE(writer.IsConnectionLost());
    EXPECT_EQ(Requests(), (std::vector<std::string>{kCreate + " ApplicationVersionsx1"}));
    EXPECT_EQ(KernelRows(V::kId), 2u);
    EXPECT_EQ(simrow::GetInt(Upgrade("10002").data(), U::RequiredVersionID), 1);

    // Here no answer comes at all. The writer has to tell the two apart: 1029 quotes the kernel's
    // reason, 1030 points to the network.
    kernel.DropLinkOnNextRequest();
    EXPECT_FALSE(writer.WriteToDatabase());
    EXPECT_EQ(writer.GetError().id, 1030u);
    EXPECT_EQ(writer.GetError().text,
              "OVX 127.0.0.2 didn't respond to the update request.\nPlease check your network connection to this OVX. ");
    EXPECT_EQ(KernelRows(V::kId), 2u);
}

TEST_F(Writer, FinishingAgainAfterARefusedNodeWriteMakesNoSecondVersion)
{
    // The 1 lets one request pass before the failure, so the version is created and the nodes'
    // update is refused.
    kernel.FailNextRequest("Nodes are locked", 1);
    EXPECT_FALSE(writer.WriteToDatabase());
    EXPECT_EQ(writer.GetError().text, "The OVX 127.0.0.2 failed to update your changes.\nError is: Nodes are locked");
    EXPECT_EQ(KernelRows(V::kId), 3u) << "the version stays written";
    EXPECT_EQ(simrow::GetInt(Upgrade("10002").data(), U::RequiredVersionID), 1) << "the nodes keep theirs";
    // This flag is what makes a retry work: the writer sets it itself after the create, and the
    // next WriteToDatabase then sends an update for the id it already has.
    EXPECT_TRUE(writer.Values().existingVersion) << "the created version now counts as existing";

    ASSERT_TRUE(writer.WriteToDatabase()) << writer.GetError().text;
    // Requests() wasn't called between the two attempts, so the list holds both: create and
    // refused update, then update and accepted update.
    EXPECT_EQ(Requests(), (std::vector<std::string>{kCreate + " ApplicationVersionsx1", kUpdate + " AppUpgradex2",
                                                    kUpdate + " ApplicationVersionsx1", kUpdate + " AppUpgradex2"}));
    EXPECT_EQ(KernelRows(V::kId), 3u);
    EXPECT_EQ(simrow::GetInt(Upgrade("10002").data(), U::RequiredVersionID), 3);
}

TEST_F(Writer, TheNewVersionIsOursNotTheLastAnnounced)
{
    // Another console's versions reach the cache too, one made like ours.
    auto other = [&](int32_t id, const char* description) {
        // Announces a version as another console would. Application and RPX version, build and
        // type equal ours, so the id and the description are what tells two such rows apart. The
        // row starts zeroed, which leaves the fields not set here at zero, the install file among
        // them.
        CDataSet change;
        kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = change.AddTableSchema(*db.Tables().GetTable(V::kId));
            std::vector<uint8_t> row(V::kRowBytes, 0);
            simrow::PutInt(row.data(), V::VersionID, id);
            simrow::PutInt(row.data(), V::RPXVer, 50000);
            simrow::PutInt(row.data(), V::AppVer, 40200);
            simrow::PutText(row.data(), V::BuildNumber, "00402.00001");
            simrow::PutInt(row.data(), V::AppID, int64_t(kKivo));
            simrow::PutText(row.data(), V::Description, description);
            simrow::PutInt(row.data(), V::Updatable, 1);
            t->AddRow(row.data());
        });
        return kernel.ApplyChange(change, DB_ADDNEW);
    };
    // Version 10 is announced before our write, but the held messages let the writer see it only
    // while it waits for its own. The kernel then numbers ours 11, and the writer must not settle
    // for the 10 that comes first.
    ASSERT_TRUE(other(10, "Kivo 4.2, another console's"));
    ASSERT_TRUE(writer.WriteToDatabase()) << writer.GetError().text;
    EXPECT_EQ(writer.GetVersionId(), 11);

    // Announcements in the other order: ours, then one more of another console.
    CBaseData* cached = kd.GetTable(V::kId);
    // Stands for the state before a write: TakeNewVersion looks for its version among the ids that
    // are not in this set.
    std::set<int32_t> before;
    for (uint32_t r = 0; r < cached->GetRowCount(); ++r)
        before.insert(int32_t(simrow::GetInt(cached->GetRow(r), V::VersionID)));
    // The row a write would send, filled from the writer's values; TakeNewVersion compares the new
    // rows with it.
    std::vector<uint8_t> sent(cached->GetRowLength(), 0);
    ASSERT_TRUE(writer.FillVersionRow(*cached, sent.data()));
    ASSERT_TRUE(other(20, "Kivo 4.2"));
    ASSERT_TRUE(other(21, "Kivo 4.2, last"));
    // The modal depth still holds the announcements back, so they have to be replayed on each
    // round or the cache would never grow. Two more rows than before means that both 20 and 21
    // have arrived.
    ASSERT_TRUE(PumpUntil(ui, [&] {
        CAdminKernelConnection::ReplayQueuedMessages();
        return cached->GetRowCount() == before.size() + 2;
    }));
    // Both ids are new. 20 carries our description "Kivo 4.2" and 21 does not, so taking the last
    // one would be wrong.
    ASSERT_TRUE(writer.TakeNewVersion(before, *cached, sent.data()));
    EXPECT_EQ(writer.GetVersionId(), 20);
    // With both ids known nothing new is left, and the call must say so rather than fall back on
    // an older row that looks the same.
    before.insert({20, 21});
    EXPECT_FALSE(writer.TakeNewVersion(before, *cached, sent.data())) << "none is no version";
}

TEST_F(Writer, WhatDoesNotFitIsRefusedBeforeAnythingIsSent)
{
    // 200 characters are refused, while the 40 at the end of the test go through and come back
    // unchanged.
    const std::string tooLong(200, 'p');
    const std::string passwordText = "The password is too long. Please type a shorter password.";
    // Each case spoils one value of an otherwise good set, so the error can come from nothing
    // else. The path case adds up to 260 characters: 15 for the folder, 1 for the backslash and
    // 244 for the file name.
    const struct {
        const char* what;
        std::function<void(SUwValues&)> change;
        uint32_t id;
        std::string text;
    } cases[] = {
        {"the impersonation password", [&](SUwValues& v) { v.impPassword = tooLong; }, 25502, passwordText},
        {"the end users' FTP password", [&](SUwValues& v) { v.endUserFtpPassword = tooLong; }, 25502, passwordText},
        {"the upload password", [&](SUwValues& v) { v.ftpPassword = tooLong; }, 25502, passwordText},
        {"the install file's path", [](SUwValues& v) { v.installFileName = std::string(240, 'f') + ".exe"; }, 41403,
         "The path of the install file, \\\\files\\updates\\" + std::string(240, 'f') +
             ".exe, is too long for the OVX. Please choose a shorter folder or file name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SUwWriter refused(&kd);
        refused.Values() = writer.Values();
        c.change(refused.Values());
        EXPECT_FALSE(refused.WriteToDatabase());
        EXPECT_EQ(refused.GetError().id, c.id);
        EXPECT_EQ(refused.GetError().text, c.text);
        // The check has to come before the first request; otherwise a version could be created
        // whose nodes are then never written.
        EXPECT_TRUE(Requests().empty());
    }
    std::string scrambled;
    // An empty password is allowed, so leaving the field blank does not stop a write.
    EXPECT_TRUE(SUwWriter::EncryptPassword("", scrambled));
    EXPECT_TRUE(SUwWriter::EncryptPassword(std::string(40, 'p'), scrambled));
    EXPECT_EQ(Plain(scrambled), std::string(40, 'p'));
}

TEST_F(Writer, TemplatesAndVersionQueries)
{
    std::vector<uint8_t> row;
    ASSERT_TRUE(FindTemplateUpgrade(&kd, row, kKivo));
    EXPECT_EQ(simrow::GetText(row.data(), U::Number), "Kivo");
    // With two bits in the mask a template of either type will do.
    ASSERT_TRUE(FindTemplateUpgrade(&kd, row, kKivo | kCorsa));
    EXPECT_EQ(simrow::GetText(row.data(), U::Number), "Kivo") << "the first in table order";
    EXPECT_FALSE(FindTemplateUpgrade(&kd, row, 0x200)) << "the DeskTop template has no record";
    EXPECT_FALSE(FindTemplateUpgrade(nullptr, row, kKivo));

    // The arguments are the application version, the RPX version and the type. The id found is
    // also kept as the writer's current version, as the next line shows.
    EXPECT_EQ(writer.FindVersion(40100, 50000, kKivo), 1);
    EXPECT_EQ(writer.GetVersionId(), 1);
    EXPECT_EQ(writer.FindVersion(40100, 50000, kCorsa), 2);
    // Without kernel data the answer is 0, the same as for no version, and not a crash.
    EXPECT_EQ(SUwWriter(nullptr).FindVersion(40100, 50000, kKivo), 0);

    // The RPX version counts first and the application version only when the RPX versions are
    // equal: 99999 with RPX 49999 loses to the stored 40100 with 50000, while 0 with RPX 50001
    // wins. Versions of other types don't take part.
    const struct {
        int32_t app, rpx;
        uint64_t mask;
        bool latest;
    } latest[] = {
        {40100, 50000, kKivo, true},   // equal is not higher
        {40000, 50000, kKivo, false},  // a lower application version
        {99999, 49999, kKivo, false},  // a lower RPX version
        {0, 50001, kKivo, true},       // a higher RPX version
        {40100, 50000, kCorsa, false}, // the Corsa version is 40200
        {1, 1, 0x200, true},           // no version of that type
    };
    for (const auto& l : latest) {
        EXPECT_EQ(writer.IsLatestVersion(l.app, l.rpx, l.mask), l.latest) << l.app << "/" << l.rpx;
    }
    // With no data to compare against, any version counts as the latest, even 0/0.
    EXPECT_TRUE(SUwWriter(nullptr).IsLatestVersion(0, 0, kKivo));

    ASSERT_NE(writer.SelectVersionById(2), nullptr);
    EXPECT_EQ(writer.GetVersionId(), 2);
    EXPECT_EQ(writer.SelectVersionById(99), nullptr);
    // The lookup of 99 failed just before, yet a version record can still be read from the writer,
    // and its upload password decrypts.
    EXPECT_EQ(Plain(simrow::GetText(writer.GetVersionRecord().data(), V::AdminFTPPassword)), "upload");
}

} // namespace
