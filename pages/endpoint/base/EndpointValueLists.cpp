/*
 * Fills combos from constant tables that pair a string resource with one data byte, and finds
 * entries again by that byte, because a sorted add says nothing about where a row ends up. A list
 * therefore has to be filled before anything can be selected in it. The other functions parse
 * comma lists and binary text, or work out from a board type, switch type or country which fields
 * and defaults apply. Nothing is kept between calls: the entries live in the combo, and results
 * depend on the arguments, the string resources, the country list and the host's network setup.
 */
#include "pages/endpoint/base/EndpointValueLists.h"

#include "res/StringTable.h"
#include "sheet/CountryList.h"
#include "ui/ListControls.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// The data is one byte, so table values must stay within 0 to 255; a larger constant in these
// braces would not compile.
struct ListItem {
    uint32_t textId;
    uint8_t data;
};

constexpr ListItem kVideoCodecs[] = {{26039, 1}, {26042, 2}, {26093, 8}};
constexpr ListItem kAudioCodecs[] = {{26040, 3}, {26043, 4}, {26044, 5}, {26041, 7}, {26089, 12}, {26095, 13}};
// The older counts take the first rows of the tables above, so row order matters. Older versions
// get video data 1 and 2 and audio data 3, 4, 5 and 7; a row for newer versions has to go after
// those.
constexpr size_t kOlderVideoCodecs = 2;
constexpr size_t kOlderAudioCodecs = 4;
constexpr int32_t kNewCodecVersion = 60000;
constexpr ListItem kCameraTypes[] = {{26007, 0}, {26009, 1}, {26037, 2}, {26038, 3}, {26067, 4}, {26008, 5}};
constexpr ListItem kCameraPorts[] = {{26033, 0}, {26034, 1}, {26035, 2}, {26036, 3}, {26003, 4}};
constexpr ListItem kSwitchTypes[] = {{26010, 0}, {26011, 1}, {26012, 4}, {26013, 5}, {26094, 6},
                                     {26014, 7}, {26015, 8}, {26016, 9}, {26017, 10}};
// The precedence and DiffServ names are reached by counting ids upwards, so both ranges must stay
// without gaps: 26057 to 26064 and 26068 to 26085.
constexpr uint32_t kFirstPrecedence = 26057;
constexpr uint32_t kFirstDiffServName = 26068, kLastDiffServName = 26085;

void AddItems(CComboBox* combo, const ListItem* first, size_t count, bool sorted)
{
    for (size_t i = 0; i < count; ++i)
        AddComboStringResource(combo, first[i].textId, first[i].data, sorted);
}

void SelectByData(CComboBox* combo, int32_t value)
{
    // A value that no entry carries leaves the combo's selection as it was.
    const int32_t index = FindComboItemByData(combo, value);
    if (index >= 0)
        combo->SetCurSel(index);
}

// Writes the low eight bits, highest first, and ignores higher ones: 40 gives "00101000".
std::string Binary8(uint32_t byte)
{
    std::string digits(8, '0');
    for (int bit = 0; bit < 8; ++bit)
        if (byte & (0x80u >> bit))
            digits[size_t(bit)] = '1';
    return digits;
}

} // namespace

int32_t AddComboStringResource(CComboBox* combo, uint32_t stringId, uint8_t data, bool sorted)
{
    const std::string text = LoadResString(stringId);
    // Either way the returned index is where the text really landed, and the data must go to that
    // row. A negative index means the add failed; it is passed on with no data set.
    const int32_t index = sorted ? combo->AddString(text) : combo->InsertString(-1, text);
    if (index >= 0)
        combo->SetItemData(index, data);
    return index;
}

int32_t FindComboItemByData(CComboBox* combo, int64_t value)
{
    // The count is never asked for: the walk ends at the first data of all ones, which is what
    // reading past the last entry gives. An entry must not carry that value itself, for it would
    // hide those behind it, and a search for -1 finds nothing.
    for (int32_t i = 0;; ++i) {
        const uint64_t data = combo->GetItemData(i);
        if (data == uint64_t(-1))
            return -1;
        if (int64_t(data) == value)
            return i;
    }
}

