/*
 * Turns a pending login request into a new node that the user completes in a wizard. The request
 * row is copied, described in a confirmation question and used to choose a number for a record set
 * made from the type's template. The node row, and those of the three further tables that the set
 * holds, then receive the request's values. A refusal by the user or a failed template ends the
 * work before the wizard.
 */
#include "shell/document/nodes/GrantLogin.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/FieldRef.h"
#include "kernel/tables/NodeKind.h"
#include "res/StringTable.h"
#include "shell/document/nodes/NodeCreation.h"
#include "ui/AdminMessageBox.h"

#include <vector>

namespace nodes {

namespace {

using L = tables::LoginStatus;
using N = tables::NodeBase;
using H = tables::H323;

constexpr uint32_t IDS_GRANT_QUESTION = 1528;
constexpr int32_t kTransferModeVersion = 45000;

} // namespace

bool GrantLoginPermission(CAdminDoc& doc, CKernelData& server, const uint8_t* cachedRequest)
{
    // The table supplies the row layout and the row length copied below, so cachedRequest must
    // point to a whole row of this table.
    const CBaseData* requests = server.GetTable(L::kId);
    if (!requests || !cachedRequest)
        return false;
    // Our own copy: the cached row may go while the questions and the wizard run.
    const std::vector<uint8_t> copy(cachedRequest, cachedRequest + requests->GetRowLength());
    const uint8_t* request = copy.data();
    auto text = [&](const TableField<L, CATALOGUE_TEXT>& f) { return FieldRef(requests, f).Get(request); };
    const uint64_t type = uint64_t(FieldRef(requests, L::NodeTypeMask).Get(request));

    // A request without an application name is described by its node type name, if it has one.
    // Name "Phone", login "desk1" and alias "200" give "Phone desk1 (Address: ..., Alias: 200)".
    std::string device = text(L::AppName);
    if (device.empty())
        if (const char* name = GetNodeTypeName(MaskLow(type), MaskHigh(type)))
            device = name;
    device += " " + text(L::LoginName) + " (Address: " + text(L::StrIPAddress);
    if (!text(L::H323EndPointAlias).empty())
        device += ", Alias: " + text(L::H323EndPointAlias);
    device += ")";
    if (AfxMessageBox(FormatInOrder(LoadResString(IDS_GRANT_QUESTION), {device}), MB_OKCANCEL | MB_ICONQUESTION) !=
        IDOK)
        return false;

    const std::string alias = text(L::H323EndPointAlias);
    const int aliasType = FieldRef(requests, L::H323AliasType).Get(request);
    // An alias of type 0 is tried first, then the requested number; each must pass the server's
    // check. If alias "200" is refused and the requested "300" passes, number is "300". If neither
    // passes it stays empty, and the node is still created.
    std::string number;
    if (aliasType == 0 && server.CheckE164Alias(alias, {}, false))
        number = alias;
    else if (!text(L::RequestedE164).empty() && server.CheckE164Alias(text(L::RequestedE164), {}, false))
        number = text(L::RequestedE164);
    CDataSet set;
    if (!CreateNodeFromTemplate(server, type, set, &number, -1, false))
        return false;

    const int32_t rpxVersion = FieldRef(requests, L::RPXVersion).Get(request);
    const int32_t appVersion = FieldRef(requests, L::AppVersion).Get(request);
    CBaseData* nodes = set.GetTable(N::kId);
    uint8_t* node = nodes->GetRow(0);
    // From here on the request's values replace those the template gave the set, before the wizard
    // receives it.
    FieldRef(nodes, N::Description).Set(node, text(L::LoginName));
    FieldRef(nodes, N::BuildNumber).Set(node, text(L::BuildNumber));
    FieldRef(nodes, N::StrIPAddress).Set(node, text(L::StrIPAddress));
    FieldRef(nodes, N::MACAddress).Set(node, text(L::StrMACAddress));
    FieldRef(nodes, N::RPXVersion).Set(node, rpxVersion);
    FieldRef(nodes, N::AppVersion).Set(node, appVersion);
    // Which of these tables the set holds can differ, so each is filled only when present with a
    // row.
    if (CBaseData* h323 = set.GetTable(H::kId); h323 && h323->GetRowCount() > 0) {
        uint8_t* row = h323->GetRow(0);
        // An alias of type 0 was already considered as the node's number above, so the alias field
        // is left as the set has it.
        if (aliasType != 0)
            FieldRef(h323, H::Alias).Set(row, alias);
        FieldRef(h323, H::VendorID).Set(row, text(L::VendorID));
        FieldRef(h323, H::ProductID).Set(row, text(L::ProductID));
        FieldRef(h323, H::VersionID).Set(row, text(L::VersionID));
        FieldRef(h323, H::AliasType).Set(row, int8_t(aliasType));
        // The limit itself counts: version 45000 sets the flag, 44999 leaves the field as it is.
        if (rpxVersion >= kTransferModeVersion)
            FieldRef(h323, H::SupportsOVXTransferMode).Set(row, true);
    }
    using T = tables::TARN;
    if (CBaseData* tarn = set.GetTable(T::kId); tarn && tarn->GetRowCount() > 0) {
        uint8_t* row = tarn->GetRow(0);
        FieldRef(tarn, T::RPXVersion).Set(row, rpxVersion);
        FieldRef(tarn, T::AppVersion).Set(row, appVersion);
        FieldRef(tarn, T::Password).Set(row, text(L::Password));
        FieldRef(tarn, T::AppName).Set(row, text(L::AppName));
    }
    using M = tables::MitelPhone;
    if (CBaseData* phone = set.GetTable(M::kId); phone && phone->GetRowCount() > 0) {
        uint8_t* row = phone->GetRow(0);
        FieldRef(phone, M::VideoButton).Set(row, FieldRef(requests, L::VIPVideoButton).Get(request));
        FieldRef(phone, M::PBXIP).Set(row, text(L::VIPPBXIP));
        FieldRef(phone, M::MonitorNumber).Set(row, text(L::VIPMonitorNumber));
    }
    // The wizard's result is the method's result: filling the set alone does not make the grant
    // succeed.
    return RunNewNodeWizard(doc, server, set, NewRecordKind(server, set), true);
}

} // namespace nodes
