/*
 * Decides from kernel records whether an endpoint can place ISDN calls and which numbers it has,
 * and keeps running totals over a group of endpoints. The free functions resolve a kind of 0 first
 * and then choose the tables to read by kind. The class stores accepted parties with their
 * resolved kind, so GetNumbers can hand it on without another lookup, while AddParty updates the
 * totals as parties arrive.
 */
#include "mainview/calls/ISDNCallParties.h"

#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "sheet/EndpointChecks.h"

namespace {

constexpr uint64_t kIsdnKinds = NODE_KIND_BRISA | NODE_KIND_TESSIN | NODE_KIND_CORSA;

// A nonzero kind is taken as given; the cache is asked only for kind 0 with a server. Without a
// server 0 stays 0, which matches none of the three kinds.
uint64_t KindOf(CKernelData* server, const std::string& party, uint64_t kind)
{
    return kind || !server ? kind : GetNodeKindMaskByKey(server->GetCache(), party.c_str());
}

// The field's type names its table, so record and field cannot come from different tables. The
// first half of the pair tells whether a record exists, which the value alone would not show.
template <class Field> auto Read(CKernelData* server, const std::string& party, const Field& field)
{
    using Schema = typename std::remove_cvref_t<decltype(field)>::table_type;
    const uint8_t* record = server->FindHardwareRecord(party.c_str(), Schema::kId);
    return std::make_pair(record != nullptr, RecordField(server->GetTable(Schema::kId), field).Get(record));
}

} // namespace

BOOL IsISDNCallEnabled(CKernelData* server, const std::string& party, uint64_t kind)
{
    if (!server)
        return FALSE;
    kind = KindOf(server, party, kind);
    SelectionInfo one;
    one.Add(kind, party, server);
    // A Brisa needs version 100 or later, ISDNsupport set and a TARN record whose SecurityMode is
    // 0 or 1; a mode of 2 rules the call out.
    if (kind == NODE_KIND_BRISA) {
        const uint8_t* tarn = server->FindRecord(party.c_str(), tables::TARN::kId);
        const int16_t mode = RecordField(server->GetTable(tables::TARN::kId), tables::TARN::SecurityMode).Get(tarn);
        return CheckMinimumVersion(server, one, 100) && Read(server, party, tables::BrisaISDN::ISDNsupport).second &&
               tarn && (mode == 0 || mode == 1);
    }
    // The version has only a lower bound here, 0xFFFFFFFF being the largest 32-bit value, and the
    // board must have an ISDN interface. Corsa below needs neither check.
    if (kind == NODE_KIND_TESSIN)
        return CheckVersionRange(server, one, 46000, 0xFFFFFFFF) &&
               Read(server, party, tables::RPXHWISDNGeneral::ISDNEnabled).second &&
               Read(server, party, tables::RPXHWGeneral::BoardType).first &&
               HasIsdnInterface(Read(server, party, tables::RPXHWGeneral::BoardType).second);
    if (kind == NODE_KIND_CORSA)
        return Read(server, party, tables::RPXHWGeneral::BoardType).first &&
               Read(server, party, tables::RPXHWISDNGeneral::ISDNEnabled).second;
    return FALSE;
}

int32_t GetISDNNumberCount(CKernelData* server, const std::string& party, uint64_t kind)
{
    if (!server)
        return 0;
    kind = KindOf(server, party, kind);
    if (kind == NODE_KIND_BRISA) {
        const auto [found, six] = Read(server, party, tables::BrisaISDN::BRINumbers);
        return found ? (six ? 6 : 2) : 0;
    }
    if (kind == NODE_KIND_TESSIN || kind == NODE_KIND_CORSA)
        return Read(server, party, tables::RPXHWISDNGeneral::NumberOfUsedBChannels).second;
    return 0;
}

BOOL GetISDNNumbers(CKernelData* server, const std::string& party, std::vector<std::string>& numbers, uint64_t kind)
{
    // Cleared before any return, so FALSE leaves an empty list. TRUE brings exactly six entries,
    // even where GetISDNNumberCount says 2.
    numbers.clear();
    if (!server)
        return FALSE;
    kind = KindOf(server, party, kind);
    if (kind == NODE_KIND_BRISA) {
        using B = tables::BrisaISDN;
        const uint8_t* record = server->FindHardwareRecord(party.c_str(), B::kId);
        if (!record)
            return FALSE;
        CBaseData* table = server->GetTable(B::kId);
        for (const auto& field : {B::ISDNLocalNumber1, B::ISDNLocalNumber2, B::ISDNLocalNumber3, B::ISDNLocalNumber4,
                                  B::ISDNLocalNumber5, B::ISDNLocalNumber6})
            numbers.push_back(RecordField(table, field).Get(record));
        return TRUE;
    }
    if (kind == NODE_KIND_TESSIN || kind == NODE_KIND_CORSA) {
        using C = tables::RPXHWBChannelNumbers;
        const uint8_t* record = server->FindHardwareRecord(party.c_str(), C::kId);
        if (!record)
            return FALSE;
        CBaseData* table = server->GetTable(C::kId);
        for (const auto& field : {C::BChannel1Number, C::BChannel2Number, C::BChannel3Number, C::BChannel4Number,
                                  C::BChannel5Number, C::BChannel6Number})
            numbers.push_back(RecordField(table, field).Get(record));
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- CISDNCallParties

CISDNCallParties::CISDNCallParties(const SelectionInfo& selection)
{
    // Set before the loop, because AddParty looks up every item through this one server.
    m_server = selection.IsEmpty() ? nullptr : selection.GetItem(0).server;
    for (const SelectionInfo::Item& item : selection.GetItems())
        AddParty(item.key, item.kind);
}

CISDNCallParties::CISDNCallParties(CKernelData* server, const std::string& party) : m_server(server)
{
    AddParty(party, 0);
}

CISDNCallParties::CISDNCallParties(CKernelData* server, const std::vector<std::string>& parties) : m_server(server)
{
    for (const std::string& party : parties)
        AddParty(party, 0);
}

int32_t CISDNCallParties::AddParty(const std::string& party, uint64_t kind)
{
    kind = KindOf(m_server, party, kind);
    // A duplicate is turned away before the totals change, so a party counts once.
    if (m_parties.count(party) || !(kind & kIsdnKinds))
        return 0;
    m_parties.emplace(party, kind);
    if (IsISDNCallEnabled(m_server, party, kind))
        ++m_enabled;
    const int32_t count = GetISDNNumberCount(m_server, party, kind);
    // The minimum starts at 6 and can only fall: parties with 6 and 2 numbers leave 2. While no
    // party has been accepted it stays 6.
    if (count < m_minNumbers)
        m_minNumbers = count;
    return count;
}

BOOL CISDNCallParties::GetNumbers(const std::string& party, std::vector<std::string>& numbers)
{
    // Adding the party here also changes the enabled and minimum counts. One of another kind is
    // still absent afterwards, goes on with kind 0 and ends in FALSE with no numbers.
    if (!m_parties.count(party))
        AddParty(party, 0);
    const auto found = m_parties.find(party);
    return GetISDNNumbers(m_server, party, numbers, found != m_parties.end() ? found->second : 0);
}
