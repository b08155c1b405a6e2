// The texts of row security: the row-security editor, its add sheet and
// rule dialog, the column and operator pickers and the rule check.
#include "KvResourceTable.h"

#include <iterator>

// Gathers constant tables of ids and texts into one KvResourcePart, the single name here that
// other code can link to. Controls hang from their dialogs and items from their menus. A table is
// passed as an array with its count beside it, because the pointer alone does not carry the
// length. The count is worked out at compile time, so a row added to an array needs no other
// change.
#define KV_COUNT(array) static_cast<int>(std::size(array))

// The rows are not in id order (9011 follows 9037), so a binary search would miss entries. In an
// operator row the spaces before the tab belong to the inserted text: BETWEEN keeps two spaces
// before AND and one after it.
static const KvResString strings[] = {
    {9028, "Rule"},
    {9036, "Rule Check"},
    {9037, "The rule is valid."},
    {9011, "Row"},
    {9038, "Saving the row privileges..."},
    {9039, "Reading the row privileges..."},
    {9062, "Row Security of %1"},
    {9063, "Row Security Editor -"},
    {9064, "&Table:"},
    {15015, "No details are kept for the selected rows."},
    {9040, "The rule is longer than 1024 characters."},
    {9041, "The rule holds a control character (a tab or line break, for example)."},
    // The operators of a rule: the text put into the rule, a tab, what it means.
    {9400, "=\tEqual to"},
    {9401, "<>\tNot equal to"},
    {9402, "<\tLess than"},
    {9403, ">\tGreater than"},
    {9404, "<=\tLess than or equal to"},
    {9405, ">=\tGreater than or equal to"},
    {9406, "AND\tBoth conditions are true"},
    {9407, "OR\tEither condition is true"},
    {9408, "NOT\tThe condition is false"},
    {9409, "IN ( )\tEqual to one of a list of values"},
    {9410, "NOT IN ( )\tEqual to none of a list of values"},
    {9411, "LIKE\tMatches a pattern (% any text, _ one character)"},
    {9412, "NOT LIKE\tDoes not match a pattern"},
    {9413, "BETWEEN  AND \tWithin a range, both ends included"},
    {9414, "IS NULL\tHas no value"},
    {9415, "IS NOT NULL\tHas a value"},
    {9416, "( )\tGroups conditions"},
};

static const KvResControlText columnPickerControls[] = {{15521, "&Properties"}};

// Dialogs 9216 and 9227 both use this list, so a changed caption shows in both.
static const KvResControlText ruleControls[] = {
    {15512, "&Test"}, {15514, "&Columns..."}, {15515, "&Operators..."}};
static const KvResControlText typeControls[] = {
    {9528, "Use the &rule of a profile that has one on this table"}, {9529, "Enter a &new rule"}};

// A row of just an id and a title, such as 9231, leaves its control list and count at their
// defaults.
static const KvResDialog dialogs[] = {
    {9001, "Columns", columnPickerControls, KV_COUNT(columnPickerControls)},
    {9231, "Operators"},
    {9214, "Row Security"},
    {9216, "Rule", ruleControls, KV_COUNT(ruleControls)},
    {9227, "Rule", ruleControls, KV_COUNT(ruleControls)},
    {9228, "Kind of Rule", typeControls, KV_COUNT(typeControls)},
    {9229, "Rule of a Profile"},
};

// The first number is the depth: 0 starts a top-level menu, 1 adds to the menu started last, so
// the order of rows matters. Id 0 with a null text is a separator.
static const KvResMenuItem rowEditorMenu[] = {
    {0, 0, "&File"},      {1, 15845, "&Save"},       {1, 9813, "&Export..."}, {1, 0, nullptr},
    {1, 57602, "&Close"}, {0, 0, "&Edit"},           {1, 9805, "&Add Row Privileges..."},
    {1, 9806, "&Delete"}, {1, 9807, "&Change Rule..."}, {1, 0, nullptr},
    {1, 15843, "&Undo"},  {1, 15844, "Undo A&ll"},   {1, 0, nullptr},
    {1, 9808, "De&tails..."}, {1, 15846, "&Properties..."}, {1, 9800, "Show All Pro&files"}};
// The ids repeat those of the menu, so a button and its menu item give the same command.
static const KvResMenuItem rowEditorToolbar[] = {
    {0, 15845, "Save"}, {0, 9805, "Add Row Privileges"}, {0, 9806, "Delete"}, {0, 9807, "Change Rule"}};

// The menu goes by number with a null name, the toolbar by name with number 0.
static const KvResMenu menus[] = {
    {9217, nullptr, rowEditorMenu, KV_COUNT(rowEditorMenu)},
    {0, "Toolbar9217", rowEditorToolbar, KV_COUNT(rowEditorToolbar)},
};

// A const object is private to its file by default; this declaration gives it external linkage.
extern const KvResourcePart kvRowSecurityTexts;
const KvResourcePart kvRowSecurityTexts = {
    .strings = strings,
    .stringCount = KV_COUNT(strings),
    .menus = menus,
    .menuCount = KV_COUNT(menus),
    .dialogs = dialogs,
    .dialogCount = KV_COUNT(dialogs),
};
