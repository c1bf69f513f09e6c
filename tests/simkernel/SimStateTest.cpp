// The simulated kernel's tables kept in a state file: they come back whole, a change
// reaches the file without a clean exit, a restarted kernel finds them, and a damaged
// or foreign file is refused with its reason and nothing changed.
#include "SimKernelProcess.h"
#include "kernel/tables/TableCatalogue.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "simkernel/SimState.h"
#include "support/TestEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

using N = tables::NodeBase;
using namespace std::chrono_literals;

// The two in-process round-trip tests add a node under this number and look for it afterwards. The
// second change in the restart test uses 77778, so the two nodes can be told apart.
constexpr char kKeptNumber[] = "77777";

// A node added as another administrator would add it.
bool AddNode(SimKernel& kernel, const std::string& number)
{
    CDataSet change;
    // The change takes its schema from the kernel's own node table, read inside WithDatabase.
    // ApplyChange is called only after that callback has returned.
    kernel.WithDatabase([&](CSimDatabase& db) { change.AddTableSchema(*db.Tables().GetTable(N::kId)); });
    // Only Number and Description are filled in. Every other byte of the row stays zero.
    std::vector<uint8_t> row(N::kRowBytes, 0);
    simrow::PutText(row.data(), N::Number, number);
    simrow::PutText(row.data(), N::Description, "Kept across a restart");
    change.GetTable(N::kId)->AddRow(row.data());
    return kernel.ApplyChange(change, DB_ADDNEW);
}

bool HasNode(const CSimDatabase& db, const std::string& number)
{
    const CBaseData* nodes = db.Tables().GetTable(N::kId);
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        if (simrow::GetText(nodes->GetRow(r), N::Number) == number)
            return true;
    return false;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    // The result of ReadFile, the exists flag and the error are all dropped here. Callers notice a
    // bad read when they decode, since Decode must refuse empty bytes.
    std::vector<uint8_t> bytes;
    bool exists = false;
    std::string error;
    simstate::ReadFile(path, bytes, exists, error);
    return bytes;
}

// Waits until the file holds what is asked.
bool WaitForFile(const std::string& path, const std::function<bool(const CSimDatabase&)>& holds)
{
    // Each round reads the file anew and decodes it into a fresh database, so nothing is carried
    // over from an earlier round. A file that is missing or does not decode counts as not yet, and
    // holds runs only on tables that decoded.
    return corvane::test::WaitUntil([&] {
        const std::vector<uint8_t> bytes = ReadAll(path);
        CSimDatabase db;
        std::string error;
        return simstate::Decode(bytes.data(), bytes.size(), db, error) && holds(db);
    });
}

TEST(SimState, TablesComeBackWhole)
{
    SimKernel kernel{4};
    ASSERT_TRUE(AddNode(kernel, kKeptNumber));
    std::vector<uint8_t> bytes;
    std::string error;
    // Encode reports failure through an empty result, which the next line checks. From there on
    // the copy is built from these bytes alone.
    kernel.WithDatabase([&](CSimDatabase& db) { bytes = simstate::Encode(db, error); });
    ASSERT_FALSE(bytes.empty()) << error;

    CSimDatabase back;
    ASSERT_TRUE(simstate::Decode(bytes.data(), bytes.size(), back, error)) << error;
    kernel.WithDatabase([&](CSimDatabase& db) {
        // The next id, the endpoint list and the relations are compared on their own because the
        // row comparison below covers only the catalogue's tables.
        EXPECT_EQ(back.PeekNextUniqueId(), db.PeekNextUniqueId());
        EXPECT_EQ(back.EndpointIds(), db.EndpointIds());
        EXPECT_EQ(back.Tables().GetRelations().size(), db.Tables().GetRelations().size());
        for (const CatalogueTable& entry : TableCatalogue()) {
            const CBaseData* was = db.Tables().GetTable(entry.id);
            const CBaseData* is = back.Tables().GetTable(entry.id);
            // An ASSERT inside this lambda leaves only the lambda, so the checks after
            // WithDatabase still run. The row counts must agree before the loop, which uses one
            // index for both tables.
            ASSERT_TRUE(is) << entry.name;
            ASSERT_EQ(is->GetRowCount(), was->GetRowCount()) << entry.name;
            // Rows are compared by position and as raw bytes, so a changed order fails just as a
            // changed value does.
            for (uint32_t r = 0; r < was->GetRowCount(); ++r)
                ASSERT_EQ(std::memcmp(is->GetRow(r), was->GetRow(r), was->GetRowLength()), 0) << entry.name << " row " << r;
        }
    });
    EXPECT_TRUE(HasNode(back, kKeptNumber));
    // The tables read back are those of a kernel: it finds its administrators in them.
    SimAdmin admin;
    EXPECT_TRUE(back.FindAdmin("admin", admin));
}

