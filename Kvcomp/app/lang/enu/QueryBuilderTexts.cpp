// Texts and pictures of the query builder's windows that the SQL components
// open: the sheets, the message and status dialogs, the box bar, the
// assistants chooser, the Data Source page, the Change Link and expression
// dialogs, the join check, reading query documents and importing host query
// objects.
#include "KvResourceTable.h"

#include <iterator>

// Rows are grouped by use, not sorted: 18087 is followed by 18032, and 18003 comes after 22354, so
// code that searches this table must not count on rising ids. %1 and %2 stand for values put in
// later, and a changed wording has to keep them. Some texts come as a singular and a plural row:
// 18053 speaks of one remaining table, while 18051 takes a count, so three tables left reads
// "until 3 remaining tables". Long texts are split into adjacent literals that the compiler joins
// without a gap, so the space before a closing quote keeps two words apart.
static const KvResString strings[] = {
    {16818, "Description"},
    {16847, "Name"},
    {18002, "<Default data source>"},
    {18005, "Data Source"},
    {18011, "Retrieving query object list."},
    {18012, "&SELECT statement"},
    {18081, "General Expression"},
    {18082, "Manually build an expression using ODBC functions and operators."},
    {18083, "If-then-else Assistant"},
    {18084, "Create an expression using if-then-else logic.\n\nFor example, if a bill is 60 days overdue, add 10 percent; "
            "or else if it is 30 days overdue, add 5 percent; otherwise, do not add any interest."},
    {18085, "Value Substitution Assistant"},
    {18086, "Create an expression that substitutes one value for another.\n\nFor example, replace the product ID 442 "
            "with 'shirt' and the product ID 476 with 'sweater'."},
    {18087, "New Column Assistants"},
    {18032, "\nThe data source only allows runtime access so you cannot change the query definition.  "
            "Please choose a different data source."},
    {18034, "Your administrator has set this data source to only allow runtime access.  You can not create a new "
            "query against a runtime-only data source.  Please choose a different source."},
    {18035, "The data source, '%1', cannot be found.  Please select a new data source for this query."},
    {18036, "Changing the data source will apply any changes you have made to this SELECT statement.  Do you want "
            "to continue?"},
    {18044, "Do you want to correct the error by editing the select statement?"},
    {18045, "Cannot add all of the items to the list."},
    {18046, "Query object '%1' was not found."},
    {18048, "%1 table(s) must be Change Linked to make the %2 executable."},
    {18049, "All Change Link updates will be lost.\nAre you sure you want to cancel?"},
    {18050, "Cancel Change Link"},
    {18051, "The data source cannot be changed until %1 remaining tables are Change Linked.\n"
            "Are you sure you want to end Change Link?"},
    {18052, "Change Link Invalid Tables"},
    {18053, "The data source cannot be changed until the remaining table is Change Linked.\n"
            "Are you sure you want to end Change Link?"},
    {18054, "Table to change"},
    {18055, "%1 Tables to change"},
    {18058, "OK"},
    {18061, "query"},
    {18096, "The connection to the data source was canceled."},
    {18097, "Do you want to choose a new data source for this application?"},
    {18098, "The application uses the default data source and the current default data source does not match the "
            "application's data source.  Choose a valid data source for this application."},
    {18099, "The query document is damaged: %1"},
    {18995, "Close"},
    {18996, "Move Up (Alt+Up Arrow)"},
    {18997, "Move Down (Alt+Down Arrow)"},
    {18998, "Remove (Delete)"},
    {18999, "Properties (Alt+Enter)"},
    {19000, "Print"},
    {19020, "The following tables, or groups of tables, are not joined explicitly. This query may perform poorly and "
            "produce a large result set.\nDo you want to continue?\n\n\t%1."},
    {19024, "Would you like to continue using this SQL string?"},
    {22354, "The query contains an invalid variable"},
    // Change Link's file browser, member check and pending changes.
    {18003, "All Files (*.*)|*.*||"},
    {18004, "Browse"},
    {18040, "Double byte data is not allowed."},
    {18056, "Changes have not been applied.\n Apply changes now?"},
    {18060, "view"},
};

static const KvResControlText dataSourceTexts[] = {{18520, "&Data source:"}};
// Each mnemonic letter after an ampersand (Q, T, O, M, R and B) is used once here, so Alt plus the
// letter picks a single control; a reworded label needs a letter that is still free. Update and
// Close have none. The space at the end of "Replace with " is part of the text.
static const KvResControlText changeLinkTexts[] = {
    {18500, "&Qualifier:"}, {18501, "&Table/View:"}, {18502, "&Owner:"}, {18519, "&Member:"},
    {18556, "Update"}, {18557, "Close"}, {18559, "Table(s)/View(s) to be &replaced"}, {18560, "Replace with "},
    {18546, "&Browse..."},
};
static const KvResControlText expressionTexts[] = {{18578, "&Expression:"}};

// Id 9 is the standard Windows IDHELP, written as a number. There are no rows for IDOK (1) or
// IDCANCEL (2), so this table gives those two ids no text.
static const KvResControlText importTexts[] = {
    {18593, "&Data source:"}, {18594, "&Collection:"}, {18595, "&Query object:"}, {9, "&Help"}};
// The first row is a full sentence that speaks of exactly two matches, so it fits no other number
// of them.
static const KvResControlText chooseTexts[] = {
    {18592, "Two matching query objects were found.  Choose the query object that you would like to import."},
    {18591, "&Query objects:"}, {9, "&Help"}};

