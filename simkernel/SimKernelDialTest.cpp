// The simulated kernel's answer to a dial test (message 77): which gateway services would
// complete an ISDN call from an endpoint to a number at a bandwidth. Our rule, in short
// (the README's simkernel section says it whole):
//  - the external-line node's number is taken off the front of the dial string;
//  - the routing prefixes classify the rest: after an international prefix it starts with
//    the country and area code, after a long-distance prefix with the area code (the
//    caller's country), and without a prefix it is local (the caller's country and area);
//    the caller is where its node says, or where the H.323 End Point template says;
//  - a gateway service can carry the call when its gateway stands at a routing location
//    with a dialing rule for that country and area ("*" for any; the most specific rule
//    of the location counts) and the bandwidth is within the service's MaxBandwidth
//    (0 or less: no limit);
//  - the rows go cheapest first, then by service number; each dials the rule's provider
//    number before the number without the external prefix.
// An unknown endpoint, or a request that cannot be read, is refused like a database
// request; a console that is not logged in gets no answer.
#include "simkernel/SimKernel.h"

#include "infra/MsgHeader.h"
#include "infra/Trace.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/tables/DataSet.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimConsole.h"

#include <algorithm>
#include <cstring>

namespace {

using N = tables::NodeBase;
using GW = tables::H323Gateway;
using L = tables::RoutingLocations;
using R = tables::RoutingData;
using P = tables::RoutingPrefixes;

constexpr uint64_t kExternalLineType = 0x10000000;
constexpr uint64_t kGatewayServiceType = 0x20000000;
constexpr int32_t kInternationalPrefix = 1, kLongDistancePrefix = 2;
constexpr int16_t kReplyTableId = 10014;

uint64_t TypeOf(const uint8_t* node)
{
    return uint64_t(simrow::GetInt(node, N::NodeTypeMask));
}

struct Destination {
    enum Kind { Local, LongDistance, International } kind = Local;
    std::string rest;    // the number after its prefix
    std::string country; // the caller's country and area
    std::string area;
};

struct Route {
    std::string service, dialed, provider;
    double cost = 0;
};

class DialTest {
public:
    explicit DialTest(CDataSet& tables) : m_tables(tables) {}

    const uint8_t* Node(const std::string& number) const
    {
        const CBaseData* nodes = m_tables.GetTable(N::kId);
        for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
            if (simrow::GetText(nodes->GetRow(r), N::Number) == number)
                return nodes->GetRow(r);
        return nullptr;
    }

    const uint8_t* NodeById(int64_t id) const
    {
        const CBaseData* nodes = m_tables.GetTable(N::kId);
        for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
            if (simrow::GetInt(nodes->GetRow(r), N::UniqueID) == id)
                return nodes->GetRow(r);
        return nullptr;
    }

    std::string ExternalPrefix() const
    {
        const CBaseData* nodes = m_tables.GetTable(N::kId);
        for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
            if (TypeOf(nodes->GetRow(r)) == kExternalLineType)
                return simrow::GetText(nodes->GetRow(r), N::Number);
        return {};
    }

    Destination Classify(const uint8_t* caller, const std::string& number) const
    {
        Destination d;
        d.country = simrow::GetText(caller, N::CountryDialCode);
        d.area = simrow::GetText(caller, N::AreaDialCode);
        if (d.country.empty())
            if (const uint8_t* system = Node("H.323 End Point")) {
                d.country = simrow::GetText(system, N::CountryDialCode);
                d.area = simrow::GetText(system, N::AreaDialCode);
            }
        d.rest = number;
        // The longest prefix decides.
        size_t longest = 0;
        const CBaseData* prefixes = m_tables.GetTable(P::kId);
        for (uint32_t r = 0; prefixes && r < prefixes->GetRowCount(); ++r) {
            const std::string prefix = simrow::GetText(prefixes->GetRow(r), P::Prefix);
            const int64_t type = simrow::GetInt(prefixes->GetRow(r), P::PrefixType);
            if (prefix.empty() || prefix.size() <= longest || !StartsWith(number, prefix))
                continue;
            if (type != kInternationalPrefix && type != kLongDistancePrefix)
                continue;
            longest = prefix.size();
            d.kind = type == kInternationalPrefix ? Destination::International : Destination::LongDistance;
            d.rest = number.substr(prefix.size());
        }
        return d;
    }

    // How well a rule fits the destination: -1 not at all, else 2 for its own country
    // and 1 for its own area.
    static int Fit(const Destination& d, const std::string& country, const std::string& area)
    {
        int fit = 0;
        std::string rest = d.rest;
        if (country != "*") {
            if (d.kind == Destination::International) {
                if (!StartsWith(rest, country))
                    return -1;
                rest = rest.substr(country.size());
            } else if (country != d.country) {
                return -1;
            }
            fit += 2;
        } else if (d.kind == Destination::International) {
            // Any country: the area cannot be told from the number.
            return area == "*" ? 0 : -1;
        }
        if (area != "*") {
            if (d.kind == Destination::Local ? area != d.area : !StartsWith(rest, area))
                return -1;
            fit += 1;
        }
        return fit;
    }

