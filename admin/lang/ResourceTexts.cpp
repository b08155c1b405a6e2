// The texts of the query-resource editor, its sheets, wizard and manage sheet.
#include "KvResourceTable.h"

#include <iterator>

// Constant tables map numeric ids to the user-visible wording of messages, menus and dialog pages.
// Rows are grouped from the bottom up: control texts and menu items sit in small arrays, the menu
// and dialog tables point at those arrays with their lengths, and one exported record at the end
// points at the three top tables. Nothing here runs logic or changes at run time; a reader enters
// through that record and follows pointer and count pairs. KV_COUNT takes each length from the
// array itself, so an added row is counted without further edits, and passing a plain pointer
// fails to compile.
#define KV_COUNT(array) static_cast<int>(std::size(array))

// Rows run in ascending id order with gaps, so a new text belongs at its numeric place. Where a
// message exists in two forms, the second adds the profile as %2 while %1 stays the offending
// value, as in 8012 and 8014; swapping the markers would swap the values shown. Texts 8021, 8022
// and 8061 spell out input rules and must change together with the checks they describe. *SYSVAL,
// *NOMAX and *SAME appear both there and as texts of their own, so both spellings must agree.
static const KvResString strings[] = {
    {8000, "Query Limits"},
    {8001, "Batch Settings"},
    {8003, "The batch results library %1 does not exist."},
    {8004, "The batch results library %1 of profile %2 does not exist."},
    {8005, "The job description library %1 does not exist."},
    {8006, "The job description library %1 of profile %2 does not exist."},
    {8007, "The job description %1 does not exist."},
    {8008, "The job description %1 of profile %2 does not exist."},
    {8011, "Check the name, or choose one with the browse button."},
    {8012, "The batch query time limit %1 is not valid."},
    {8013, "The interactive query time limit %1 is not valid."},
    {8014, "The batch query time limit %1 of profile %2 is not valid."},
    {8015, "The interactive query time limit %1 of profile %2 is not valid."},
    {8016, "The batch job priority %1 is not valid."},
    {8017, "The interactive job priority %1 is not valid."},
    {8018, "The batch job priority %1 of profile %2 is not valid."},
    {8019, "The interactive job priority %1 of profile %2 is not valid."},
    {8021, "A time limit is empty, *SYSVAL, *NOMAX or a whole number of minutes from 1 to 999."},
    {8022, "A job priority is empty, *SAME or a whole number from 1 to 99."},
    {8023, "Manage Query Resources"},
    {8024, "Manage the Query Resources of an Application"},
    {8025, "Add Profiles"},
    {8026, "Saving Query Resources"},
    {8027, "Select the Library of the Batch Results"},
    {8028, "Query Resources"},
    {8029, "Query type 1"},
    {8030, "Query type 2"},
    {8031, "Query types 1 and 2"},
    {8032, "Yes"},
    {8033, "No"},
    {8034, "Profile"},
    {8051, "Reading the query resources..."},
    {8052, "Select the Library of the Job Description"},
    {8053, "Saving the query resources..."},
    {8054, "Query Resource Wizard"},
    {8055, "Choose the data source whose query resources you want to set."},
    {8056, "Choose the data source whose query resources you want to manage."},
    {8057, "(unchanged)"},
    {8058, "The setting %1 of profile %2 holds a double quote or a control character."},
    {8059, "The host cannot take such a character in a setting; nothing was sent."},
    {8060, "%1 is not a host profile name."},
    {8061, "A profile name is 1 to 10 of A-Z, 0-9, _, #, @ and $, starting with neither a digit nor _; nothing was sent."},
    {8701, "Run-time Access Only"},
    {8702, "Save Query Files"},
    {8703, "Save Data Views"},
    {8704, "Save Analysis Databases"},
    {8705, "Query Types"},
    {8706, "Interactive Limit (min)"},
    {8707, "Interactive Priority"},
    {8708, "Batch Limit (min)"},
    {8709, "Batch Priority"},
    {8710, "Batch Results Filed"},
    {8711, "Batch Results Library"},
    {8712, "Batch Results Authority"},
    {8713, "Batch Job Description"},
    {8714, "Job Description Library"},
    {8715, "Diskette Save"},
    {8716, "Print"},
    {8717, "Viewer Changes"},
    {8718, "Link"},
    {8719, "View Database Names"},
    {8809, "*ALL"},
    {8810, "*USE"},
    {8811, "*CHANGE"},
    {8812, "*EXCLUDE"},
    {8813, "*SYSVAL"},
    {8814, "*NOMAX"},
    {8815, "5"},
    {8816, "15"},
    {8817, "30"},
    {8818, "60"},
    {8819, "*SAME"},
    {8820, "10"},
    {8821, "20"},
    {8822, "50"},
    {8823, "99"},
    {8824, "The settings are valid."},
    {8825, "*USRPRF"},
    {8826, "QBATCH"},
    {8827, "*LIBCRTAUT"},
    {15018, "Add Profiles"},
    {15043, "Going back discards the settings made so far. Go back?"},
};

