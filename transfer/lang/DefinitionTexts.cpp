// The texts of the definition dialogs: open, save as, rename, delete, the
// definition properties, the start-up assistant, the set's membership, the
// validation summary, the index definition, the remapping of references and
// connections, and the lists they show.
#include "KvResourceTable.h"

#include <iterator>

// Ties each count to the length of its array at compile time, so rows can be added or removed
// without touching the tables that use the count.
#define KV_COUNT(array) static_cast<int>(std::size(array))

// Code reaches a text by its id, so a row can be reworded freely but not renumbered alone. The
// rows are not in id order (313 comes after 355), so a search may not rely on sorting.
// Placeholders are part of each text's contract: 195, 309 and 61489 take one string, 349 takes a
// long, and 16935 takes a string and then a long.
static const KvResString definitionStrings[] = {
    {167, "Definition Name"},
    {168, "Definition ID"},
    {175, "Not Contained"},
    {176, "Name"},
    {177, "Data Type"},
    {195, "%s already exists.  Do you want to replace it?"},
    {213, "All Definitions"},
    {215, "Are you sure you want to delete the following definition(s)?"},
    {216, "Order"},
    {309, "The identifier %s has invalid characters."},
    {321, "Source Connection"},
    {322, "Target Connection"},
    {323, "Source Table Reference"},
    {324, "Target Table Reference"},
    {325, "Current Server (User ID)"},
    {326, "New Server (User ID)"},
    {327, "Original"},
    {328, "Modified"},
    {329, "Load complete."},
    {330, "Loading connection details..."},
    {331, "Retrieving desired connection information..."},
    {332, "Constructing the Definition list for connection information retrieval..."},
    {334, "Loading relational data base (RDB) descriptions..."},
    {335, "Accessing the list of relational data bases known to this Control Server..."},
    {342, "Loading Library and Table references from selected Distributions..."},
    {343, "Retrieving Source SELECT statements..."},
    {344, "Retrieving Target Table references..."},
    {345, "Parsing SELECT statements and storing Library and Table references..."},
    {346, "Storing Target Table references..."},
    {347, "Source Library Reference"},
    {348, "Target Library Reference"},
    {349, "Error in validation of changes to Definition %ld, update was not performed."},
    {352, "Change Source Table"},
    {353, "Change Target Table"},
    {354, "Change Source Library"},
    {355, "Change Target Library"},
    {313, "The following errors occurred while validating the definition.\r\n"},
    {315, "Select YES to save the definition as ENABLED.  The definition will execute, but may fail because of saved "
          "errors.\r\n"},
    {316, "Select NO to save the definition as DISABLED.  The definition will not execute, allowing you to resolve "
          "errors later.\r\nSelect CANCEL to stop the save process."},
    {319, "Delete Definition"},
    {320, "Definition Properties"},
    {501, "Unable to process Guided Initial Dialog."},
    {16935, "The definition %s (%ld) could not be deleted; it stays listed."},
    {61483, "Of the above definitions, the following are contained in multiple sets.  If you choose to delete them, "
            "all occurrences of the definition(s) will also be deleted."},
    {61489, "Default index name not generated.\r\nTable name %s would cause a syntax error\r\nwhen used as part of the "
            "index name."},
    {61499, "Set Name"},
};

// Id 1 is the standard OK button, renamed to suit each dialog: Open here, Save in saveAsTexts,
// Close in deleteTexts and propertiesTexts. A control id therefore has a meaning only together
// with its dialog.
static const KvResControlText openTexts[] = {
    {1, "&Open"}, {1302, "Distribution &set:"}, {1303, "&Definitions:"}};
// Two captions begin with the word Definition, so the list takes D as its shortcut and the name
// field takes N.
static const KvResControlText saveAsTexts[] = {
    {1, "&Save"}, {1303, "&Definitions:"}, {1304, "Definition &Name:"}};
static const KvResControlText renameTexts[] = {{1305, "Current name:"}, {1306, "&New name:"}};
// "Set:" marks no letter, which leaves S free for "Definitions in the &set:".
static const KvResControlText addToSetTexts[] = {
    {1307, "Set:"}, {1308, "&View:"}, {1309, "&Available definitions:"}, {1270, "&Move"}, {1272, "&Use"},
    {1310, "Definitions in the &set:"}};
