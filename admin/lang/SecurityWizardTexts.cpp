// The texts of the security wizard: its kind, authority, applications and
// row-rule pages and the prompts of the pages it shares with other wizards.
#include "KvResourceTable.h"

#include <iterator>

// Holds the captions and prompts of the security wizard in static tables and exports them through
// one KvResourcePart. Dialog rows point to the caption lists above them, so a list has to be
// defined before the dialog table.
#define KV_COUNT(array) static_cast<int>(std::size(array))

static const KvResString strings[] = {
    {9029, "Security Wizard"},
    {9034, "Choose the data source whose security you want to set."},
    {9031, "Choose the library whose tables you want to secure."},
    {9061, "Choose the library of the table whose columns you want to secure."},
    {9033, "Choose the table whose columns you want to secure."},
    {9059, "Choose the library of the table whose rows you want to limit."},
    {9060, "Choose the table whose rows you want to limit."},
    {15023, "Row"},
};

static const KvResControlText kindControls[] = {
    {9516, "Which objects do you want to secure?"}, {9517, "&Libraries"}, {9518, "&Tables"}, {9519, "&Columns"}, {9520, "&Rows of a table"}, {9521, "&Applications"}};
// Ids 9518 to 9520 are Tables, Columns and Rows on the kind page but Read, Manage and Exclude
// here. A caption therefore has to be looked up by dialog and control id together.
static const KvResControlText authorityControls[] = {
    {16528, "Data source:"}, {16527, "Library:"}, {16529, "Table:"}, {9518, "&Read"}, {9519, "&Manage"},
    {9520, "&Exclude"}, {15532, "&Keep the editor open to review the changes"}};
static const KvResControlText applicationControls[] = {
    {15529, "&Add >>"}, {15518, "<< &Remove"}, {15521, "&Properties..."}, {15522, "Re&fresh"}};
// The captions match two of the applications page, but the ids are 15540 and 15536 instead of
// 15521 and 15522, so the lists cannot be merged.
static const KvResControlText tableControls[] = {{15540, "&Properties..."}, {15536, "Re&fresh"}};
// Only the Library label keeps its id from the authority page (16527); the data source and table
// labels have ids of their own.
static const KvResControlText ruleControls[] = {
    {16531, "Data source:"}, {16527, "Library:"}, {16535, "Table:"},
    {10516, "&Rule, the condition a row must meet to be seen:"}, {15512, "&Test"}, {15514, "&Columns..."},
    {15515, "&Operators..."}, {15532, "&Keep the editor open to review the changes"}};

static const KvResDialog dialogs[] = {
    {9220, "Kind of Object", kindControls, KV_COUNT(kindControls)},
    {9222, "Authority", authorityControls, KV_COUNT(authorityControls)},
    {9232, "Applications", applicationControls, KV_COUNT(applicationControls)},
    {9234, "Table", tableControls, KV_COUNT(tableControls)},
    {9233, "Row Rule", ruleControls, KV_COUNT(ruleControls)},
};

// Gives the const object external linkage, which it would otherwise lack.
extern const KvResourcePart kvSecurityWizardTexts;
const KvResourcePart kvSecurityWizardTexts = {
    .strings = strings,
    .stringCount = KV_COUNT(strings),
    .dialogs = dialogs,
    .dialogCount = KV_COUNT(dialogs),
};