// The editor's menu and its accelerators, its popup menu and its toolbar.
static const KvResMenuItem editorMenu[] = {
    {0, 0, "&File"},
    {1, 15845, "&Save\tCtrl+S"},
    {1, 0, nullptr},
    {1, 57607, "&Print..."},
    {1, 57609, "Print Pre&view"},
    {1, 0, nullptr},
    {1, 57602, "&Close"},
    {0, 0, "&Edit"},
    {1, 8800, "&Add Profiles...\tIns"},
    {1, 8807, "&Edit Settings...\tCtrl+E"},
    {1, 8801, "&Delete\tDel"},
    {1, 0, nullptr},
    {1, 8808, "&Verify\tCtrl+K"},
    {1, 0, nullptr},
    {1, 15843, "&Undo Changes\tCtrl+Z"},
    {1, 15844, "Undo A&ll Changes"},
    {1, 0, nullptr},
    {1, 15846, "&Properties\tAlt+Enter"},
};
// A single depth 0 caption heads the list and the commands hang below it at depth 1. Each command
// id also occurs in editorMenu, so a renumbered command has to change in both. The captions leave
// out the tab and key name that the menu bar shows.
static const KvResMenuItem editorPopup[] = {
    {0, 0, "Query Resources"},      {1, 8807, "&Edit Settings..."}, {1, 8800, "&Add Profiles..."},
    {1, 8801, "&Delete"},           {1, 8808, "&Verify"},           {1, 15843, "&Undo Changes"},
    {1, 0, nullptr},                {1, 15846, "&Properties"},
};
// The list is flat, so every row has depth 0, including the two separators with id 0 and no text.
// Captions carry no & because they are not menu entries; the ids are again those of editorMenu.
static const KvResMenuItem editorToolbar[] = {
    {0, 15845, "Save"}, {0, 0, nullptr}, {0, 8800, "Add"},  {0, 8807, "Edit"},
    {0, 8801, "Delete"}, {0, 8808, "Verify"}, {0, 0, nullptr}, {0, 15843, "Undo"},
};
// The first two rows are identified by number, while the toolbar has 0 there and a name instead.
// Menu 8211 shares its number with a dialog further down; the two stay apart because they live in
// different tables.
static const KvResMenu menus[] = {
    {8214, nullptr, editorMenu, KV_COUNT(editorMenu)},
    {8211, nullptr, editorPopup, KV_COUNT(editorPopup)},
    {0, "Toolbar8214", editorToolbar, KV_COUNT(editorToolbar)},
};

// The edit sheet's pages; a label's id is its control's plus 1000.
static const KvResControlText generalControls[] = {
    {15512, "&Verify"}, {8502, "&Run-time access only"}, {8535, "Save &query files"},
    {8536, "Save &data views"}, {8537, "Save &analysis databases"}};
// Id 9504 captions the group that begins at control 8504, which also has a text of its own. Access
// keys marked by & are distinct within a page: Interactive priority takes P, so Batch priority
// falls back to R.
static const KvResControlText limitsControls[] = {
    {15512, "&Verify"}, {9504, "Query types allowed"}, {8504, "Query type &1"}, {8505, "Query type &2"},
    {8506, "Query types 1 &and 2"}, {9507, "&Interactive time limit (minutes):"},
    {9508, "Interactive &priority:"}, {9509, "Batch &time limit (minutes):"}, {9510, "Batch p&riority:"}};
static const KvResControlText batchControls[] = {
    {15512, "&Verify"}, {8511, "Batch results &filed"}, {9512, "Results &library:"},
    {9513, "Results &authority:"}, {9514, "&Job description:"}, {9516, "Job description librar&y:"},
    {15523, "Browse results l&ibraries..."}, {8517, "Browse job description lib&raries..."},
    {8515, "Browse job &descriptions..."}};
// V belongs to Verify and D to the diskette box, so the viewer and view database names entries use
// W and M.
static const KvResControlText optionsControls[] = {
    {15512, "&Verify"}, {8518, "Save to &diskette"}, {8519, "&Print"}, {8520, "Change the vie&wer"},
    {8521, "&Link"}, {8538, "View database na&mes"}};
static const KvResControlText addFinishControls[] = {
    {15524, "Start with the &default settings"}, {15525, "&Copy the settings of the selected profiles"}};
