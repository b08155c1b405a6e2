// The texts of the distribution sets' windows: the sets dialog, the set
// sheet and its pages, their messages and status texts.
#include "KvResourceTable.h"

#include <iterator>

#define KV_COUNT(array) static_cast<int>(std::size(array))

static const KvResString setStrings[] = {
    {170, "%s is an invalid job name.  The job name cannot contain blanks or underscores."},
    {171, "%s is an invalid job description library.  The job description library cannot contain blanks or "
          "underscores."},
    {172, "%s is an invalid job description name.  The job description name cannot contain blanks or underscores."},
    {173, "%s is an invalid run priority.  Valid values are 0-99 or *SAME."},
    {169, "Are you sure you want to remove the following definitions from the set?"},
    {186, "YES"},
    {187, "NO"},
    {200, "Unable to create %s."},
    {201, "Are you sure you want to remove %s?"},
    {203, "Unable to run %s."},
    {210, "%s already exists, please enter a different name."},
    {212, "Edit Ostrane Set"},
    {217, "Ostrane Sets"},
    {291, "Retrieving existing distribution sets"},
    {292, "Retrieving distribution set information"},
    {298, "Creating new distribution set"},
    {299, "Running distribution set"},
    {300, "Retrieving distribution set statistics"},
    {301, "Retrieving Essbase Build Plan"},
    {302, "Saving Essbase Build Plan"},
    {303, "Deleting Distribution Set"},
    {16970, "Set ID"},
    {16971, "Enabled"},
};

static const KvResControlText workWithSetsTexts[] = {
    {1320, "&New Ostrane Set"}, {1149, "Create..."}, {1321, "Ostrane Sets"}, {1159, "&Edit..."},
    {1161, "Ess&base..."}, {1018, "Remo&ve"}, {1151, "&Run"}, {1130, "&Statistics..."},
    {1322, "Definitions in Set:"}, {1, "&Close"}, {57670, "&Help"}};
// "&Error Handling" keeps its E; the list's label takes N.
static const KvResControlText setDefinitionsTexts[] = {
    {1247, "Set Name:"}, {1323, "Defi&nitions in Set:"}, {1027, "A&dd..."}, {1324, "&Error Handling"},
    {1153, "&Continue to next definition in set"}, {1154, "&Stop set on error"}};
static const KvResControlText scheduleTexts[] = {
    {1247, "Set Name:"}, {1331, "Type"}, {1332, "When do you want this Set to be executed?"},
    {1082, "&Not Scheduled"}, {1283, "Immediately"}, {1079, "&Specific Date"}, {1080, "&Weekly"}, {1081, "&Monthly"},
    {1333, "Details"}, {1001, "Monday"}, {1004, "Tuesday"}, {1007, "Wednesday"}, {1008, "Thursday"},
    {1012, "Friday"}, {1014, "Saturday"}, {1016, "Sunday"}, {1053, "First Day of the Month"},
    {1054, "Last Day of the Month"}, {1055, "Day of Month"}, {1108, "Date"}, {1135, "Time"},
    {1167, "&Disable Set from subsequent use if an error occurs"}, {1168, "Set currently &Enabled"}};
static const KvResControlText jobTexts[] = {
    {1247, "Set Name:"}, {1325, "AS/400 Job Options"}, {1326, "Job Name:"}, {1327, "Run Priority:"},
    {1328, "Job Description Library:"}, {1329, "Job Description Name:"}, {1330, "AS/400 Job Logging Options"},
    {1169, "Always write to the Job log"}, {1171, "Write to the Job log when an error occurs"},
    {1170, "Never write to the Job log"}};

static const KvResDialog setDialogs[] = {
    {107, "Schedule", scheduleTexts, KV_COUNT(scheduleTexts)},
    {119, "Job Options", jobTexts, KV_COUNT(jobTexts)},
    {102, "Work with Ostrane Sets", workWithSetsTexts, KV_COUNT(workWithSetsTexts)},
    {126, "Definitions", setDefinitionsTexts, KV_COUNT(setDefinitionsTexts)},
};

extern const KvResourcePart kvSetTexts;
const KvResourcePart kvSetTexts = {
    .strings = setStrings,
    .stringCount = KV_COUNT(setStrings),
    .dialogs = setDialogs,
    .dialogCount = KV_COUNT(setDialogs),
};
