// What the main-view tests share: the simulated kernel's demo network with the nodes it
// lacks for the tree's rules, loaded into a document's server; changes applied by the
// simulated database and pushed to the server as the link would (parsed, hint 6,
// merged, hint 7); and a listener that mirrors the tree from its deltas alone.
#pragma once

#include "document/AdminDoc.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "mainview/MainTree.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"
#include "tests/shell/DocTestSupport.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvane::test {

using N = tables::NodeBase;

inline constexpr uint64_t T(uint32_t low, uint32_t high = 0)
{
    return MakeMask(low, high);
}

// A node row as the demo network writes them; returns its UniqueID.
inline int32_t AddNodeRow(CSimDatabase& db, const std::string& number, const std::string& description, uint64_t type,
                          int32_t parent, const std::string& address = "",
                          const std::function<void(uint8_t*)>& more = nullptr)
{
    std::vector<uint8_t> row(N::kRowBytes, 0);
    const int32_t id = db.NextUniqueId();
    simrow::PutText(row.data(), N::Number, number);
    simrow::PutText(row.data(), N::Description, description);
    simrow::PutText(row.data(), N::StrIPAddress, address);
    simrow::PutInt(row.data(), N::NodeTypeMask, int64_t(type));
    simrow::PutInt(row.data(), N::UniqueID, id);
    simrow::PutInt(row.data(), N::ParentUniqueID, parent);
    simrow::PutInt(row.data(), N::BWGroup, -1);
    if (more)
        more(row.data());
    db.Tables().GetTable(N::kId)->AddRow(row.data());
    return id;
}

inline int32_t UniqueIdOf(CSimDatabase& db, const std::string& number)
{
    CBaseData* nodes = db.Tables().GetTable(N::kId);
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        if (simrow::GetText(nodes->GetRow(r), N::Number) == number)
            return int32_t(simrow::GetInt(nodes->GetRow(r), N::UniqueID));
    return -1;
}

// A row of any table by field names and texts or numbers.
struct Field {
    const char* name;
    std::string text;
    int64_t number = 0;
    bool isText = true;
    Field(const char* n, std::string t) : name(n), text(std::move(t)) {}
    Field(const char* n, const char* t) : name(n), text(t) {}
    Field(const char* n, int64_t v) : name(n), number(v), isText(false) {}
};
inline std::vector<uint8_t> RowOf(const CBaseData& table, const std::vector<Field>& fields,
                                  const uint8_t* base = nullptr)
{
    std::vector<uint8_t> row(table.GetRowLength(), 0);
    if (base)
        row.assign(base, base + table.GetRowLength());
    for (const Field& f : fields) {
        const int i = table.GetFieldIndex(f.name);
        EXPECT_GE(i, 0) << f.name;
        if (i < 0)
            continue;
        uint8_t* p = row.data() + table.GetFieldOffset(i);
        const size_t size = table.GetFieldSizeByIndex(i);
        std::memset(p, 0, size);
        if (f.isText)
            std::memcpy(p, f.text.data(), std::min(f.text.size(), size - 1));
        else
            for (size_t b = 0; b < size && b < 8; ++b)
                p[b] = uint8_t(uint64_t(f.number) >> (8 * b));
    }
    return row;
}
inline void AddRow(CSimDatabase& db, int16_t table, const std::vector<Field>& fields)
{
    CBaseData* t = db.Tables().GetTable(table);
    t->AddRow(RowOf(*t, fields).data());
}

