// The texts of the preference sheet: its Defaults, Date Formats and Logging
// pages and the trace file dialog.
#include "KvResourceTable.h"

#include <iterator>

#define KV_COUNT(array) static_cast<int>(std::size(array))

static const KvResString preferenceStrings[] = {
    {61501, "Trace files"},
    {61502, "All files"},
    {61503, "Text files"},
    {61531, "Select Ferrant Trace File"},
};

// The ids repeat the enumerators of Defpage, so a number changed on one side loses its caption.
// The captions 1033, 1034 and 1035 follow the values 0, 1 and 2 of m_nColumnNameType.
static const KvResControlText defaultsTexts[] = {
    {1242, "&Display the Startup Screen"},
    {1248, "Use &Wizard Guide on New Definitions"},
    {1038, "Default target column name type"},
    {1033, "&Column Name (Long Name)"},
    {1034, "&System Name (Short Name)"},
    {1035, "D&escription"},
    {1037, "Enable Smart-&Join"},
    {1253, "Create &Target SQL Collection"},
    {1254, "Table Overwrite Method"},
    {1255, "Clear &Physical File Member Command"},
    {1256, "S&QL DELETE"},
};
// Four format labels, 1000 to 1003, match the four entries of Datepage::m_formats. The watershed
// field 698 has no caption of its own; 699 is its label.
static const KvResControlText dateTexts[] = {
    {1000, "&5.0 Format:"}, {1001, "&6.0 Format:"}, {1002, "&7.0 Format:"}, {1003, "&8.0 Format:"},
    {697, "Enable Special Year &2000 Date Support"}, {699, "&Watershed Date for 2 digit years:"},
};
static const KvResControlText loggingTexts[] = {
    {1036, "&Start Ostrane tracing"}, {1024, "&Log file path"}, {1022, "&Browse"},
};

// The dialog ids are the IDD values of Defpage, Datepage and Logpage, and must change together
// with them.
static const KvResDialog preferenceDialogs[] = {
    {105, "Defaults", defaultsTexts, KV_COUNT(defaultsTexts)},
    {149, "Date Formats", dateTexts, KV_COUNT(dateTexts)},
    {106, "Logging", loggingTexts, KV_COUNT(loggingTexts)},
};

extern const KvResourcePart kvPreferenceTexts;
const KvResourcePart kvPreferenceTexts = {
    .strings = preferenceStrings,
    .stringCount = KV_COUNT(preferenceStrings),
    .dialogs = preferenceDialogs,
    .dialogCount = KV_COUNT(preferenceDialogs),
};
