// The fixed value lists of the maker's endpoints and the helpers the endpoint pages
// share: codecs, cameras and their ports, ISDN switch types, the type-of-service bytes
// (IP precedence and DiffServ code points), the countries, what a desktop board type
// says about its telephony, and a few combo and comma-list utilities. Every entry's text
// is a string resource; its item data is the value stored in the kernel's record.
#pragma once

#include "sheet/EndpointChecks.h"

#include <cstdint>
#include <string>
#include <vector>

class CComboBox;

// ---- combo utilities
// Adds a string resource (sorted: the combo's sorting add; else at the end) with the
// item data; the new index.
int32_t AddComboStringResource(CComboBox* combo, uint32_t stringId, uint8_t data, bool sorted);
// The first entry whose item data equals value, walking from 0 while the data read is
// not the combo's error value; -1 when none.
int32_t FindComboItemByData(CComboBox* combo, int64_t value);
// String i at index i with item data i.
void FillComboFromArray(CComboBox* combo, const std::vector<std::string>& strings);

// ---- comma lists and binary prefixes
// Appends the entries of a comma-separated text (no trimming; a trailing comma gives no
// empty last entry; an empty text gives nothing).
void SplitCommaList(std::vector<std::string>& out, const std::string& text);
// Whether text equals (case-sensitive) an entry of list; its index into *index.
bool FindInCommaList(const std::string& text, const std::string& list, int32_t* index);
// 1 when text is an entry of the first list, else 2 for the second, else 0.
int FindInCommaLists(const std::string& text, const std::string& first, const std::string& second, int32_t* index);
// The number the leading '0' and '1' characters write (0 for none).
uint32_t ParseBinaryPrefix(const std::string& text);
uint32_t GetBinaryValueOfString(uint32_t stringId);

// ---- codecs, cameras, switch types (versions below 60000, and the merge sentinels,
// get the older lists)
void FillVideoCodecList(CComboBox* combo, int32_t version);
void FillAudioCodecList(CComboBox* combo, int32_t version);
// The older lists with the entry of that item data selected.
void FillVideoCodecList(CComboBox* combo, int32_t version, int32_t selected);
void FillAudioCodecList(CComboBox* combo, int32_t version, int32_t selected);
void FillCameraTypeCombo(CComboBox* combo, int32_t current);
void FillCameraPortCombo(CComboBox* combo, int32_t current);
void FillIsdnSwitchTypeCombo(CComboBox* combo);
// Selects the entry of a switch value; FALSE when none carries it.
bool SelectIsdnSwitchType(CComboBox* combo, int32_t switchType);

// ---- type-of-service bytes (selected -1: nothing selected)
void FillPrecedenceCombo(CComboBox* combo, int32_t selected);
// The 18 named code points and every other multiple of 4 as its bare eight digits.
void FillDiffServCombo(CComboBox* combo, int32_t selected);
// 0 no priority (all three 0), 1 IP precedence (all multiples of 32), else 2 DiffServ.
int32_t ClassifyQosPriority(int32_t video, int32_t audio, int32_t rtcp);

// ---- countries (our own list, CountryList.h)
void FillCountryCombo(CComboBox* combo, int32_t selectedId, bool showIds);
std::string GetCountryName(int32_t countryId);
// The ISDN switch type that goes with a country.
int32_t GetLocationCodeOfCountry(int32_t countryId);

// ---- desktop board types (only the low byte counts)
// The hardware groups of the boards, by the board types in each.
enum HardwareGroup : int32_t {
    HARDWARE_GROUP_NONE = 0, // 0, 10, above 14
    HARDWARE_GROUP_BOARDS_1_4 = 1,
    HARDWARE_GROUP_BOARDS_5_8 = 2, // the group systems: one, two or three monitors
    HARDWARE_GROUP_BOARD_9 = 3,
    HARDWARE_GROUP_BOARDS_11_14 = 4,
};
int32_t GetHardwareGroup(int32_t boardType);
int32_t GetIsdnLineFieldCount(int32_t boardType, int32_t isdnOverride);
bool IsMultipleIntrasApplicable(int32_t boardType);
bool IsPhoneNumbersApplicable(int32_t boardType, int32_t isdnOverride);
bool IsDialingApplicable(int32_t boardType, int32_t isdnOverride);
bool IsSwitchTypeApplicable(int32_t boardType, int32_t isdnOverride);
bool IsMSNApplicable(int32_t boardType, int32_t isdnOverride);
bool IsSubAddressingApplicable(int32_t boardType, int32_t isdnOverride);
bool IsSPIDApplicable(int32_t boardType, int32_t isdnOverride, int32_t switchType, int32_t spidsInUse);

// ---- audio presets of the Palo audio page
struct AudioModeChecks {
    int32_t desktopCamera = -1; // -1: the box keeps its state
    int32_t headset = -1;
    int32_t headsetExternal = -1;
    int32_t towerSpeaker = -1;
    int32_t auxLineIn = -1;
};
AudioModeChecks SetPrivateAudioMode();
AudioModeChecks SetSpeakerAudioMode(int32_t mergedAudioMode, int32_t speakerOption);

// ---- network
// "239" and the last three bytes of the local host's first IPv4 address; "239" alone
// when the host name does not resolve.
std::string GetDefaultMulticastAddress();