    std::vector<Route> Routes(const Destination& d, const std::string& number, int32_t kbps) const
    {
        std::vector<Route> routes;
        const CBaseData* nodes = m_tables.GetTable(N::kId);
        const CBaseData* gateways = m_tables.GetTable(GW::kId);
        const CBaseData* rules = m_tables.GetTable(R::kId);
        const CBaseData* locations = m_tables.GetTable(L::kId);
        for (uint32_t n = 0; nodes && gateways && rules && locations && n < nodes->GetRowCount(); ++n) {
            const uint8_t* service = nodes->GetRow(n);
            if (TypeOf(service) != kGatewayServiceType)
                continue;
            const int64_t most = simrow::GetInt(service, N::MaxBandwidth);
            if (most > 0 && int64_t(kbps) * 1000 > most)
                continue;
            const uint8_t* gateway = NodeById(simrow::GetInt(service, N::ParentUniqueID));
            if (!gateway)
                continue;
            const std::string gatewayNumber = simrow::GetText(gateway, N::Number);
            int64_t location = 0;
            for (uint32_t g = 0; g < gateways->GetRowCount(); ++g)
                if (simrow::GetText(gateways->GetRow(g), GW::Number) == gatewayNumber)
                    location = simrow::GetInt(gateways->GetRow(g), GW::LocationUniqueId);
            bool placed = false;
            for (uint32_t l = 0; l < locations->GetRowCount() && !placed; ++l)
                placed = location != 0 && simrow::GetInt(locations->GetRow(l), L::RoutingLocationUniqueID) == location;
            if (!placed)
                continue;
            const uint8_t* best = nullptr;
            int bestFit = -1;
            for (uint32_t r = 0; r < rules->GetRowCount(); ++r) {
                const uint8_t* rule = rules->GetRow(r);
                if (simrow::GetInt(rule, R::RoutingLocationUniqueID) != location)
                    continue;
                const int fit = Fit(d, simrow::GetText(rule, R::CountryCode), simrow::GetText(rule, R::AreaCode));
                if (fit > bestFit)
                    best = rule, bestFit = fit;
            }
            if (!best)
                continue;
            Route route;
            route.service = simrow::GetText(service, N::Number);
            route.provider = simrow::GetText(best, R::ProviderNumber);
            route.dialed = route.provider + number;
            route.cost = simrow::GetDouble(best, R::Cost);
            routes.push_back(std::move(route));
        }
        std::stable_sort(routes.begin(), routes.end(), [](const Route& a, const Route& b) {
            return a.cost != b.cost ? a.cost < b.cost : a.service < b.service;
        });
        return routes;
    }

private:
    CDataSet& m_tables;
};

void AddText(CBaseData& table, const char* name, const std::string& text)
{
    table.SetField(name, text.c_str(), text.size() + 1);
}

} // namespace

void SimKernel::AnswerDialTest(Console& c, const uint8_t* message, int32_t length, uint8_t ack, int32_t code)
{
    if (!c.loggedIn || code != c.session) {
        m_outcome = "ignored (not logged in)";
        return;
    }
    auto refuse = [&](const std::string& text) {
        m_outcome = "refused: " + text;
        if (ack != 0)
            SendTo(c, BuildDbErrorMessage(ack, c.session, text));
    };
    CDataSet request;
    CBaseData* asked =
        request.ParseMessage(message, size_t(length)) ? request.GetTableByName("DialTestRequestTable") : nullptr;
    if (!asked || !asked->MoveFirst())
        return refuse("The dial test request could not be read.");
    std::string endpoint, dial;
    int32_t kbps = 0;
    asked->GetFieldText("NodeNumber", endpoint);
    asked->GetFieldText("DialString", dial);
    asked->GetField("RequestedBw", &kbps, sizeof kbps);

    DialTest test(m_db.Tables());
    const uint8_t* caller = test.Node(endpoint);
    if (!caller)
        return refuse("Unknown endpoint " + endpoint + ".");
    const std::string external = test.ExternalPrefix();
    const std::string number = !external.empty() && StartsWith(dial, external) ? dial.substr(external.size()) : dial;
    const std::vector<Route> routes = test.Routes(test.Classify(caller, number), number, kbps);

    CBaseData reply;
    reply.AddField("ServiceNumber", 32, FT_STRING);
    reply.AddField("DialedNumber", 64, FT_STRING);
    reply.AddField("CallProvider", 32, FT_STRING);
    reply.AddField("CallCost", 8, FT_DOUBLE);
    reply.SetName("DialTestReplyTable");
    reply.SetTypeId(kReplyTableId);
    for (const Route& route : routes) {
        reply.AddRow();
        reply.MoveLast();
        AddText(reply, "ServiceNumber", route.service);
        AddText(reply, "DialedNumber", route.dialed);
        AddText(reply, "CallProvider", route.provider);
        reply.SetField("CallCost", &route.cost, sizeof route.cost);
    }
    CDataSet answer;
    answer.AddTableCopy(reply);
    std::vector<uint8_t>* built = answer.BuildMessage(DB_UPDATE, true, true);
    MSG_HEADER header;
    if (!built || !DecodeMsgHeader(built->data(), built->size(), header))
        return refuse("The answer could not be built.");
    header.msg_id = MSG_DIAL_TEST;
    header.code = c.session;
    header.AckNumber = ack;
    const auto bytes = EncodeMsgHeader(header);
    std::vector<uint8_t> out(*built);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    m_outcome = "answered with " + std::to_string(routes.size()) + " services";
    SendTo(c, out);
}