// The wizard's pages.
static const KvResControlText wizModeControls[] = {
    {8502, "&Run-time access only"}, {8503, "&Full access"}, {8535, "Save &query files"},
    {8536, "Save &data views"}, {8537, "Save &analysis databases"}};
// The three choices repeat the ids and wording of the limits sheet, but without its group caption
// 9504.
static const KvResControlText wizTypeControls[] = {
    {8504, "Query type &1"}, {8505, "Query type &2"}, {8506, "Query types 1 &and 2"}};
// Wording and ids match the interactive half of limitsControls; a change to one should be made in
// the other.
static const KvResControlText wizInterControls[] = {
    {9507, "&Interactive time limit (minutes):"}, {9508, "Interactive &priority:"}, {15512, "&Verify"}};
// Batch priority keeps R as its access key although P is free on this page, so the key is the same
// as on the limits sheet.
static const KvResControlText wizBatchLimitControls[] = {
    {9509, "Batch &time limit (minutes):"}, {9510, "Batch p&riority:"}, {15512, "&Verify"}};
// Together with wizJobControls this splits the entries of batchControls over two pages, with
// Verify present on both.
static const KvResControlText wizResultsControls[] = {
    {8511, "Batch results &filed"}, {9512, "Results &library:"}, {9513, "Results &authority:"}, {15512, "&Verify"},
    {15523, "Browse results l&ibraries..."}};
static const KvResControlText wizJobControls[] = {{9514, "&Job description:"}, {9516, "Job description librar&y:"},
                                                  {15512, "&Verify"}, {8515, "Browse job &descriptions..."},
                                                  {8517, "Browse job description lib&raries..."}};
// Same entries as optionsControls except Verify, which this page does not list.
static const KvResControlText wizOptionsControls[] = {
    {8518, "Save to &diskette"}, {8519, "&Print"}, {8520, "Change the vie&wer"}, {8521, "&Link"},
    {8538, "View database na&mes"}};
static const KvResControlText wizFinishControls[] = {{15532, "&Keep the editor open to review the settings"}};

// Here 8521 is the prompt for choosing an application, while on the options pages it is Link. A
// control id therefore has meaning only together with its dialog, and the offset of 1000 for
// labels does not apply to this row.
static const KvResControlText manageApplicationControls[] = {
    {8521, "&Choose the query application whose resources you manage:"}};

// Each row ties a dialog id to its title and control texts. Unlike the strings, the rows are
// grouped by use and not sorted, for example 8219 stands between 8202 and 8203. Titles may repeat,
// as Application does for 8200 and 8213, so only the id tells dialogs apart. Row 8213 supplies a
// title and no control texts.
static const KvResDialog dialogs[] = {
    {8202, "General", generalControls, KV_COUNT(generalControls)},
    {8219, "Query Limits", limitsControls, KV_COUNT(limitsControls)},
    {8203, "Batch", batchControls, KV_COUNT(batchControls)},
    {8204, "Options", optionsControls, KV_COUNT(optionsControls)},
    {8205, "Settings", addFinishControls, KV_COUNT(addFinishControls)},
    {8200, "Application", manageApplicationControls, KV_COUNT(manageApplicationControls)},
    {8213, "Application"},
    {8206, "Access", wizModeControls, KV_COUNT(wizModeControls)},
    {8218, "Query Types", wizTypeControls, KV_COUNT(wizTypeControls)},
    {8207, "Interactive Queries", wizInterControls, KV_COUNT(wizInterControls)},
    {8208, "Batch Queries", wizBatchLimitControls, KV_COUNT(wizBatchLimitControls)},
    {8209, "Batch Results", wizResultsControls, KV_COUNT(wizResultsControls)},
    {8210, "Batch Job", wizJobControls, KV_COUNT(wizJobControls)},
    {8211, "Output Options", wizOptionsControls, KV_COUNT(wizOptionsControls)},
    {8212, "Finish", wizFinishControls, KV_COUNT(wizFinishControls)},
};

// A const object at namespace scope has internal linkage by default in C++. This prior extern
// declaration gives it external linkage; without it, another source file naming the record would
// fail to link.
extern const KvResourcePart kvResourceTexts;
// Designated initializers must follow the order in which the members are declared, so reordering
// the struct breaks this initializer. The record holds pointers, not copies; they stay valid
// because the tables have static storage. Each pointer must be paired with the count of the same
// table.
const KvResourcePart kvResourceTexts = {
    .strings = strings,
    .stringCount = KV_COUNT(strings),
    .menus = menus,
    .menuCount = KV_COUNT(menus),
    .dialogs = dialogs,
    .dialogCount = KV_COUNT(dialogs),
};
