// Which endpoints can place ISDN calls, and with which line numbers: the three unit
// kinds that can (Brisa, Tessin, Corsa), each with the hardware records that say so.
// CISDNCallParties collects the parties of one ISDN call with the number of them that
// may call and the smallest number of line numbers among them.
#pragma once

#include "ui/WinDefs.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CKernelData;
class SelectionInfo;

// A kind of 0 stands for the kind of the party's NodeBase record (0 when it has none).
BOOL IsISDNCallEnabled(CKernelData* server, const std::string& party, uint64_t kind);
// How many line numbers the party has; 0 when its record is missing or for other kinds.
int32_t GetISDNNumberCount(CKernelData* server, const std::string& party, uint64_t kind);
// The party's six line numbers; FALSE (and none) when its record is missing.
BOOL GetISDNNumbers(CKernelData* server, const std::string& party, std::vector<std::string>& numbers, uint64_t kind);

class CISDNCallParties {
public:
    static constexpr int32_t kMaxNumbers = 6;

    // Each item with its kind; the server is the first item's.
    explicit CISDNCallParties(const SelectionInfo& selection);
    CISDNCallParties(CKernelData* server, const std::string& party);
    CISDNCallParties(CKernelData* server, const std::vector<std::string>& parties);

    // Adds a party of one of the three kinds not yet present and returns its number of
    // line numbers; 0 (and nothing added) otherwise.
    int32_t AddParty(const std::string& party, uint64_t kind);
    // The party's line numbers; a party not yet present is added first.
    BOOL GetNumbers(const std::string& party, std::vector<std::string>& numbers);

    size_t GetPartyCount() const { return m_parties.size(); }
    int32_t GetEnabledCount() const { return m_enabled; }
    int32_t GetMinNumberCount() const { return m_minNumbers; }
    CKernelData* GetServer() const { return m_server; }

private:
    std::map<std::string, uint64_t> m_parties;
    int32_t m_enabled = 0;
    int32_t m_minNumbers = kMaxNumbers;
    CKernelData* m_server = nullptr;
};