// The only text here is that of IDOK (1). Row 62 of the dialog table has an empty caption too, so
// neither the title nor the message comes from these tables.
static const KvResControlText messageTexts[] = {{1, "OK"}};

static const KvResControlText assistantsTexts[] = {
    {18621, "How can we assist you?"}, {18623, "Assistant Description"}, {1, "OK"}, {2, "Cancel"}, {9, "&Help"}};
// IDCANCEL (2) is the only control with a text, and the caption in row 29000 is empty.
static const KvResControlText statusTexts[] = {{2, "Cancel"}};

// Each row holds the dialog's id, its caption, its control texts and their number. The number is
// taken from the array itself, so a label added above is counted without a change here. Both
// mentions in a row must name the same array: statusTexts has one entry, and pairing it with the
// size of changeLinkTexts, which is nine, would let a reader run past its end. The control tables
// have to stand above this one because their addresses and sizes are used here.
static const KvResDialog dialogs[] = {
    {50, "Data Source", dataSourceTexts, static_cast<int>(std::size(dataSourceTexts))},
    {60, "Change Link", changeLinkTexts, static_cast<int>(std::size(changeLinkTexts))},
    {61, "Expression", expressionTexts, static_cast<int>(std::size(expressionTexts))},
    {62, "", messageTexts, static_cast<int>(std::size(messageTexts))},
    {67, "Import Query Object", importTexts, static_cast<int>(std::size(importTexts))},
    {68, "Choose Query Object", chooseTexts, static_cast<int>(std::size(chooseTexts))},
    {71, "Assistants", assistantsTexts, static_cast<int>(std::size(assistantsTexts))},
    {29000, "", statusTexts, static_cast<int>(std::size(statusTexts))},
};

// The box bar's buttons, Remove, Move Up, Move Down and Properties, 16 pixels each.
static const unsigned char boxBar[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x10, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa6, 0xe7, 0x79,
    0x29, 0x00, 0x00, 0x00, 0xa5, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0x96, 0xb1, 0x0d, 0xc0,
    0x20, 0x0c, 0x04, 0x19, 0x85, 0x41, 0x18, 0x22, 0x23, 0x66, 0x84, 0x8c, 0x96, 0x9a, 0x86, 0x28,
    0x1d, 0x45, 0x80, 0x8f, 0xff, 0x15, 0x2c, 0x05, 0x4b, 0xae, 0x00, 0x8b, 0x7b, 0x6c, 0xec, 0x10,
    0x96, 0x2d, 0x73, 0x69, 0x71, 0xdb, 0x4b, 0xed, 0xc8, 0x99, 0x94, 0x52, 0x41, 0xbc, 0x19, 0xe0,
    0x88, 0xb1, 0xdc, 0x6e, 0x5d, 0xf7, 0x20, 0x40, 0xce, 0x67, 0xd7, 0xbb, 0x02, 0xf4, 0x20, 0x2d,
    0xf0, 0x6f, 0x2e, 0xef, 0x46, 0x80, 0x27, 0x58, 0x06, 0xde, 0x2a, 0x02, 0x23, 0x40, 0x2b, 0xf5,
    0x61, 0x01, 0x6a, 0x68, 0x05, 0xbc, 0x45, 0x84, 0xa9, 0x19, 0xa0, 0x7c, 0x79, 0x04, 0x64, 0x74,
    0x06, 0x8d, 0x25, 0x15, 0x80, 0xc9, 0x00, 0xcb, 0x0b, 0xb2, 0xf0, 0xd2, 0x12, 0x98, 0xf5, 0x07,
    0x30, 0xf0, 0xee, 0xba, 0x80, 0xb5, 0xfe, 0xad, 0xf0, 0x12, 0x01, 0x94, 0x73, 0x80, 0xf2, 0x03,
    0x44, 0x63, 0x50, 0x25, 0x80, 0xc2, 0xa1, 0xfb, 0x66, 0xb6, 0x41, 0x59, 0x17, 0xf8, 0x7a, 0x92,
    0x63, 0x07, 0x29, 0x7a, 0x14, 0x5e, 0xf6, 0x43, 0xbb, 0x00, 0x3d, 0x1f, 0x94, 0x29, 0x64, 0x63,
    0x5c, 0xe5, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
// Both ids point at the same bytes, so a change to boxBar changes the two pictures together.
// sizeof gives the length in bytes only because boxBar is an array; on a pointer it would give the
// pointer's size.
static const KvResBitmap bitmaps[] = {
    {18503, boxBar, sizeof boxBar},
    {19009, boxBar, sizeof boxBar},
};

// A const object at namespace scope has internal linkage in C++. This earlier extern declaration
// gives the definition below external linkage; without it, other source files could not link to
// the part.
extern const KvResourcePart kvQueryBuilderTexts;
// This is the one name the file exports; the tables it refers to are static and last as long as
// the program. Designated initializers must follow the order in which the members are declared.
// The menu members, which kvScheduleTexts sets, are left out here and so take their default
// values.
const KvResourcePart kvQueryBuilderTexts = {
    .strings = strings,
    .stringCount = static_cast<int>(std::size(strings)),
    .dialogs = dialogs,
    .dialogCount = static_cast<int>(std::size(dialogs)),
    .bitmaps = bitmaps,
    .bitmapCount = static_cast<int>(std::size(bitmaps)),
};
