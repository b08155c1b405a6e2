// The texts of the distribution sets' windows: the sets dialog, the set
// sheet and its pages, their messages and status texts.
#include "KvResourceTable.h"

#include <iterator>

#define KV_COUNT(array) static_cast<int>(std::size(array))

// Text 169 has no conversion and speaks of several definitions, while 201 takes one name. They are
// not interchangeable: a name passed to 169 would not appear in the question.
static const KvResString setStrings[] = {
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
    {303, "Deleting Distribution Set"},
    {16970, "Set ID"},
    {16971, "Enabled"},
};

// No two captions share an Alt letter. "Remo&ve" takes V because R belongs to Run, and
// "Ess&base..." takes B because E and S belong to Edit and Statistics. The close button has id 1
// here, whereas the history dialogs give theirs id 2.
static const KvResControlText workWithSetsTexts[] = {
    {1320, "&New Ostrane Set"}, {1149, "Create..."}, {1321, "Ostrane Sets"}, {1159, "&Edit..."},
    {1161, "Ess&base..."}, {1018, "Remo&ve"}, {1151, "&Run"}, {1130, "&Statistics..."},
    {1322, "Definitions in Set:"}, {1, "&Close"}, {57670, "&Help"}};
// "&Error Handling" keeps its E; the list's label takes N.
static const KvResControlText setDefinitionsTexts[] = {
    {1247, "Set Name:"}, {1323, "Defi&nitions in Set:"}, {1027, "A&dd..."}, {1324, "&Error Handling"},
    {1153, "&Continue to next definition in set"}, {1154, "&Stop set on error"}};

// The two tables differ in length, 11 rows and 6, so a count taken from the wrong one would either
// drop captions or read beyond the array.
static const KvResDialog setDialogs[] = {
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
