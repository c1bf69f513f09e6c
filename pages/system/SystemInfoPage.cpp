/*
 * Shows a server's name for editing, together with read-only details of its system and hardware.
 * Bindings handle the plain text fields, while OnLoad composes the start time, memory and
 * processor lines from the cached records. OnValidate refuses a changed name that is empty or
 * already found in the document.
 */
#include "pages/system/SystemPages.h"

#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "res/StringTable.h"
#include "res/dialogs/SystemInfoPageIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/DataExchange.h"

#include <cstdio>
#include <ctime>

namespace {

using Ids = SystemInfoPageIds;
using S = tables::System;
using H = tables::HardwareInfo;

const binding::Binding kBindings[] = {
    binding::Text(Ids::IDC_SYSTEM_NAME, S::SysName).Limit(64).Touched(0x01),
    binding::Text(Ids::IDC_BUILD, S::SysBuildNum).ReadOnly(),
    binding::Text(Ids::IDC_OPERATING_SYSTEM, H::OperatingSystem).ReadOnly(),
};

// The outcome of ReadInt is not passed on; a field it leaves unset reads as 0.
int64_t Number(const CBaseData& table, const uint8_t* row, const AnyField& field)
{
    int64_t v = 0;
    CBindingEngine::ReadInt(table, row, field, v);
    return v;
}

// Cuts the text at 255 characters. Arguments go to snprintf unchecked, so callers cast the 64-bit
// values to int or double to match the format.
std::string Format(const char* format, auto... args)
{
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

} // namespace

const PageClass CSystemInfoPage::kClass = MakePageClass<CSystemInfoPage>("CSystemInfoPage");
const PageRegistration registered(CSystemInfoPage::kClass);

CSystemInfoPage::CSystemInfoPage() : CBaseSystemPage(Ids::IDD, Ids::kHelpId, kBindings) {}

void CSystemInfoPage::OnLoad()
{
    std::string since, memory, cpu;
    const CBaseData* system = GetCachedTable(S::kId);
    if (const uint8_t* record = GetSystemRecord(); record && system) {
        const time_t started = time_t(Number(*system, record, S::SysOVXStartTime));
        struct tm local {};
        // Stays empty when the start time is 0 or cannot be converted, so that no date in 1970 is
        // shown for a missing value.
        char text[128] = "";
        if (started != 0 && localtime_r(&started, &local))
            std::strftime(text, sizeof text, "%A, %B %d, %Y %H:%M:%S", &local);
        since = text;
    }
    const CBaseData* hardware = GetCachedTable(H::kId);
    if (const uint8_t* record = GetHardwareInfoRecord(); record && hardware) {
        const auto& t = *hardware;
        // The cast through uint8_t keeps the percentage within 0 to 255, even if the value read is
        // negative.
        memory = Format("%d/%d - %d", int(Number(t, record, H::AvailableMemory)), int(Number(t, record, H::TotalMemory)),
                        int(uint8_t(Number(t, record, H::PercentageUsedMemory))));
        std::string architecture;
        CBindingEngine::ReadText(t, record, H::ProcessorArchitecture, architecture);
        // The factor 0.001 turns the stored speed into GHz: 2400 shows as 2.4GHz.
        cpu = Format("%dx%s at %0.1fGHz Model:%d Step:%d", int(uint8_t(Number(t, record, H::NumberOfCPUs))),
                     architecture.c_str(), double(Number(t, record, H::ProcessorSpeed)) * 0.001,
                     int(uint8_t(Number(t, record, H::ProcessorModel))), int(uint8_t(Number(t, record, H::ProcessorStepping))));
    }
    // Set even when empty, so that a reload without a record clears the earlier text.
    SetDlgItemText(Ids::IDC_RUNNING_SINCE, since);
    SetDlgItemText(Ids::IDC_MEMORY, memory);
    SetDlgItemText(Ids::IDC_CPU, cpu);
}

void CSystemInfoPage::OnValidate(CDataExchange* pDX)
{
    CKernelData* server = GetKernelData(0);
    const std::string name = GetDlgItemText(Ids::IDC_SYSTEM_NAME);
    // The server's present name is let through here, because the lookup below could find this very
    // server and report the name as taken.
    if (!(m_nModifiedGroups & 0x01) || !server || name == server->GetServerName())
        return;
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    // Selects the control that the Fail calls below refer to.
    pDX->PrepareEditCtrl(Ids::IDC_SYSTEM_NAME);
    if (name.empty())
        pDX->Fail(LoadResString(IDS_TYPE_NAME));
    else if (doc && doc->FindKernelDataByName(name))
        pDX->Fail(LoadResString(IDS_SYSTEM_NAME_IN_USE));
}
