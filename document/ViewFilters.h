// View filters: which nodes the main system view shows. The document owns one of each
// kind and the id of the current one; the main view asks the current filter whether a
// tree item passes (Match) and, after an update hint, which nodes entered or left the
// filtered set (CollectChanges).
//
// A filter reads the node through the item's server: its NodeBase record, its status
// (looking a status up makes an empty entry for a node that has none), the key of the
// node whose status changed last, and the AppUpgrade and ApplicationVersions tables.
#pragma once

#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CKernelData;
class SelectionInfo;

enum ViewFilterId : uint32_t {
    VIEW_FILTER_NONE = 0,
    VIEW_FILTER_ENTIRE_SYSTEM = 1,
    VIEW_FILTER_IN_CALL = 2,
    VIEW_FILTER_LOGGED_ON = 3,
    VIEW_FILTER_NOT_LOGGED_ON = 4,
    VIEW_FILTER_OUTDATED = 5,
    VIEW_FILTER_NO_BW_GROUP = 6,
};

// One collected change: the node's Number, and whether it enters or leaves the set.
struct FILTER_RESULT {
    static constexpr int32_t kEnters = 1;
    static constexpr int32_t kLeaves = 2;
    std::string key;
    int32_t change = 0;
    bool operator==(const FILTER_RESULT&) const = default;
};

class CViewFilterBase {
public:
    virtual ~CViewFilterBase() = default;
    // item describes one tree item (its first item: kind, key, server). An empty item or
    // one without a server passes every filter.
    virtual bool Match(const SelectionInfo& item) = 0;
    // Appends the server's nodes that enter or leave the filter after an update hint.
    virtual void CollectChanges(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint) = 0;
    virtual uint32_t GetId() const = 0;
    virtual const char* GetName() const = 0;
};

class CVFEntireSystem : public CViewFilterBase {
public:
    bool Match(const SelectionInfo&) override { return true; }
    void CollectChanges(CKernelData*, std::vector<FILTER_RESULT>&, int) override {}
    uint32_t GetId() const override { return VIEW_FILTER_ENTIRE_SYSTEM; }
    const char* GetName() const override { return "Entire System"; }
};

class CVFSystemInCall : public CViewFilterBase {
public:
    bool Match(const SelectionInfo& item) override;
    void CollectChanges(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint) override;
    uint32_t GetId() const override { return VIEW_FILTER_IN_CALL; }
    const char* GetName() const override { return "Systems In Call"; }
};

class CVFSystemLoggedOn : public CViewFilterBase {
public:
    bool Match(const SelectionInfo& item) override;
    void CollectChanges(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint) override;
    uint32_t GetId() const override { return VIEW_FILTER_LOGGED_ON; }
    const char* GetName() const override { return "Systems Logged In"; }
};

class CVFSystemNotLoggedOn : public CViewFilterBase {
public:
    bool Match(const SelectionInfo& item) override;
    void CollectChanges(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint) override;
    uint32_t GetId() const override { return VIEW_FILTER_NOT_LOGGED_ON; }
    const char* GetName() const override { return "Systems Not Logged In"; }
};

class CVFSystemOutdated : public CViewFilterBase {
public:
    bool Match(const SelectionInfo& item) override;
    void CollectChanges(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint) override;
    uint32_t GetId() const override { return VIEW_FILTER_OUTDATED; }
    const char* GetName() const override { return "Systems with an outdated version"; }
};

class CVFSystemNoBWGroup : public CViewFilterBase {
public:
    bool Match(const SelectionInfo& item) override;
    void CollectChanges(CKernelData* server, std::vector<FILTER_RESULT>& results, int hint) override;
    uint32_t GetId() const override { return VIEW_FILTER_NO_BW_GROUP; }
    const char* GetName() const override { return "Systems without Bandwidth group"; }
};

using ViewFilterMap = std::map<uint32_t, std::unique_ptr<CViewFilterBase>>;

// The six filters by id.
ViewFilterMap CreateViewFilters();
// A node (a cached NodeBase record of the server) that is neither a template nor an
// administrator and runs an older version than its AppUpgrade record requires. The
// main view marks outdated nodes by the same test.
bool IsOutdatedNode(CKernelData& server, const uint8_t* node);

// The same test with the node table's fields found once, for a walk over many nodes (a
// build of the main view asks it of every node). Found again when the server's tables
// are replaced.
class OutdatedNodes {
public:
    OutdatedNodes() = default;
    explicit OutdatedNodes(CKernelData& server) : OutdatedNodes(server, true) {}
    bool Is(const uint8_t* node) const;

private:
    friend bool IsOutdatedNode(CKernelData& server, const uint8_t* node);
    // One node's test collects no numbers: that would read every upgrade record for it.
    OutdatedNodes(CKernelData& server, bool forWalk);
    // The number as its key compares (folded, cut to the key's length), hashed: equal keys
    // hash alike, so a hash not among the required ones answers "not outdated".
    uint64_t KeyHash(std::string_view number) const;

    using N = tables::NodeBase;
    CKernelData* m_server = nullptr;
    // The numbers of the upgrade records that require a version, without regard to case
    // and cut as their key is: a node whose number is not among them is not outdated,
    // which most nodes of a large network find out without a look-up of their record.
    // Kept as hashes, sorted: a node's test then builds no string.
    std::vector<uint64_t> m_required;
    bool m_forWalk = false;
    size_t m_keyBytes = 0;
    FieldReader<N::Number> m_number;
    FieldReader<N::Description> m_description;
    FieldReader<N::NodeTypeMask> m_type;
    FieldReader<N::AppVersion> m_appVersion;
    FieldReader<N::RPXVersion> m_rpxVersion;
};
