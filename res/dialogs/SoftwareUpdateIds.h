// The ids of the software update wizard's pages, used by their templates
// (SoftwareUpdate.inc) and their classes (swupdate/SUwPages.h), with the kind of control
// each class expects behind the ids it addresses.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Gives the pages of the update wizard and of a node's update sheet their template numbers, help
// ids and control ids, all as compile-time constants. The two sets deal with similar settings
// under separate templates, so an id has to come from the struct of the page at hand: IDC_REQUIRED
// is a check box at 2301 in the wizard and a combo box at 2278 in the sheet. Every id in these
// enums also has a row in kBound, so adding a control means extending both. The enum has to come
// before the table, whose initializer uses its names.
struct SUw1SourcePageIds {
    static constexpr int32_t IDD = 676;
    static constexpr uint32_t kHelpId = 141;
    enum : int32_t {
        IDC_NEW = 2302,
        // 2256 is an edit here and the end date picker in SUw4RunPageIds, so the number means
        // nothing without its dialog.
        IDC_PATH = 2256,
        IDC_BROWSE = 2257,
        IDC_UPDATE = 2303,
        IDC_VERSIONS = 2304,
        IDC_NAME = 2258,
        IDC_DESCRIPTION = 2259,
        IDC_RPX = 2241,
        IDC_BUILD = 2243,
        IDC_APPLICATION = 2242,
        IDC_NODE_TYPE = 2244,
        IDC_FILE = 2240,
        IDC_PARAMETERS = 2260,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_NEW, CtrlKind::RadioButton},    {IDC_PATH, CtrlKind::Edit},         {IDC_BROWSE, CtrlKind::PushButton},
        {IDC_UPDATE, CtrlKind::RadioButton}, {IDC_VERSIONS, CtrlKind::ComboBox}, {IDC_NAME, CtrlKind::Edit},
        {IDC_DESCRIPTION, CtrlKind::Edit},   {IDC_RPX, CtrlKind::Edit},          {IDC_BUILD, CtrlKind::Edit},
        {IDC_APPLICATION, CtrlKind::Edit},   {IDC_NODE_TYPE, CtrlKind::Edit},    {IDC_FILE, CtrlKind::Edit},
        {IDC_PARAMETERS, CtrlKind::Edit},
    };
};

struct SUw2TargetPageIds {
    static constexpr int32_t IDD = 677;
    static constexpr uint32_t kHelpId = 142;
    enum : int32_t {
        IDC_NETWORK = 2261,
        IDC_FTP = 2262,
        IDC_FOLDER = 2263,
        IDC_BROWSE = 2231,
        IDC_FTP_ADDRESS = 2266,
        IDC_FTP_FOLDER = 2267,
        IDC_FTP_USER = 2264,
        IDC_FTP_PASSWORD = 2265,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_NETWORK, CtrlKind::RadioButton}, {IDC_FTP, CtrlKind::RadioButton},   {IDC_FOLDER, CtrlKind::Edit},
        {IDC_BROWSE, CtrlKind::PushButton},   {IDC_FTP_ADDRESS, CtrlKind::Edit},  {IDC_FTP_FOLDER, CtrlKind::Edit},
        {IDC_FTP_USER, CtrlKind::Edit},       {IDC_FTP_PASSWORD, CtrlKind::Edit},
    };
};

struct SUw3UserPageIds {
    static constexpr int32_t IDD = 678;
    static constexpr uint32_t kHelpId = 143;
    enum : int32_t {
        IDC_IMP_NAME = 2230,
        IDC_IMP_PASSWORD = 2268,
        IDC_IMP_DOMAIN = 2234,
        IDC_PARAMETERS = 2245,
        // The FTP names repeat those of SUw2TargetPageIds with other values: IDC_FTP_USER is 2235
        // here and 2264 there. Using the wrong struct's constant still compiles, because both
        // enums convert implicitly to an integer.
        IDC_FTP_USER = 2235,
        IDC_FTP_PASSWORD = 2236,
        IDC_FTP_ADDRESS = 2249,
        IDC_FTP_FOLDER = 2250,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_IMP_NAME, CtrlKind::Edit},    {IDC_IMP_PASSWORD, CtrlKind::Edit}, {IDC_IMP_DOMAIN, CtrlKind::Edit},
        {IDC_PARAMETERS, CtrlKind::Edit},  {IDC_FTP_USER, CtrlKind::Edit},     {IDC_FTP_PASSWORD, CtrlKind::Edit},
        {IDC_FTP_ADDRESS, CtrlKind::Edit}, {IDC_FTP_FOLDER, CtrlKind::Edit},
    };
};