// Ids 6 and 7 are the standard Yes and No buttons. Their captions have to agree with texts 315 and
// 316, which tell the user to select YES to save the definition as enabled and NO to save it as
// disabled.
static const KvResControlText validationTexts[] = {{6, "&Yes"}, {7, "&No"}};
// Ascending and Descending mark no letter, since A already belongs to "&Add" and D to "&Distinct
// values:".
static const KvResControlText indexTexts[] = {
    {1311, "Index na&me:"}, {1312, "Target &columns:"}, {1257, "&Index"}, {1261, "&Unique Index"},
    {1258, "Encoded &Vector Index"}, {1262, "Where Not &NULL"}, {1313, "&Distinct values:"}, {1027, "&Add"},
    {1025, "Ascending"}, {1026, "Descending"}, {1314, "&Key columns:"}};
// Shared by dialogs 144 and 145, so a changed caption shows in both the connections and the object
// references dialog.
static const KvResControlText remapTexts[] = {{1011, "&Change..."}, {1012, "&Reset"}};
static const KvResControlText changeReferenceTexts[] = {
    {1280, "&Database:"}, {1281, "&Library:"}, {1246, "&File:"}};

// "&Delete" takes D here, so the list with id 1303 marks N in "Definitio&ns:", although openTexts
// and saveAsTexts give the same id the letter D.
static const KvResControlText deleteTexts[] = {
    {1, "Close"}, {1302, "Distribution &set:"}, {1303, "Definitio&ns:"}, {57671, "Select &All"}, {1286, "&Delete"}};
// "Target Tabl&es..." keeps L for "Source &Libraries...".
static const KvResControlText propertiesTexts[] = {
    {1, "Close"}, {1315, "Sets:"}, {1316, "Definitions in Set"}, {57671, "Select &All"}, {57670, "&Help"},
    {1193, "&Source Connections..."}, {1195, "Source &Libraries..."}, {1197, "Source Ta&bles..."},
    {1194, "&Target Connections..."}, {1196, "Target L&ibraries..."}, {1006, "Target Tabl&es..."}};
// These captions mark no shortcut letters. An ampersand meant to be seen would have to be doubled,
// because a single one is taken as a mark.
static const KvResControlText assistantTexts[] = {
    {1232, "Create a new definition."},
    {1242, "Create a new definition from SQL"},
    {1233, "Open an existing definition for editing."},
    {1234, "Import a Query DBQ to use as a basis for a new definition."},
    {1235, "Import a Query/400 Object to use as a basis for a new definition."},
    {1278, "Import Query from Kestrova Server to use as a basis for a  new definition."},
    {1237, "Work with Ostrane Sets."},
    {1236, "Go to the Getting Started section of the online help to find out how to best utilize Ostrane."},
    {1228, "Always display this startup screen."}};

// Joins each dialog's id and title to its control captions. Dialog ids and string ids are separate
// series and may share a number: 162 is a dialog here and a string in buildPlanStrings. When an
// entry is copied, both the array and the argument of KV_COUNT have to change, as a count from
// another array would not fit the rows.
static const KvResDialog definitionDialogs[] = {
    {108, "Open Definition", openTexts, KV_COUNT(openTexts)},
    {110, "Index Definition", indexTexts, KV_COUNT(indexTexts)},
    {112, "Delete Definitions", deleteTexts, KV_COUNT(deleteTexts)},
    {113, "Save As", saveAsTexts, KV_COUNT(saveAsTexts)},
    {125, "Add Definitions to Set", addToSetTexts, KV_COUNT(addToSetTexts)},
    {131, "Definition Properties", propertiesTexts, KV_COUNT(propertiesTexts)},
    {143, "Rename", renameTexts, KV_COUNT(renameTexts)},
    {144, "Manage Connections", remapTexts, KV_COUNT(remapTexts)},
    {145, "Manage Object References", remapTexts, KV_COUNT(remapTexts)},
    {147, "Change Object Reference", changeReferenceTexts, KV_COUNT(changeReferenceTexts)},
    {151, "Ostrane Assistant", assistantTexts, KV_COUNT(assistantTexts)},
    {162, "Validation Error Summary", validationTexts, KV_COUNT(validationTexts)},
};

// Without this declaration the const definition below would have internal linkage, and a reference
// from another source file would fail to link.
extern const KvResourcePart kvDefinitionTexts;
// The tables above are static, so this object is the only way to them from other source files.
// They exist for the whole run of the program, which keeps what is stored here valid at any time.
const KvResourcePart kvDefinitionTexts = {
    .strings = definitionStrings,
    .stringCount = KV_COUNT(definitionStrings),
    .dialogs = definitionDialogs,
    .dialogCount = KV_COUNT(definitionDialogs),
};