void FillComboFromArray(CComboBox* combo, const std::vector<std::string>& strings)
{
    for (size_t i = 0; i < strings.size(); ++i) {
        const int32_t index = combo->InsertString(int32_t(i), strings[i]);
        if (index >= 0)
            combo->SetItemData(index, i);
    }
}

void SplitCommaList(std::vector<std::string>& out, const std::string& text)
{
    size_t start = 0;
    // "a,,b," gives "a", "" and "b": the empty entry in the middle is kept, while after the last
    // comma start equals the size and the loop ends.
    while (start < text.size()) {
        const size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// The first of several equal entries wins. The index may be null, and it is left unwritten when
// nothing matches.
bool FindInCommaList(const std::string& text, const std::string& list, int32_t* index)
{
    std::vector<std::string> pieces;
    SplitCommaList(pieces, list);
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i] == text) {
            if (index)
                *index = int32_t(i);
            return true;
        }
    return false;
}

// The index counts within the list that matched, so it means something only together with the
// return value; after a 0 it has not been written.
int FindInCommaLists(const std::string& text, const std::string& first, const std::string& second, int32_t* index)
{
    if (FindInCommaList(text, first, index))
        return 1;
    if (FindInCommaList(text, second, index))
        return 2;
    return 0;
}

uint32_t ParseBinaryPrefix(const std::string& text)
{
    uint32_t value = 0;
    // Stops at the first other character, so "101 x1" gives 5. Beyond 32 digits the earliest ones
    // are shifted out.
    for (char c : text) {
        if (c != '0' && c != '1')
            break;
        value = (value << 1) | uint32_t(c - '0');
    }
    return value;
}

uint32_t GetBinaryValueOfString(uint32_t stringId)
{
    return ParseBinaryPrefix(LoadResString(stringId));
}

// Appends without clearing, so a second call on the same combo would list the codecs twice. The
// audio, camera and precedence fills behave alike.
void FillVideoCodecList(CComboBox* combo, int32_t version)
{
    AddItems(combo, kVideoCodecs, version >= kNewCodecVersion ? std::size(kVideoCodecs) : kOlderVideoCodecs, false);
}

void FillAudioCodecList(CComboBox* combo, int32_t version)
{
    AddItems(combo, kAudioCodecs, version >= kNewCodecVersion ? std::size(kAudioCodecs) : kOlderAudioCodecs, false);
}

// The version still picks the list here: with selected 8 and a version below 60000 that entry is
// absent, and no selection is made.
void FillVideoCodecList(CComboBox* combo, int32_t version, int32_t selected)
{
    FillVideoCodecList(combo, version);
    SelectByData(combo, selected);
}

void FillAudioCodecList(CComboBox* combo, int32_t version, int32_t selected)
{
    FillAudioCodecList(combo, version);
    SelectByData(combo, selected);
}

void FillCameraTypeCombo(CComboBox* combo, int32_t current)
{
    // Sorted by text, so a row's position is not the camera type; the selection has to go through
    // the item data.
    AddItems(combo, kCameraTypes, std::size(kCameraTypes), true);
    SelectByData(combo, current);
}

void FillCameraPortCombo(CComboBox* combo, int32_t current)
{
    AddItems(combo, kCameraPorts, std::size(kCameraPorts), true);
    SelectByData(combo, current);
}

void FillIsdnSwitchTypeCombo(CComboBox* combo)
{
    combo->ResetContent();
    AddItems(combo, kSwitchTypes, std::size(kSwitchTypes), false);
}

bool SelectIsdnSwitchType(CComboBox* combo, int32_t switchType)
{
    // The item data are single bytes, so higher bits of the switch type are dropped before the
    // search: 0x104 selects the entry with 4, and -1 becomes 255, which is not in the table.
    const int32_t index = FindComboItemByData(combo, switchType & 0xFF);
    if (index < 0)
        return false;
    combo->SetCurSel(index);
    return true;
}

