#pragma once
// The transfer editor's profile: its name, the shared profile of the
// maker's programs, and the sections, keys and defaults its windows and
// start-up read and write.
namespace TransferSettings {

constexpr char kProfileName[] = "Ferrant";
constexpr char kGlobalProfile[] = "Global";

constexpr char kPreferences[] = "Preferences";
constexpr char kLastControlServer[] = "LastControlServer";
constexpr char kLastDistributionSet[] = "LastDistributionSet";
constexpr char kLogMessages[] = "LogMessages";
constexpr char kLogFile[] = "LogFile";
constexpr char kColumnNameType[] = "Default Column Name Type";
constexpr char kAlwaysUseWizard[] = "AlwaysUseWizard";
constexpr char kCreateCollection[] = "CreateCollection";
constexpr char kTableOverwriteMethod[] = "Table Overwrite Method";

constexpr char kDateFormats[] = "Default Date Formats";
constexpr char kYear2000Enabled[] = "Year2000WatershedDateEnabled";
constexpr char kYear2000Watershed[] = "Year2000WatershedDate";

constexpr char kOptions[] = "Options";
constexpr char kShowDescriptions[] = "ShowDescriptions";
constexpr char kAlwaysUseWarehouseGuide[] = "AlwaysUseWarehouseGuide";
constexpr char kDefaultJoinLevel[] = "DefaultJoinLevel";

constexpr char kFrame[] = "Frame";
constexpr char kFramePlacement[] = "Kestrova Ferrant";

// The run log start-up opens when logging is on and no file is set, and the
// one the Logging page offers; both in the user's state folder.
constexpr char kStartupLogName[] = "KVRX.LOG";
constexpr char kPageLogName[] = "kvrx.log";

// The date formats of numeric columns of 5 to 8 digits: key, then the
// choices with the default first.
struct DateFormatChoices {
  const char* key;
  const char* choices[6];
};
constexpr DateFormatChoices kDateFormatChoices[] = {
    {"Date5", {"EXCELSRL", "YYDDD"}},
    {"Date6", {"YYMMDD", "YYDDMM", "DDMMYY", "MMDDYY", "CYYDDD"}},
    {"Date7", {"CYYMMDD", "YYYYDDD"}},
    {"Date8", {"YYYYMMDD", "MMDDYYYY", "DDMMYYYY", "YYYYDDMM"}},
};

}  // namespace TransferSettings
