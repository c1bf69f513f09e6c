/*
 * Completes rows that the set already holds with streaming, upgrade, security and language values,
 * and adds one client row of its own. EditRow finds a row by its number and hands it to a lambda
 * that changes it in place. A row that is not there is passed over without a word, so the units'
 * and clients' rows must be added before AddDemoZephraSystemRows runs. The two arrays carry what
 * differs from one unit or client to the next; values written as literals are the same for all of
 * a kind.
 */
#include "simkernel/DemoZephraSystem.h"

#include "kernel/tables/DataSet.h"
#include "simkernel/RowImage.h"

#include <string>
#include <vector>

namespace {

// Edits the row of that Number in the table; false when the table has none.
template <class Table, class Edit>
bool EditRow(CDataSet& set, const std::string& number, Edit&& edit)
{
    // The edits rely on GetRow pointing into the table itself: nothing is written back after edit
    // returns. The search stops at the first match, so a second row of the same number would stay
    // as it was.
    CBaseData* table = set.GetTable(Table::kId);
    for (uint32_t r = 0; table && r < table->GetRowCount(); ++r)
        if (simrow::GetText(table->GetRow(r), Table::Number) == number) {
            edit(table->GetRow(r));
            return true;
        }
    return false;
}

struct ZephraUnit {
    const char* number;
    const char* streamAddress;
    int bitRate; // bit/s
    const char* languages;
    const char* language;
    const char* password;
    int locked;
    int ethernet;
};

// The selected language must be one of the unit's comma-separated list: German, for 10013, is the
// second of its three.
constexpr ZephraUnit kZephras[] = {
    {"10005", "239.1.1.5", 384000, "English,French,German,Spanish", "English", "1234", 1, 0},
    {"10013", "239.1.1.13", 512000, "English,German,Italian", "German", "5678", 0, 101},
};

struct HDClient {
    const char* number;
    const char* languages;
    const char* language;
    int protectTabs, webServer;
};

// Here too the language comes from the client's own list, and the two flags are opposite, so that
// both states of each can be seen.
constexpr HDClient kCorsas[] = {
    {"10003", "English,French,Japanese", "English", 1, 1},
    {"10011", "English,French", "French", 0, 0},
};

} // namespace

void AddDemoZephraSystemRows(CDataSet& set)
{
    using HD = tables::HDProperties;
    using U = tables::BrisaUser;
    for (const ZephraUnit& z : kZephras) {
        // The result is not used: the three edits of a unit stand alone, and a missing
        // HDProperties row does not keep the BrisaUser and TARN rows from being filled in.
        EditRow<HD>(set, z.number, [&](uint8_t* row) {
            simrow::PutInt(row, HD::AllowStreaming, 1);
            simrow::PutText(row, HD::StreamingMulticastIPAddress, z.streamAddress);
            simrow::PutInt(row, HD::TimeToLive, 16);
            // Both units stream to the same two ports, so it is the multicast address from
            // kZephras that keeps their streams apart.
            simrow::PutInt(row, HD::AudioPort, 5004);
            simrow::PutInt(row, HD::VideoPort, 5006);
            simrow::PutInt(row, HD::VideoResolution, 3);
            // The rate goes in as bit/s, unscaled: 384000 for 10005, which is 384 kbit/s.
            simrow::PutInt(row, HD::StreamingVideoBitrate, z.bitRate);
            simrow::PutInt(row, HD::EnableAnnouncement, 1);
            simrow::PutText(row, HD::FTPAddress, "ftp.upgrades.example");
            simrow::PutText(row, HD::FTPName, "zephra");
            simrow::PutInt(row, HD::AutoCheckForUpdate, 1);
            simrow::PutInt(row, HD::CheckForUpdateInterval, 7);
            simrow::PutInt(row, HD::EthernetSpeed, z.ethernet);
            simrow::PutInt(row, HD::SleepModeTimeout, 30);
            simrow::PutInt(row, HD::GUITransparency, 20);
            simrow::PutInt(row, HD::AutoGeneratePhonebookEntries, 1);
            simrow::PutInt(row, HD::EnableWebServer, 1);
            simrow::PutInt(row, HD::EnableTelnetServer, 0);
            simrow::PutInt(row, HD::EnableRemoteSWUpgrade, 1);
            simrow::PutInt(row, HD::EncryptionMode, 2);
            simrow::PutText(row, HD::FlashVersion, "F-3.2");
            simrow::PutText(row, HD::FirmwareVersion, "FW-1.07");
        });
        EditRow<U>(set, z.number, [&](uint8_t* row) {
            simrow::PutText(row, U::AvailableLanguages, z.languages);
            simrow::PutText(row, U::SelectedLanguage, z.language);
            simrow::PutText(row, U::UIPassword, z.password);
        });
        EditRow<tables::TARN>(set, z.number, [&](uint8_t* row) {
            // Only the lock differs between the units (1 for 10005, 0 for 10013); the
            // configuration is protected on both.
            simrow::PutInt(row, tables::TARN::SystemLocked, z.locked);
            simrow::PutInt(row, tables::TARN::ProtectConfig, 1);
        });
    }

    using C = tables::CorsaProperties;
    for (const HDClient& c : kCorsas)
        EditRow<C>(set, c.number, [&](uint8_t* row) {
            simrow::PutText(row, C::LanguageList, c.languages);
            simrow::PutText(row, C::SelectedLanguage, c.language);
            simrow::PutInt(row, C::ShowToolTips, 1);
            simrow::PutInt(row, C::ProtectAdvancedTabs, c.protectTabs);
            simrow::PutInt(row, C::WebServerEnabled, c.webServer);
            simrow::PutInt(row, C::MaxNumberOfLDAPEntriesToRetrieve, 200);
            simrow::PutInt(row, C::MinNumberOfCharsBeforeLDAPSearch, 3);
        });

    // The Kivo HD client with the Vaultis component, its server not chosen yet.
    if (!EditRow<C>(set, "4001", [](uint8_t*) {})) {
        // The empty edit above makes EditRow a plain test for the row. A second run therefore adds
        // no duplicate, and a 4001 row that is already there keeps its own values.
        std::vector<uint8_t> row(C::kRowBytes, 0);
        simrow::PutText(row.data(), C::Number, "4001");
        simrow::PutText(row.data(), C::LanguageList, "English,French");
        simrow::PutText(row.data(), C::SelectedLanguage, "English");
        simrow::PutInt(row.data(), C::NetMountInstalled, 1);
        simrow::PutText(row.data(), C::NetMountgroup, "WORKGROUP");
        simrow::PutInt(row.data(), C::MaxNumberOfLDAPEntriesToRetrieve, 100);
        simrow::PutInt(row.data(), C::MinNumberOfCharsBeforeLDAPSearch, 2);
        // The table itself must be in the set by now, since EditRow's false does not tell a
        // missing table from a missing row.
        set.GetTable(C::kId)->AddRow(row.data());
    }
}