void FillPrecedenceCombo(CComboBox* combo, int32_t selected)
{
    // IP precedence is the top three bits of the byte, hence the step of 32: precedence 5 is
    // stored as 160, and the highest, 7, as 224.
    for (uint32_t p = 0; p < 8; ++p)
        AddComboStringResource(combo, kFirstPrecedence + p, uint8_t(p * 32), false);
    if (selected != -1)
        SelectByData(combo, selected);
}

void FillDiffServCombo(CComboBox* combo, int32_t selected)
{
    combo->ResetContent();
    bool named[256] = {};
    // The value of a named code point is read from the digits that begin its own text, so changing
    // that text in the resources changes the stored byte. The mask keeps it inside named[].
    for (uint32_t id = kFirstDiffServName; id <= kLastDiffServName; ++id) {
        const uint32_t byte = GetBinaryValueOfString(id) & 0xFF;
        named[byte] = true;
        AddComboStringResource(combo, id, uint8_t(byte), true);
    }
    // A DiffServ code point is the upper six bits, so the 64 candidates are 0 to 252 in steps of
    // 4; code point 46 is byte 184. Those already named are skipped to avoid two entries with the
    // same data.
    for (uint32_t byte = 0; byte <= 252; byte += 4)
        if (!named[byte]) {
            const int32_t index = combo->AddString(Binary8(byte));
            if (index >= 0)
                combo->SetItemData(index, byte);
        }
    if (selected != -1)
        SelectByData(combo, selected);
}

int32_t ClassifyQosPriority(int32_t video, int32_t audio, int32_t rtcp)
{
    // Zero is tested first because it is also a multiple of 32. 160, 160 and 0 give 1, but 160,
    // 184 and 96 give 2, since 184 leaves 24.
    if (video == 0 && audio == 0 && rtcp == 0)
        return 0;
    if (video % 32 == 0 && audio % 32 == 0 && rtcp % 32 == 0)
        return 1;
    return 2;
}

void FillCountryCombo(CComboBox* combo, int32_t selectedId, bool showIds)
{
    // Painting is held back while the list grows. The loop skips entries with continue, not
    // return, so that the SetRedraw(TRUE) at the end is still reached.
    combo->SetRedraw(FALSE);
    for (const CountryEntry& country : CountryList()) {
        if (country.id == 800 || !country.name[0])
            continue;
        std::string text = country.name;
        if (showIds)
            text += " (" + std::to_string(country.id) + ")";
        const int32_t index = combo->AddString(text);
        if (index < 0)
            continue;
        combo->SetItemData(index, uint64_t(country.id));
        if (country.id == selectedId)
            combo->SetCurSel(index);
    }
    // A sorted add moves entries after the selection was made: select by data again.
    SelectByData(combo, selectedId);
    combo->SetRedraw(TRUE);
}

std::string GetCountryName(int32_t countryId)
{
    for (const CountryEntry& country : CountryList())
        if (country.id == countryId)
            return country.name;
    return {};
}

// Matches by name, not by id: the country list and these string resources must spell a country
// identically. Other countries get 10. Each result is also an item data of kSwitchTypes, so
// SelectIsdnSwitchType can find it in a filled combo.
int32_t GetLocationCodeOfCountry(int32_t countryId)
{
    const std::string name = GetCountryName(countryId);
    const struct {
        uint32_t nameId;
        int32_t switchType;
    } known[] = {{26049, 9}, {26050, 8}, {26055, 1}, {26052, 1}, {26053, 1}, {26054, 5}};
    for (const auto& k : known)
        if (name == LoadResString(k.nameId))
            return k.switchType;
    return 10;
}

int32_t GetHardwareGroup(int32_t boardType)
{
    const int32_t type = boardType & 0xFF;
    if (type >= 1 && type <= 4)
        return HARDWARE_GROUP_BOARDS_1_4;
    if (type >= 5 && type <= 8)
        return HARDWARE_GROUP_BOARDS_5_8;
    if (type == 9)
        return HARDWARE_GROUP_BOARD_9;
    if (type >= 11 && type <= 14)
        return HARDWARE_GROUP_BOARDS_11_14;
    return HARDWARE_GROUP_NONE;
}