// What the demo network lacks for the tree's rules: administrative groups (one nested),
// bandwidth groups (one nested) with members, hidden nodes, system servers, a bridge with
// its service, a Rurare gateway with a service, a service without its device, a zone in
// a zone, login requests, and hardware and user records that change kinds and names.
inline void AddTreeExtras(CSimDatabase& db)
{
    using G = tables::HuntingGroupsDir;
    using A = tables::AdministrativeGroups;
    const int32_t north = UniqueIdOf(db, "9001");
    AddRow(db, G::kId, {{"HuntingGroupNumber", "600"}, {"HuntingGroupType", 3}});
    AddNodeRow(db, "601", "Sales East", T(0x40000), north);
    AddRow(db, G::kId, {{"HuntingGroupNumber", "601"}, {"HuntingGroupType", 3}});
    AddRow(db, A::kId, {{"AdministrativeGroupNumber", "600"}, {"MemberNumber", "601"}});
    AddRow(db, A::kId, {{"AdministrativeGroupNumber", "601"}, {"MemberNumber", "10007"}});
    AddRow(db, G::kId, {{"HuntingGroupNumber", "500"}, {"HuntingGroupType", 1}});
    AddNodeRow(db, "502", "Hidden MR HG", T(0x20000), 0);
    AddNodeRow(db, "503", "Video mail", T(0x20000), 0);
    AddRow(db, G::kId, {{"HuntingGroupNumber", "503"}, {"HuntingGroupType", 7}});

    const int32_t branch = UniqueIdOf(db, "520");
    const int32_t floor = AddNodeRow(db, "521", "Floor bandwidth", T(0, 0x200000), branch);
    AddRow(db, tables::BWGroup::kId, {{"Number", "521"}, {"UsedInternalRXBW", 64}, {"UsedExternalTXBW", 32}});
    for (const char* member : {"10001", "10002"}) {
        CBaseData* nodes = db.Tables().GetTable(N::kId);
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
            if (simrow::GetText(nodes->GetRow(r), N::Number) == member)
                simrow::PutInt(nodes->GetRow(r), N::BWGroup, std::string(member) == "10001" ? branch : floor);
    }

    AddNodeRow(db, "NRD1", "Unknown caller", T(0x20), 0, "0.0.0.0");
    AddNodeRow(db, "NRD2", "Visitor", T(0x20), 0, "127.0.9.9");
    AddNodeRow(db, "LDAP", "Directory", T(0, 0x4), 0, "0.0.0.0");
    const int32_t bridge = AddNodeRow(db, "ZRBA", "Bridge A", T(0x8000), 0, "127.0.0.5",
                                      [](uint8_t* row) { simrow::PutText(row, N::BuildNumber, "ZRB-A 1.0"); });
    AddNodeRow(db, "ZS1", "Bridge service", T(0, 0x8000), bridge);
    const int32_t rurare = AddNodeRow(db, "RGW", "Rurare gateway", T(0, 0x80), 0, "127.0.0.6");
    AddNodeRow(db, "RGS", "Rurare line", T(0x20000000), rurare);
    AddNodeRow(db, "LOST", "Orphan line", T(0x20000000), 99999);
    const int32_t inner = AddNodeRow(db, "9003", "Inner Zone", T(0x4), north);
    AddNodeRow(db, "30001", "Remote desk", T(0x200), inner, "127.3.0.1");

    using S = tables::LoginStatus;
    AddRow(db, S::kId, {{"NodeTypeMask", int64_t(T(0x200))}, {"LoginName", "alice"}, {"StrMACAddress", "00:11"},
                        {"StrIPAddress", "127.9.0.1"}, {"Status", 2}});
    AddRow(db, S::kId, {{"NodeTypeMask", int64_t(T(0, 0x1))}, {"LoginName", ""}, {"StrMACAddress", "00:22"},
                        {"StrIPAddress", ""}, {"Status", 2}});
    AddRow(db, S::kId, {{"NodeTypeMask", int64_t(T(0x200))}, {"LoginName", "bob"}, {"StrMACAddress", "00:33"},
                        {"StrIPAddress", "127.9.0.3"}, {"Status", 1}});

    // 10001 is a Desktop, 10002 a Kivo, 10009 a Desktop.
    for (uint32_t r = 0; r < db.Tables().GetTable(N::kId)->GetRowCount(); ++r) {
        uint8_t* row = db.Tables().GetTable(N::kId)->GetRow(r);
        if (simrow::GetText(row, N::Number) == "10009")
            simrow::PutText(row, N::MACAddress, "AA:BB");
    }
    AddRow(db, tables::RPXHWGeneral::kId, {{"HWUniqueID", "AA:BB"}, {"BoardType", 4}});
    AddRow(db, tables::RPXDeskTopUserData::kId, {{"Number", "10002"}, {"FirstName", "Ann"}, {"LastName", "Lee"}});
    db.Tables().GetTable(N::kId)->SaveKeys(true);
}