TEST(SimState, DamagedOrForeignFilesAreRefusedAndChangeNothing)
{
    SimKernel source{4};
    std::vector<uint8_t> whole;
    std::string error;
    source.WithDatabase([&](CSimDatabase& db) { whole = simstate::Encode(db, error); });
    // The cases below write at fixed places, such as the first 16 bytes, so the encoded file must
    // have some length to begin with.
    ASSERT_GT(whole.size(), 64u);
    const size_t magic = std::strlen(simstate::kMagic);

    struct Case {
        const char* what;
        // This is a std::function because two of the cases capture magic, which a plain function
        // pointer could not do.
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // An XOR with a nonzero mask is certain to change the byte it hits. In a file of 900 bytes the
    // table case flips one bit of byte 600.
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"another program's file", [](std::vector<uint8_t>& b) { std::memcpy(b.data(), "SQLite format 3", 16); }},
        {"its first line only", [&](std::vector<uint8_t>& b) { b.resize(magic); }},
        {"a byte changed in the tables", [](std::vector<uint8_t>& b) { b[b.size() * 2 / 3] ^= 0x20; }},
        {"a byte changed in the header", [&](std::vector<uint8_t>& b) { b[magic + 9] ^= 0x01; }},
        {"cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"a byte too many", [](std::vector<uint8_t>& b) { b.push_back(0); }},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so no damage adds to that of the case before.
        std::vector<uint8_t> bytes = whole;
        c.damage(bytes);
        // The target is built with 2 and the source with 4, so the two hold different tables and
        // the target has something of its own to lose.
        SimKernel target{2};
        target.WithDatabase([&](CSimDatabase& db) {
            // Version and row count are taken before Decode runs on the live database, and both
            // must be the same after the refusal.
            const uint64_t version = db.Version();
            const uint32_t nodes = db.Tables().GetTable(N::kId)->GetRowCount();
            std::string reason;
            EXPECT_FALSE(simstate::Decode(bytes.data(), bytes.size(), db, reason)) << c.what;
            EXPECT_FALSE(reason.empty()) << c.what;
            EXPECT_EQ(db.Version(), version) << c.what;
            EXPECT_EQ(db.Tables().GetTable(N::kId)->GetRowCount(), nodes) << c.what;
        });
    }
}

TEST(SimState, ChangesReachTheFileWithoutACleanExitAndComeBack)
{
    // Declared before the kernels, the directory is destroyed after them.
    corvane::test::TempDir dir;
    const std::string file = dir.file("tables.state");
    int32_t nextId = 0;
    {
        SimKernel kernel{4};
        std::string error;
        ASSERT_TRUE(kernel.OpenStateFile(file, error, 20ms)) << error;
        ASSERT_TRUE(AddNode(kernel, kKeptNumber));
        // Read after the node was added, so the value already takes that change into account. It
        // is compared again once the file has been reopened.
        kernel.WithDatabase([&](CSimDatabase& db) { nextId = db.PeekNextUniqueId(); });
        // Written while the kernel runs: a kernel killed now keeps the node.
        EXPECT_TRUE(WaitForFile(file, [](const CSimDatabase& db) { return HasNode(db, kKeptNumber); }));
        // This is checked only once the node has been seen under the final name. access returns 0
        // when the file exists.
        EXPECT_FALSE(access((file + ".tmp").c_str(), F_OK) == 0) << "the temporary file stayed";
    }
    // A kernel of another size started on the file has the stored tables, not its demo.
    SimKernel again{9};
    std::string error;
    ASSERT_TRUE(again.OpenStateFile(file, error, 20ms)) << error;
    again.WithDatabase([&](CSimDatabase& db) {
        EXPECT_TRUE(HasNode(db, kKeptNumber));
        // The 4 comes from the first kernel and not from the 9 given here. The added node is not
        // counted among the endpoints.
        EXPECT_EQ(db.EndpointIds().size(), 4u);
        EXPECT_EQ(db.PeekNextUniqueId(), nextId) << "a new node could take a stored node's id";
    });
    // A change and a clean close: the next start has it too.
    ASSERT_TRUE(AddNode(again, "77778"));
    // After a successful close the file is read at once, without the polling used above.
    ASSERT_TRUE(again.CloseStateFile(error)) << error;
    CSimDatabase back;
    const std::vector<uint8_t> bytes = ReadAll(file);
    ASSERT_TRUE(simstate::Decode(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_TRUE(HasNode(back, "77778"));
}

TEST(SimStateProgram, StateOptionKeepsTablesAndRefusesADamagedFile)
{
    if (access((std::string(CORVANE_BINARY_DIR) + "/simkernel/simkernel").c_str(), X_OK) != 0)
        GTEST_SKIP() << "simkernel is not built";
    using corvane::test::SimKernelProcess;
    corvane::test::TempDir dir;
    const std::string file = dir.file("tables.state");
    {
        // No file yet: the demo network, written at the latest at a clean exit.
        SimKernelProcess p({"--listen", "127.0.0.2", "--port", "0", "--nodes", "3", "--state", file});
        // Port 0 asks the system for a free port. If the program reports none, its first line is
        // shown as the reason.
        ASSERT_NE(p.port(), 0) << p.first();
        EXPECT_EQ(p.Stop(), 0);
    }
    // These bytes are read before the second run and kept, and the damaged file is made from them
    // further down.
    std::vector<uint8_t> bytes = ReadAll(file);
    CSimDatabase stored;
    std::string error;
    ASSERT_TRUE(simstate::Decode(bytes.data(), bytes.size(), stored, error)) << error;
    EXPECT_EQ(stored.EndpointIds().size(), 3u);
    {
        // No --nodes is given this time, and the run only has to start on the stored file and end
        // with 0.
        SimKernelProcess p({"--listen", "127.0.0.2", "--port", "0", "--state", file});
        EXPECT_NE(p.port(), 0) << p.first();
        EXPECT_EQ(p.Stop(), 0);
    }

    bytes[bytes.size() / 2] ^= 0x40;
    // The stream is a temporary, closed at the end of this statement, so the whole file is written
    // before the program starts on it.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  std::streamsize(bytes.size()));
    SimKernelProcess bad({"--listen", "127.0.0.2", "--port", "0", "--state", file});
    // Wait is used instead of Stop because the program has to end by itself, with exit code 1.
    EXPECT_EQ(bad.Wait(), 1);
    // rfind with position 0 tests for a prefix. The reason that follows the file name is left
    // open.
    EXPECT_EQ(bad.first().rfind("simkernel: --state " + file + ": ", 0), 0u) << bad.first();
    // The damaged file is left as it was, for a person to look at.
    EXPECT_EQ(ReadAll(file), bytes);
}

} // namespace