struct SUw4RunPageIds {
    static constexpr int32_t IDD = 679;
    static constexpr uint32_t kHelpId = 144;
    enum : int32_t {
        IDC_CONFIRMATION = 2296,
        // 2230 is IDC_IMP_NAME in SUw3UserPageIds, IDC_CURRENT in SUpp1VersionPageIds and
        // IDC_QUESTION here and in SUpp4ParamsPageIds. All four are edits, so comparing control
        // kinds alone would not reveal a mix-up between them.
        IDC_QUESTION = 2230,
        IDC_REQUIRED = 2301,
        IDC_RUN_NOW = 2247,
        IDC_SCHEDULE = 2248,
        // The three run choices are 2247, 2248 and 2252, so counting up by one from the first
        // would miss the last. A first-to-last range still fits, since no other id in this enum
        // falls between them.
        IDC_RUN_LATER = 2252,
        IDC_START_DATE = 2254,
        IDC_START_TIME = 2253,
        IDC_END_DATE = 2256,
        IDC_END_TIME = 2255,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_CONFIRMATION, CtrlKind::ComboBox}, {IDC_QUESTION, CtrlKind::Edit},
        {IDC_REQUIRED, CtrlKind::CheckBox},     {IDC_RUN_NOW, CtrlKind::RadioButton},
        {IDC_SCHEDULE, CtrlKind::RadioButton},  {IDC_RUN_LATER, CtrlKind::RadioButton},
        {IDC_START_DATE, CtrlKind::DateTime},   {IDC_START_TIME, CtrlKind::DateTime},
        {IDC_END_DATE, CtrlKind::DateTime},     {IDC_END_TIME, CtrlKind::DateTime},
    };
};

struct SUw5ProgressPageIds {
    static constexpr int32_t IDD = 685;
    static constexpr uint32_t kHelpId = 145;
    enum : int32_t { IDC_SUMMARY = 2233 };
    static constexpr BoundControl kBound[] = {{IDC_SUMMARY, CtrlKind::Edit}};
};

// The update pages of a node's sheet (category "Software Update").
struct SUpp1VersionPageIds {
    // The five sheet pages use templates 687, 686, 689, 690 and 688, while their help ids rise in
    // order from 146 to 150. Neither number can be worked out from the other by a fixed offset.
    static constexpr int32_t IDD = 687;
    static constexpr uint32_t kHelpId = 146;
    enum : int32_t { IDC_REQUIRED = 2278, IDC_CURRENT = 2230 };
    static constexpr BoundControl kBound[] = {{IDC_REQUIRED, CtrlKind::ComboBox}, {IDC_CURRENT, CtrlKind::Edit}};
};

struct SUpp2ImpPageIds {
    static constexpr int32_t IDD = 686;
    static constexpr uint32_t kHelpId = 147;
    enum : int32_t { IDC_NAME = 2280, IDC_PASSWORD = 2281, IDC_DOMAIN = 2282, IDC_PARAMETERS = 2283 };
    static constexpr BoundControl kBound[] = {
        {IDC_NAME, CtrlKind::Edit},
        {IDC_PASSWORD, CtrlKind::Edit},
        {IDC_DOMAIN, CtrlKind::Edit},
        {IDC_PARAMETERS, CtrlKind::Edit},
    };
};

struct SUpp3FtpPageIds {
    static constexpr int32_t IDD = 689;
    static constexpr uint32_t kHelpId = 148;
    enum : int32_t { IDC_USER = 2284, IDC_PASSWORD = 2285, IDC_ADDRESS = 2286, IDC_DIRECTORY = 2287 };
    static constexpr BoundControl kBound[] = {
        {IDC_USER, CtrlKind::Edit},
        {IDC_PASSWORD, CtrlKind::Edit},
        {IDC_ADDRESS, CtrlKind::Edit},
        {IDC_DIRECTORY, CtrlKind::Edit},
    };
};

struct SUpp4ParamsPageIds {
    static constexpr int32_t IDD = 690;
    static constexpr uint32_t kHelpId = 149;
    enum : int32_t { IDC_IGNORE = 2272, IDC_CONFIRMATION = 2298, IDC_QUESTION = 2230 };
    static constexpr BoundControl kBound[] = {
        {IDC_IGNORE, CtrlKind::CheckBox},
        {IDC_CONFIRMATION, CtrlKind::ComboBox},
        {IDC_QUESTION, CtrlKind::Edit},
    };
};

struct SUpp5RunPageIds {
    static constexpr int32_t IDD = 688;
    static constexpr uint32_t kHelpId = 150;
    enum : int32_t {
        IDC_RUN_NOW = 2289,
        IDC_SCHEDULE = 2290,
        // Both dates come first (2291, 2292) and then both times (2293, 2294), so a time is two
        // above its date. In SUw4RunPageIds it is one below: 2253 goes with 2254.
        IDC_START_DATE = 2291,
        IDC_END_DATE = 2292,
        IDC_START_TIME = 2293,
        IDC_END_TIME = 2294,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_RUN_NOW, CtrlKind::RadioButton}, {IDC_SCHEDULE, CtrlKind::RadioButton},
        {IDC_START_DATE, CtrlKind::DateTime}, {IDC_START_TIME, CtrlKind::DateTime},
        {IDC_END_DATE, CtrlKind::DateTime},   {IDC_END_TIME, CtrlKind::DateTime},
    };
};