// A database message merged into a server as its link delivers one, the document hearing
// 6 before the merge, 9 after an add-new and 7 after it. The one place that plays the
// link's part, for both forms of the server's merge entry: one call that tells the
// server's owner itself, or a parse and a merge whose hints are sent here.
template <class Server> bool MergeMessage(Server& server, CAdminDoc& doc, const std::vector<uint8_t>& message)
{
    if constexpr (requires(CDataSet set) { server.MergeSet(std::move(set), 0); }) {
        server.SetOwner(&doc);
        CDataSet set;
        if (!set.ParseMessage(message.data(), message.size()) || !server.MergeSet(std::move(set), 0))
            return false;
    } else {
        if (!server.ParseDatabaseMessage(message.data(), message.size()))
            return false;
        doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DB_RECEIVED, &server));
        const int16_t action = server.GetReceivedSet().GetAction();
        if (!server.MergeReceivedSet(&doc, 0))
            return false;
        if (action == DB_ADDNEW)
            doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DATA_CHANGED, &server));
    }
    // The test's server has no link, whose being up lets the merged message be announced.
    doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_DB_APPLIED, &server));
    return true;
}

// A document with one server holding the demo network (and the extras), logged in as
// admin, and the tree over it.
class TreeNetwork {
public:
    // into: a document of the caller's to hold the server (by default the network's own).
    explicit TreeNetwork(int endpoints = 16, const std::function<void(CSimDatabase&)>& extras = AddTreeExtras,
                         CAdminDoc* into = nullptr)
        : doc(into ? *into : ownDoc)
    {
        db.BuildDemo(endpoints);
        if (extras)
            extras(db);
        server = doc.AddServer(std::make_unique<CKernelData>());
        LoadDatabase(*server, db, "admin");
        doc.AddView(&tree);
        tree.OnInitialUpdate();
    }
    ~TreeNetwork() { doc.RemoveView(&tree); }

    // The simulated database applies the request, and the server hears the change.
    bool Apply(const CDataSet& request, int16_t action)
    {
        SimChange change;
        std::string error;
        if (!db.Apply(request, action, change, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        const std::vector<uint8_t>* message = change.tables.BuildMessage(change.action, true, true);
        return message && Push(*message);
    }

    // A database message as the server's link delivers it: the document hears 6, the
    // cache merges, the document hears 9 after an add-new and 7.
    bool Push(const std::vector<uint8_t>& message) { return MergeMessage(*server, doc, message); }

    void PushStatus(const NodeStatusValues& values)
    {
        const std::vector<uint8_t> message = BuildNodeStatusMessage(values);
        server->UpdateNodeStatus(message.data(), message.size(), true);
        doc.UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_NODE_STATUS, server));
    }

    // A one-table request: rows of the table's layout with their saved keys.
    CDataSet RequestOf(int16_t table)
    {
        CDataSet set;
        set.AddTableSchema(*db.Tables().GetTable(table));
        return set;
    }
    // Updates fields of the row with that saved key; false when there is none or the
    // database refuses.
    bool UpdateRow(int16_t table, const std::vector<uint8_t>& key, const std::vector<Field>& fields)
    {
        CBaseData* t = db.Tables().GetTable(table);
        const int64_t at = t->FindRowIndexByKey(key.data());
        if (at < 0)
            return false;
        CDataSet set = RequestOf(table);
        std::vector<uint8_t> row = RowOf(*t, fields, t->GetRow(uint32_t(at)));
        set.GetTable(table)->AddRow(row.data(), t->GetKeyRow(uint32_t(at)));
        return Apply(set, DB_UPDATE);
    }
    bool UpdateNode(const std::string& number, const std::vector<Field>& fields)
    {
        return UpdateRow(N::kId, KeyRow(*db.Tables().GetTable(N::kId), number), fields);
    }
    bool DeleteRow(int16_t table, const std::vector<uint8_t>& key)
    {
        CBaseData* t = db.Tables().GetTable(table);
        const int64_t at = t->FindRowIndexByKey(key.data());
        if (at < 0)
            return false;
        CDataSet set = RequestOf(table);
        set.GetTable(table)->AddRow(t->GetRow(uint32_t(at)), t->GetKeyRow(uint32_t(at)));
        return Apply(set, DB_DELETE);
    }
    bool AddRows(int16_t table, const std::vector<std::vector<Field>>& rows)
    {
        CDataSet set = RequestOf(table);
        CBaseData* t = set.GetTable(table);
        for (const auto& fields : rows)
            t->AddRow(RowOf(*t, fields).data());
        t->SaveKeys(true);
        return Apply(set, DB_ADDNEW);
    }
    static std::vector<uint8_t> KeyRow(const CBaseData& table, const std::string& text)
    {
        std::vector<uint8_t> key(table.GetKeyRowLength(), 0);
        std::memcpy(key.data(), text.data(), std::min(text.size(), key.size()));
        return key;
    }

