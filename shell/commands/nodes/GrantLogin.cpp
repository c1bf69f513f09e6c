/*
 * Turns a pending login request into a node, and then into the services that belong to it.
 * GrantLoginPermission works on a private copy of the request row, asks the user, makes a record
 * set from the type's template, fills it from the request and runs the wizard on it. Only when the
 * device itself has been created do its services follow, from the announced aliases or, for a
 * bridge, in the number the user asks for. Each service has its own record set, and a failed one
 * leads to the question whether to go on with the rest.
 */
#include "shell/commands/nodes/GrantLogin.h"

#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/data/ServerLists.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/NodeKind.h"
#include "shell/commands/nodes/NewServicesDlg.h"
#include "shell/commands/nodes/ZRBGrantServicesDlg.h"
#include "res/StringTable.h"
#include "shell/commands/nodes/NodeCreation.h"
#include "ui/AdminMessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace nodes {

namespace {

using L = tables::LoginStatus;
using N = tables::NodeBase;
using H = tables::H323;

// The lowest RPXVersion for which the granted device gets SupportsOVXTransferMode: 45000 sets it,
// 44999 leaves what the template has.
constexpr int32_t kTransferModeVersion = 45000;

// What the services of a granted device take from its request.
struct Request {
    // Both pointers are borrowed: the table tells where the fields lie, the row is the copy held
    // by GrantLoginPermission. A Request must therefore not outlive that call.
    const CBaseData* table;
    const uint8_t* row;
    std::string Text(const TableField<L, CATALOGUE_TEXT>& f) const { return RecordField(table, f).Get(row); }
};

// A service's records: named by its alias, at the device's address, with the device's
// H.323 identity.
void FillService(CDataSet& set, const Request& request, const std::string& alias, int aliasType)
{
    // Expects a set just made from a service template, so that row 0 of the node table is the
    // service itself. The H.323 record is optional and is skipped when the template brought none.
    CBaseData* nodes = set.GetTable(N::kId);
    uint8_t* node = nodes->GetRow(0);
    RecordField(nodes, N::Description).Set(node, alias);
    RecordField(nodes, N::StrIPAddress).Set(node, request.Text(L::StrIPAddress));
    if (CBaseData* h323 = set.GetTable(H::kId); h323 && h323->GetRowCount() > 0) {
        uint8_t* row = h323->GetRow(0);
        RecordField(h323, H::Alias).Set(row, alias);
        RecordField(h323, H::VendorID).Set(row, request.Text(L::VendorID));
        RecordField(h323, H::ProductID).Set(row, request.Text(L::ProductID));
        RecordField(h323, H::VersionID).Set(row, request.Text(L::VersionID));
        RecordField(h323, H::AliasType).Set(row, int8_t(aliasType));
    }
}

// After a service that was not made: true when the user wants the rest; the kernel's
// pushes are merged either way.
bool GoOnAfterFailure(CKernelData& server, bool last)
{
    // The test for the last service comes first, so that the user is not asked about a rest that
    // doesn't exist. The pushes are merged only after the question has been answered.
    const bool goOn = !last && AfxMessageBox(IDS_ADD_REST_OF_SERVICES, MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (CAdminKernelConnection* link = server.GetConnection())
        link->DispatchPending();
    return goOn;
}

// Looks the number up in the cached node table; -1 when no node has it.
int32_t UniqueIdOfNumber(CKernelData& server, const std::string& number)
{
    const uint8_t* node = server.FindRecord(number.c_str(), N::kId);
    return node ? RecordField(server.GetTable(N::kId), N::UniqueID).Get(node) : -1;
}

// The services the device announced, those the user ticks, each through its wizard. Only
// a gateway's services have a template to be made from.
void AddAnnouncedServices(CAdminDoc& doc, CKernelData& server, const Request& request, uint64_t deviceType,
                          const std::string& deviceText, const std::string& deviceNumber)
{
    CNewServicesDlg dialog(deviceText, request.Text(L::H323ServiceAliases));
    // For a device that is not a gateway the dialog still appears, but the user's ticks have no
    // further effect.
    if (dialog.DoModal() != IDOK || deviceType != TYPE_GATEWAY)
        return;
    std::vector<std::string> types;
    SplitString(request.Text(L::H323ServiceAliasesTypes), types);
    // Each chosen alias keeps the type announced at its own place in the list, whichever
    // of the aliases were left out.
    std::vector<std::pair<std::string, int>> services;
    for (const std::string& alias : dialog.Chosen()) {
        // The position among all offered aliases, not among the chosen ones, picks the type. With
        // A, B, C offered, types 1, 0, 2 and only C ticked, the position is 2 and C gets type 2;
        // counting the chosen ones would give it 1.
        const size_t at = size_t(std::find(dialog.Offered().begin(), dialog.Offered().end(), alias) -
                                 dialog.Offered().begin());
        // The types are a list of their own and may be shorter than the aliases. As all pairs are
        // built before the first service is made, a missing type ends the whole step with nothing
        // half done.
        if (at >= types.size()) {
            dbg_Message(DBG_MAIN, 1, "ServiceAliasesTypes array is smaller than ServiceAliases array. Services nor added.\n");
            return;
        }
        services.emplace_back(alias, std::atoi(types[at].c_str()));
    }
    // The gateway was created just before by its wizard; its UniqueID is what ties the services to
    // it as their parent.
    const int32_t gateway = UniqueIdOfNumber(server, deviceNumber);
    for (size_t i = 0; i < services.size(); ++i) {
        const auto& [alias, aliasType] = services[i];
        std::string number;
        // Only an alias of type 0 that passes the server's check is proposed as the service's
        // number. Otherwise the number goes in empty.
        if (aliasType == 0 && server.CheckE164Alias(alias, {}, false))
            number = alias;
        CDataSet set;
        // A service that can't be made from the template is passed over without a question; only a
        // wizard that did not create its service leads to one.
        if (!CreateNodeFromTemplate(server, TYPE_GATEWAY_SERVICE, set, &number, gateway, false))
            continue;
        FillService(set, request, alias, aliasType);
        // The pushes are merged after each service whichever way it went: here on success, in
        // GoOnAfterFailure otherwise.
        if (RunNewNodeWizard(doc, server, set, NewRecordKind(server, set), false)) {
            if (CAdminKernelConnection* link = server.GetConnection())
                link->DispatchPending();
        } else if (!GoOnAfterFailure(server, i + 1 == services.size())) {
            return;
        }
    }
}

// A granted bridge's services, as many as the user asks for, under the bridge: each
// through its wizard or sent at once from the service template.
void AddBridgeServices(CAdminDoc& doc, CKernelData& server, const Request& request)
{
    CZRBGrantServicesDlg dialog;
    if (dialog.DoModal() != IDOK || dialog.m_nServices <= 0)
        return;
    const CBaseData* nodes = server.GetTable(N::kId);
    if (!nodes)
        return;
    const std::string address = request.Text(L::StrIPAddress);
    const uint8_t* bridge = nullptr;
    int found = 0;
    // The bridge is looked for by type and address. The scan goes on after a hit, because a second
    // one has to be noticed.
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        if (const uint8_t* row = nodes->GetRow(r);
            NodeTypeOfRecord(row) == TYPE_BRIDGE && RecordField(nodes, N::StrIPAddress).Get(row) == address) {
            bridge = row;
            ++found;
        }
    // With no bridge or several at the address, the parent would be a guess. The services are then
    // left out, while the bridge already granted stays.
    if (found != 1) {
        dbg_Message(DBG_MAIN, 1, "No single bridge at %s for its services\n", address.c_str());
        return;
    }
    // Taken once before the loop, so that no row pointer into the cached table is needed later,
    // when wizards run and pushes are merged.
    const int32_t parent = RecordField(nodes, N::UniqueID).Get(bridge);
    for (int32_t i = 0; i < dialog.m_nServices; ++i) {
        const bool last = i + 1 == dialog.m_nServices;
        CDataSet set;
        std::string number;
        // The number goes in empty and is read back as the service's alias below, so the call is
        // relied on to fill it in. Being declared inside the loop, it starts empty for each
        // service.
        bool made = CreateNodeFromTemplate(server, TYPE_ZRB_SERVICE, set, &number, parent, false);
        if (made) {
            FillService(set, request, number, 0);
            // In template mode the set goes to the server as it is, with no window per service;
            // any other mode opens the wizard.
            made = dialog.m_nSetupMode == CZRBGrantServicesDlg::kFromTemplate
                       ? server.CreateNodes(set)
                       : RunNewNodeWizard(doc, server, set, NewRecordKind(server, set), false);
        } else {
            dbg_Message(DBG_MAIN, 1, "No bridge service could be made from its template\n");
        }
        // A missing template and a refused or cancelled service end up in the same question. With
        // three services, a failure at i = 2 is the last one and ends without it.
        if (!made && !GoOnAfterFailure(server, last))
            return;
    }
}

} // namespace

// The steps depend on each other: the number is chosen before the set is made, the set is filled
// before the wizard shows it, and services wait until the device exists. A false return means that
// the device was not created.
bool GrantLoginPermission(CAdminDoc& doc, CKernelData& server, const uint8_t* cachedRequest)
{
    const CBaseData* requests = server.GetTable(L::kId);
    if (!requests || !cachedRequest)
        return false;
    // Our own copy: the cached row may go while the questions and the wizard run.
    const std::vector<uint8_t> copy(cachedRequest, cachedRequest + requests->GetRowLength());
    // From here on the request is read from the copy only. The cached table is still used, but
    // just for the places of the fields in the row.
    const uint8_t* request = copy.data();
    auto text = [&](const TableField<L, CATALOGUE_TEXT>& f) { return RecordField(requests, f).Get(request); };
    const uint64_t type = uint64_t(RecordField(requests, L::NodeTypeMask).Get(request));

    // The text for the question, and later for the services dialog, such as "Phone desk (Address:
    // x, Alias: 200)". The type's name stands in when the request has no application name.
    std::string device = text(L::AppName);
    if (device.empty())
        if (const char* name = GetNodeTypeName(MaskLow(type), MaskHigh(type)))
            device = name;
    // Appended piece by piece: `"..." + std::string&&` draws a false -Wrestrict from GCC 12 at -O3.
    device += ' ';
    device += text(L::LoginName);
    device += " (Address: ";
    device += text(L::StrIPAddress);
    if (!text(L::H323EndPointAlias).empty()) {
        device += ", Alias: ";
        device += text(L::H323EndPointAlias);
    }
    device += ")";
    if (AfxMessageBox(FormatInOrder(LoadResString(IDS_GRANT_QUESTION), {device}), MB_OKCANCEL | MB_ICONQUESTION) !=
        IDOK)
        return false;

    const std::string alias = text(L::H323EndPointAlias);
    const int aliasType = RecordField(requests, L::H323AliasType).Get(request);
    std::string number;
    // An alias of type 0 that passes the check is the first choice, then the number the device
    // asked for. Alias 200 of type 0 gives 200; with another alias type and 305 requested, it is
    // 305. If neither will do, the number stays empty.
    if (aliasType == 0 && server.CheckE164Alias(alias, {}, false))
        number = alias;
    else if (!text(L::RequestedE164).empty() && server.CheckE164Alias(text(L::RequestedE164), {}, false))
        number = text(L::RequestedE164);
    CDataSet set;
    // The -1 stands where the services pass their parent's UniqueID: the device is made without
    // naming one.
    if (!CreateNodeOrSay(server, type, set, &number, -1, false))
        return false;

    const int32_t rpxVersion = RecordField(requests, L::RPXVersion).Get(request);
    const int32_t appVersion = RecordField(requests, L::AppVersion).Get(request);
    CBaseData* nodes = set.GetTable(N::kId);
    uint8_t* node = nodes->GetRow(0);
    RecordField(nodes, N::Description).Set(node, text(L::LoginName));
    RecordField(nodes, N::BuildNumber).Set(node, text(L::BuildNumber));
    RecordField(nodes, N::StrIPAddress).Set(node, text(L::StrIPAddress));
    RecordField(nodes, N::MACAddress).Set(node, text(L::StrMACAddress));
    RecordField(nodes, N::RPXVersion).Set(node, rpxVersion);
    RecordField(nodes, N::AppVersion).Set(node, appVersion);
    if (CBaseData* h323 = set.GetTable(H::kId); h323 && h323->GetRowCount() > 0) {
        uint8_t* row = h323->GetRow(0);
        // An alias of type 0 was already considered as the node's number above, so only the other
        // types are written into the alias field.
        if (aliasType != 0)
            RecordField(h323, H::Alias).Set(row, alias);
        RecordField(h323, H::VendorID).Set(row, text(L::VendorID));
        RecordField(h323, H::ProductID).Set(row, text(L::ProductID));
        RecordField(h323, H::VersionID).Set(row, text(L::VersionID));
        RecordField(h323, H::AliasType).Set(row, int8_t(aliasType));
        if (rpxVersion >= kTransferModeVersion)
            RecordField(h323, H::SupportsOVXTransferMode).Set(row, true);
    }
    using T = tables::TARN;
    // Which tables the set holds depends on the template of the type, so this one and the phone's
    // below are filled only where they have a record.
    if (CBaseData* tarn = set.GetTable(T::kId); tarn && tarn->GetRowCount() > 0) {
        uint8_t* row = tarn->GetRow(0);
        RecordField(tarn, T::RPXVersion).Set(row, rpxVersion);
        RecordField(tarn, T::AppVersion).Set(row, appVersion);
        RecordField(tarn, T::Password).Set(row, text(L::Password));
        RecordField(tarn, T::AppName).Set(row, text(L::AppName));
    }
    using M = tables::MitelPhone;
    if (CBaseData* phone = set.GetTable(M::kId); phone && phone->GetRowCount() > 0) {
        uint8_t* row = phone->GetRow(0);
        RecordField(phone, M::VideoButton).Set(row, RecordField(requests, L::VIPVideoButton).Get(request));
        RecordField(phone, M::PBXIP).Set(row, text(L::VIPPBXIP));
        RecordField(phone, M::MonitorNumber).Set(row, text(L::VIPMonitorNumber));
    }
    if (!RunNewNodeWizard(doc, server, set, NewRecordKind(server, set), true))
        return false;

    const Request services{requests, request};
    // The number is taken from the set after the wizard has run, not from the one proposed above.
    // Whatever becomes of the services, the result stays true, as it speaks of the device alone.
    if (!text(L::H323ServiceAliases).empty() && !IsMcuLikeType(type))
        AddAnnouncedServices(doc, server, services, type, device, NewRecordNumber(set));
    else if (type == TYPE_BRIDGE)
        AddBridgeServices(doc, server, services);
    return true;
}

} // namespace nodes