int32_t GetIsdnLineFieldCount(int32_t boardType, int32_t isdnOverride)
{
    // An override of exactly 1 counts as an ISDN interface, whatever the board; other values add
    // nothing. A board admitted that way still gets its count by type, so type 3 has 2 fields.
    const int32_t type = boardType & 0xFF;
    if (!HasIsdnInterface(type) && isdnOverride != 1)
        return 0;
    if (type == 6)
        return 4;
    if (type == 7 || type == 8 || type == 13)
        return 6;
    return 2;
}

// Takes no override, unlike the tests below: a board without its own interface is refused here
// even where an override of 1 allows phone numbers.
bool IsMultipleIntrasApplicable(int32_t boardType)
{
    return HasIsdnInterface(boardType);
}

// The common test behind dialing, switch type, MSN, subaddressing and SPID; a change here reaches
// all of them.
bool IsPhoneNumbersApplicable(int32_t boardType, int32_t isdnOverride)
{
    return HasIsdnInterface(boardType) || isdnOverride == 1;
}

bool IsDialingApplicable(int32_t boardType, int32_t isdnOverride)
{
    return IsPhoneNumbersApplicable(boardType, isdnOverride);
}

bool IsSwitchTypeApplicable(int32_t boardType, int32_t isdnOverride)
{
    return IsPhoneNumbersApplicable(boardType, isdnOverride);
}

bool IsMSNApplicable(int32_t boardType, int32_t isdnOverride)
{
    return IsPhoneNumbersApplicable(boardType, isdnOverride);
}

bool IsSubAddressingApplicable(int32_t boardType, int32_t isdnOverride)
{
    return IsPhoneNumbersApplicable(boardType, isdnOverride);
}

bool IsSPIDApplicable(int32_t boardType, int32_t isdnOverride, int32_t switchType, int32_t spidsInUse)
{
    // Only switch types 0, 1 and 4 qualify, judged by the low byte. Any nonzero spidsInUse counts
    // as in use, including negative values.
    const int32_t sw = switchType & 0xFF;
    return IsPhoneNumbersApplicable(boardType, isdnOverride) && (sw == 0 || sw == 1 || sw == 4) && spidsInUse != 0;
}

// auxLineIn is not set and stays -1, whereas the speaker mode clears it.
AudioModeChecks SetPrivateAudioMode()
{
    AudioModeChecks c;
    c.desktopCamera = 0;
    c.headset = 1;
    c.headsetExternal = 1;
    c.towerSpeaker = 0;
    return c;
}

// Two independent either-or pairs: camera or headset by the audio mode, tower speaker or external
// headset by the option. Any mode but 2 falls to the headset, and any option but 1 to the external
// headset.
AudioModeChecks SetSpeakerAudioMode(int32_t mergedAudioMode, int32_t speakerOption)
{
    AudioModeChecks c;
    c.auxLineIn = 0;
    c.desktopCamera = mergedAudioMode == 2 ? 1 : 0;
    c.headset = mergedAudioMode == 2 ? 0 : 1;
    c.towerSpeaker = speakerOption == 1 ? 1 : 0;
    c.headsetExternal = speakerOption == 1 ? 0 : 1;
    return c;
}

std::string GetDefaultMulticastAddress()
{
    std::string address = "239";
    char host[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte ends the name even if it
    // was cut.
    if (gethostname(host, sizeof host - 1) != 0)
        return address;
    addrinfo hints{};
    // Limiting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return address;
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    uint8_t bytes[4];
    // The bytes are copied out before the list is freed. They are in network order, so bytes[0] is
    // the leading part of the address, which 239 replaces.
    std::memcpy(bytes, &in->sin_addr, 4);
    freeaddrinfo(found);
    // Appended piece by piece: `"." + std::string&&` draws a false -Wrestrict from GCC 12 at -O3.
    for (int i = 1; i < 4; ++i) {
        address += '.';
        address += std::to_string(bytes[i]);
    }
    return address;
}