    // A tree built afresh from the server's cache as it is now.
    std::string Rebuilt()
    {
        CMainTree fresh(doc);
        fresh.OnInitialUpdate();
        return fresh.Dump();
    }

    CSimDatabase db;
    CAdminDoc ownDoc;
    CAdminDoc& doc;
    CKernelData* server = nullptr;
    CMainTree tree{doc};
};

// The lines in which two dumps of a tree differ ("-" only in the first, "+" only in the
// second), empty when they are the same.
inline std::string DumpDiff(const std::string& a, const std::string& b)
{
    auto lines = [](const std::string& text) {
        std::multiset<std::string> out;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.insert(text.substr(start, end - start));
        return out;
    };
    std::multiset<std::string> x = lines(a), y = lines(b);
    std::string diff;
    for (const std::string& line : x)
        if (!y.count(line))
            diff += "- " + line + "\n";
    for (const std::string& line : y)
        if (!x.count(line))
            diff += "+ " + line + "\n";
    if (diff.empty() && a != b)
        diff = "(same lines, another order)\n";
    return diff;
}

// The texts from the root to each item of a node, one path per item ("a/b/c").
inline std::vector<std::string> PathsOf(const CMainTree& tree, const CKernelData* server, const std::string& key)
{
    std::vector<std::string> paths;
    for (const CTreeItem* item : tree.FindItemsOfKey(server, key)) {
        std::string path;
        for (const CTreeItem* p = item; p; p = p->GetParent())
            path = p->GetText() + (path.empty() ? "" : "/" + path);
        paths.push_back(path.substr(path.find('/') + 1)); // without the root's text
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Mirrors the tree from its deltas only, and checks after an update that the mirror is
// the tree: the same items below the same parents, the items not reported moved in the
// order they had, and every item whose display changed reported.
class MirrorListener : public CMainTreeListener {
public:
    explicit MirrorListener(CMainTree& tree) : m_tree(tree) { Reset(); }

    void ItemsAdded(CTreeItem* parent, const std::vector<CTreeItem*>& items) override
    {
        for (CTreeItem* item : items) {
            EXPECT_TRUE(parent ? m_children.count(parent) > 0 : true) << "added below an unknown item";
            Take(item);
            m_children[parent].push_back(item);
            m_reported.insert(item);
        }
        ++added;
    }
    void ItemsRemoved(CTreeItem* parent, const std::vector<CTreeItem*>& items) override
    {
        for (CTreeItem* item : items) {
            auto& list = m_children[parent];
            auto it = std::find(list.begin(), list.end(), item);
            EXPECT_NE(it, list.end()) << "removed an item that was not below its parent";
            if (it != list.end())
                list.erase(it);
            Drop(item);
        }
        ++removed;
    }
    void ItemsMoved(CTreeItem*, const std::vector<CTreeItem*>& items) override
    {
        m_reported.insert(items.begin(), items.end());
        ++moved;
    }
    void ItemsChanged(const std::vector<CTreeItem*>& items) override
    {
        for (CTreeItem* item : items)
            m_changedItems.insert(item);
        changed += int(items.size());
    }
    void Cleared() override
    {
        ++cleared;
        Reset();
    }
    std::vector<CTreeItem*> GetSelectedItems() const override { return selected; }
    void SelectRestoredItem(CTreeItem* item) override { restored.push_back(item); }
    void PlaySound(const std::string& file) override { sounds.push_back(file); }

    // After an update: the mirror equals the tree.
    void Verify()
    {
        std::vector<std::pair<CTreeItem*, const std::vector<CTreeItem*>*>> stack;
        std::vector<CTreeItem*> roots(m_tree.GetRoots());
        CheckChildren(nullptr, roots);
        for (CTreeItem* root : roots)
            Walk(root);
        EXPECT_EQ(m_looks.size(), m_tree.GetItemCount());
        m_reported.clear();
        m_changedItems.clear();
    }
    void ResetCounts() { added = removed = moved = changed = cleared = 0; }

    int added = 0, removed = 0, moved = 0, changed = 0, cleared = 0;
    std::vector<CTreeItem*> selected;
    std::vector<CTreeItem*> restored;
    std::vector<std::string> sounds;

private:
    std::string Look(const CTreeItem* item) const
    {
        return item->GetText() + "|" + m_tree.GetColumnText(item, 1) + "|" + m_tree.GetColumnText(item, 2) + "|" +
               std::to_string(item->GetImage()) + std::to_string(item->GetStateImage()) +
               std::to_string(item->GetOverlayImage()) + "|" + std::to_string(item->GetParam().lineStates) + "|" +
               item->GetKey() + "|" + std::to_string(item->IsDisabled());
    }
    void Reset()
    {
        m_children.clear();
        m_looks.clear();
        m_children[nullptr] = {};
        for (CTreeItem* root : m_tree.GetRoots()) {
            Take(root);
            m_children[nullptr].push_back(root);
        }
    }
    void Take(CTreeItem* item)
    {
        m_looks[item] = Look(item);
        auto& list = m_children[item];
        list.clear();
        for (CTreeItem* child : item->GetChildren()) {
            list.push_back(child);
            Take(child);
        }
    }
    void Drop(CTreeItem* item)
    {
        auto it = m_children.find(item);
        if (it != m_children.end()) {
            for (CTreeItem* child : std::vector<CTreeItem*>(it->second))
                Drop(child);
            m_children.erase(item);
        }
        m_looks.erase(item);
    }
    void CheckChildren(CTreeItem* parent, const std::vector<CTreeItem*>& actual)
    {
        auto& mirrored = m_children[parent];
        EXPECT_EQ(std::set<CTreeItem*>(mirrored.begin(), mirrored.end()),
                  std::set<CTreeItem*>(actual.begin(), actual.end()))
            << "children of " << (parent ? parent->GetText() : "top");
        // Items not reported keep their order.
        std::vector<CTreeItem*> kept, now;
        for (CTreeItem* item : mirrored)
            if (!m_reported.count(item))
                kept.push_back(item);
        for (CTreeItem* item : actual)
            if (!m_reported.count(item))
                now.push_back(item);
        EXPECT_EQ(kept, now) << "order below " << (parent ? parent->GetText() : "top");
        mirrored = actual;
    }
    void Walk(CTreeItem* item)
    {
        const std::string look = Look(item);
        auto it = m_looks.find(item);
        if (it != m_looks.end() && it->second != look && !m_changedItems.count(item) && !m_reported.count(item))
            ADD_FAILURE() << "changed without a delta: " << it->second << " -> " << look;
        m_looks[item] = look;
        std::vector<CTreeItem*> children(item->GetChildren().begin(), item->GetChildren().end());
        CheckChildren(item, children);
        for (CTreeItem* child : children)
            Walk(child);
    }

    CMainTree& m_tree;
    std::map<CTreeItem*, std::vector<CTreeItem*>> m_children;
    std::map<CTreeItem*, std::string> m_looks;
    std::set<CTreeItem*> m_reported;     // added or moved since the last check
    std::set<CTreeItem*> m_changedItems; // reported changed since the last check
};

// Trace lines of the MainView module (errors and warnings) written while it lives.
class MainViewTrace {
public:
    MainViewTrace() : m_output("TARN_DEBUG_OUTPUT", "1")
    {
        m_level = dbg_GetModuleLevel(DBG_MAINVIEW);
        dbg_SetModuleLevel("MainView", 2);
        ::testing::internal::CaptureStderr();
    }
    ~MainViewTrace()
    {
        if (!m_taken)
            ::testing::internal::GetCapturedStderr();
        dbg_SetModuleLevel("MainView", m_level);
    }
    std::string Text()
    {
        m_taken = true;
        return ::testing::internal::GetCapturedStderr();
    }

private:
    ScopedEnv m_output;
    int m_level = 0;
    bool m_taken = false;
};

} // namespace corvane::test
