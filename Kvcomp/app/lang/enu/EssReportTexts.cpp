// Texts of the OLAP report engine: the server's messages, the binding's
// failures, the checks and runs of reports, the variable reference, and the
// captions and control texts of its windows.
#include "KvResourceTable.h"

#include <iterator>

// Gathers the report engine's wording in constant tables and exports them as one part. Control and
// item tables reach that part through the dialog and menu tables, which pair each with its row
// count, so a control id such as 1023 has a meaning only inside its own dialog. String rows are
// not in ascending order (3030 stands between 3021 and 3022), so a search that took them as sorted
// could miss entries. The comparison words 3312 to 3319 and their short forms 3328 to 3335 run in
// parallel, 16 apart: 3314 "is less than" matches 3330 "<".
static const KvResString essReportStrings[] = {
    {3001, "Essbase: %1"},
    {3002, "The application and database could not be made active:\n%1\n\nLog out of the server?"},
    {3003, "These members are not in the outline:"},
    {3004, "The Essbase client API could not be started (status %1)."},
    {3005, "The Essbase client API could not be started (status 1030019). Check the Essbase client "
           "installation and its ARBORPATH folder."},
    {3006, "Choose an application and a database first."},
    {3007, "No connection to the server could be made. Open the report definition anyway?"},
    {3008, "Type or choose the name of a server."},
    {3009, "Choose an application and a database first."},
    {3010, "The report needs at least one row dimension and one column dimension."},
    {3011, "The database has no dimension of these names:"},
    {3012, "The database has no dimension %1; it is removed from the report."},
    {3013, "The database has no dimension %1."},
    {3014, "The Essbase client library %1 could not be loaded: %2"},
    {3015, "The Essbase client function %1 is missing from %2."},
    {3016, "The report returned no lines."},
    {3017, "Choose only one member here."},
    {3018, "The prompt variable %1 was renamed to %2, so that every name is used once."},
    {3019, "The two entries of the new password differ. Type the same password twice."},
    {3020, "You are not logged in to an Essbase server."},
    {3021, "The XML parser cannot be used; reports cannot be read or saved."},
    {3030, "The name \"%1\" is longer than the %2 characters an Essbase request allows."},
    {3022, "The alias table could not be made active; the default alias table is used."},
    {3023, "A page shows one member of each dimension, so only the first member of this dimension was kept."},
    {3031, "The name \"%1\" holds a double quote or a control character, which an Essbase request cannot take."},
    {3032, "The substitution variable \"%1\" can be written only when its name is made of letters, digits and "
           "underscores."},
    {3033, "The answer \"%1\" to a restriction is not one finite number."},
    {3034, "The server's answer has fewer fields than the report has row dimensions."},
    {3049, "Some restrictions no longer fit the columns of the report and were removed."},
    {3050, "The top/bottom definition no longer fits the columns of the report."},
    {3051, "Some sort columns no longer fit the columns of the report and were removed."},
    {3052, "Some calculations no longer fit the columns of the report."},
    {3053, "A calculated column can only be the one sort key."},
    {3078, "#Missing"},
    {3079, "(Default)"},
    {3080, "R&un"},
    {3081, "Report Definition"},
    {3082, "Application"},
    {3083, "Database"},
    {3084, "Member"},
    {3085, "Selection"},
    {3086, "(No group)"},
    {3087, "C"},
    {3088, "Only the first 1000 rows are shown."},
    {3089, "Test Report"},
    {3090, "Top and bottom rows need a column, and a whole count of at least 1 for each side that is on."},
    {3091, "Choose a member for %1:"},
    {3092, "Give the prompt variable a name."},
    {3093, "Enter the value for %1 %2:"},
    {3094, "Choose the latest period of %1:"},
    {3095, "Choose a time series."},
    {3096, "Choose the latest period."},
    {3160, "The text is not an XML document."},
    {3161, "The document holds no report."},
    {3162, "The report was saved by a newer version; parts of it may not have been read."},
    {3163, "The report was changed outside the program after it was saved."},
    {3164, "The document holds no Essbase report."},
    {3165, "Change to &AND"},
    {3166, "Change to &OR"},
    {3167, "AND"},
    {3168, "OR"},
    {3169, "Operator"},
    {3170, "Condition"},
    {3171, "Choose the columns to compare."},
    {3172, "A report takes at most nine restrictions."},
    {3173, "The number is too large."},
    {3174, "The number is too small."},
    {3175, "Type a number, with the decimal symbol of your settings and no thousands separators."},
    {3312, "is greater than"},
    {3313, "is greater than or equal to"},
    {3314, "is less than"},
    {3315, "is less than or equal to"},
    {3316, "is equal to"},
    {3317, "is not equal to"},
    {3318, "is missing"},
    {3319, "is not missing"},
    {3328, ">"},
    {3329, ">="},
    {3330, "<"},
    {3331, "<="},
    {3332, "="},
    {3333, "!="},
    {3334, "is missing"},
    {3335, "is not missing"},
    {3344, "%1 (%2)"},
    {3345, "History to date"},
    {3346, "Year to date"},
    {3347, "Season to date"},
    {3348, "Period to date"},
    {3349, "Quarter to date"},
    {3350, "Month to date"},
    {3351, "Week to date"},
    {3352, "Day to date"},
    {3360, "Member"},
    {3361, "Children"},
    {3362, "Siblings"},
    {3363, "Same level"},
    {3364, "Same generation"},
    {3365, "Level 0 members"},
    {3366, "Ancestors"},
    {3367, "Descendants"},
    {3368, "Dynamic time series"},
    {3369, "Member prompt"},
    {3370, "Substitution variable"},
    {3393, "A closing parenthesis has no opening one."},
    {3394, "A parenthesis is not closed."},
    {3395, "A column or a number is missing here."},
    {3396, "An operator is missing here."},
    {3397, "This number cannot be read."},
    {3398, "A column needs its number, such as C1."},
    {3399, "The report has no such column."},
    {3400, "The number is too large."},
    {3402, "Give the calculation a name."},
    {3403, "(After the last column)"},
    {3404, "&"},
};

// The ids 1201 to 1203 label the password dialog too, with other wording, so a change here does
// not carry over to that dialog. "Server:" has no ampersand and so no access key.
static const KvResControlText loginTexts[] = {
    {1201, "Server:"},
    {1202, "&User ID:"},
    {1203, "&Password:"},
};

// Row 1205 has no access key because it heads the four name choices 6050 to 6053. The marked
// letters are all different (m, z, h, p, a, r, n, o), which is why some sit inside a word; a
// reworded text needs a letter that is still free.
static const KvResControlText optionsTexts[] = {
    {1027, "Suppress &missing rows"},
    {1030, "Suppress &zero rows"},
    {1071, "Suppress s&hared members shown twice"},
    {1043, "Generate a s&parse report"},
    {1205, "Member names"},
    {6050, "&Aliases"},
    {6051, "Alias and membe&r name"},
    {6052, "Member &name and alias"},
    {6053, "Member names &only"},
};

// Unlike in the login dialog, "User ID:" carries no access key here; only the two password labels
// do. Both entries must agree, or message 3019 applies.
static const KvResControlText passwordTexts[] = {
    {1201, "Server:"},
    {1202, "User ID:"},
    {1203, "&New password:"},
    {1204, "&Confirm new password:"},
};

// Row 1208 heads the three default choices 1044 to 1046. "Default values" takes D, so "Define..."
// marks its e instead; giving both the same letter would make the key ambiguous.
static const KvResControlText promptVariableTexts[] = {
    {1206, "&Name:"},
    {1207, "&Prompt text:"},
    {1093, "&Skip the prompt when the variable has a value"},
    {1208, "Default answer"},
    {1044, "N&o default"},
    {1045, "C&urrent value"},
    {1046, "&Default values"},
    {1079, "D&efine..."},
    {1097, "&List:"},
    {1098, "&Relation:"},
    {1096, "&Try..."},
};

// Row 1210 heads the three sources of the latest period, 1082 to 1084: a list, a substitution
// variable, or a question at run time.
static const KvResControlText timeSeriesTexts[] = {
    {1209, "&Time series:"},
    {1210, "Latest period"},
    {1082, "From the &list"},
    {1083, "From a &substitution variable"},
    {1084, "Asked when the report &runs"},
    {1023, "&Prompt..."},
};

// Message 3090 words the rule for these fields: a column is needed, and each side that is on takes
// a whole count of at least 1. A count of 0 or 2.5 therefore does not qualify.
static const KvResControlText topBottomTexts[] = {
    {1211, "&Column:"},
    {1047, "&Top rows:"},
    {1048, "&Bottom rows:"},
    {1212, "&Group by:"},
};

// Two labels read "Column:", one for the column being tested and one for a column to compare with.
// They mark different letters, C and l, so that each can be reached by its own key. Row 1215 heads
// the three kinds of right-hand side, 1085 to 1087.
static const KvResControlText restrictionTexts[] = {
    {1213, "&Column:"},
    {1214, "C&omparison:"},
    {1215, "Compare with"},
    {1085, "&Number:"},
    {1086, "Co&lumn:"},
    {1087, "&Value asked when the report runs"},
    {1073, "&Define..."},
};

// The ids 1023, 1050 and 1051 stand for the same New, Edit and Delete buttons in the calculations
// dialog, so keep the wording of the two tables in step.
static const KvResControlText restrictTexts[] = {
    {1216, "&Restrictions:"},
    {1023, "&New..."},
    {1050, "&Edit..."},
    {1051, "&Delete"},
};

// Here 1023 is "Ascending", while other dialogs use it for "New..." or "Prompt...". A text must
// therefore be found by dialog and control id together, not by control id alone.
static const KvResControlText dataSortTexts[] = {
    {1218, "&Columns:"},
    {1023, "&Ascending"},
    {1040, "&Descending"},
    {1081, "&Remove"},
    {1219, "&Sort by:"},
    {1217, "&Group by:"},
};

// The six rows from 1058 to 1088 are formula signs, shown as they are and without access keys. The
// ids do not follow the order on the list: the opening parenthesis is 1023 and the closing one
// 1088, so neither can be worked out from the other.
static const KvResControlText calcEditTexts[] = {
    {1220, "&Name:"},
    {1221, "&Columns:"},
    {1222, "&Formula:"},
    {1017, "&Insert Column"},
    {1058, "+"},
    {1059, "-"},
    {1060, "*"},
    {1061, "/"},
    {1023, "("},
    {1088, ")"},
    {1223, "&Show before:"},
};

// Only the list label differs from the restrictions dialog; its access key C is free because none
// of the three buttons uses it.
static const KvResControlText calculationsTexts[] = {
    {1224, "&Calculations:"},
    {1023, "&New..."},
    {1050, "&Edit..."},
    {1051, "&Delete"},
};

// The Remove button is 1016 here but 1081 in the sort dialog and 1004 in the server dialog, so
// equal wording does not mean an equal id.
static const KvResControlText memberSelectTexts[] = {
    {1225, "&Outline:"},
    {1226, "&Selected:"},
    {1016, "&Remove"},
};

static const KvResControlText substVarTexts[] = {
    {1227, "&Variables:"},
};

// The first number of a row is its depth: the row at 0 is the popup's title and has no command,
// and those at 1 are its items. Commands 5000 to 5010 follow the order of strings 3360 to 3370,
// 1640 apart: 5003 "Same Level" goes with 3363 "Same level". Keep both runs in step when a kind of
// selection is added.
static const KvResMenuItem memberMenu[] = {
    {0, 0, "Member"},
    {1, 5000, "&Member"},
    {1, 5001, "&Children"},
    {1, 5002, "All &Siblings"},
    {1, 5003, "Same &Level"},
    {1, 5004, "Same &Generation"},
    {1, 5005, "Level &0 Members"},
    {1, 5006, "&Ancestors"},
    {1, 5007, "&Descendants"},
    {1, 5008, "Dynamic &Time Series..."},
    {1, 5009, "Member &Prompt..."},
    {1, 5010, "Substitution &Variable..."},
};

// The rows with id 0 and no text are separators, so a reader of this table must allow for a null
// text. They set apart the member command, the five sort orders 7000 to 7004 and the three parent
// positions 6030 to 6032. The alias orders mark l and i because A and D are already taken by the
// plain orders.
static const KvResMenuItem axisMenu[] = {
    {0, 0, "Dimension"},
    {1, 32785, "&Members..."},
    {1, 0, nullptr},
    {1, 7000, "&Outline Order"},
    {1, 7001, "&Ascending"},
    {1, 7002, "&Descending"},
    {1, 7003, "Ascending by A&lias"},
    {1, 7004, "Descending by Al&ias"},
    {1, 0, nullptr},
    {1, 6030, "&No Parents"},
    {1, 6031, "Parents &Before Children"},
    {1, 6032, "Parents After &Children"},
};

// Command 32785 is also the first item of the axis menu, so one handler id serves rows, columns
// and pages. Sorting and parent positions are not offered here; by message 3023 a page shows a
// single member of each dimension.
static const KvResMenuItem pageMenu[] = {
    {0, 0, "Dimension"},
    {1, 32785, "&Members..."},
};

// The counts take in title and separator rows: the axis menu counts 12, made of one title, two
// separators and nine commands.
static const KvResMenu essReportMenus[] = {
    {3133, nullptr, memberMenu, static_cast<int>(std::size(memberMenu))},
    {3134, nullptr, axisMenu, static_cast<int>(std::size(axisMenu))},
    {3139, nullptr, pageMenu, static_cast<int>(std::size(pageMenu))},
};

// The label ids of these tables run on from dialog to dialog, from 1201 in the login to 1234 in
// the layout; only the login and password dialogs share some.
static const KvResControlText serverTexts[] = {
    {1228, "&Server:"},
    {1004, "&Remove"},
};

// The second label belongs to the choice of alias table; message 3022 tells the user that the
// default table is used when the chosen one cannot be made active.
static const KvResControlText databaseTexts[] = {
    {1229, "&Databases:"},
    {1230, "&Alias table:"},
};

// "Available:" marks its v, leaving A unused. Id 1027 is the test button here but the missing-rows
// box in the options dialog.
static const KvResControlText layoutTexts[] = {
    {1231, "A&vailable:"},
    {1232, "&Rows:"},
    {1233, "&Columns:"},
    {1234, "&Pages:"},
    {1027, "&Test..."},
};

// Each row names its control table twice, once as the pointer and once for the count. Change both
// together: a mismatch still compiles, yet makes a reader run past the end of the shorter table or
// miss rows of the longer one. Results and Script have only a caption, so their null pointer must
// keep the count 0. The rows are not sorted by id; 21510 follows 21519.
static const KvResDialog essReportDialogs[] = {
    {21500, "Server", serverTexts, static_cast<int>(std::size(serverTexts))},
    {21501, "Database", databaseTexts, static_cast<int>(std::size(databaseTexts))},
    {21502, "Layout", layoutTexts, static_cast<int>(std::size(layoutTexts))},
    {21503, "Essbase Login", loginTexts, static_cast<int>(std::size(loginTexts))},
    {21506, "Top and Bottom Rows", topBottomTexts, static_cast<int>(std::size(topBottomTexts))},
    {21512, "Restrictions", restrictTexts, static_cast<int>(std::size(restrictTexts))},
    {21513, "Restriction", restrictionTexts, static_cast<int>(std::size(restrictionTexts))},
    {21519, "Sort", dataSortTexts, static_cast<int>(std::size(dataSortTexts))},
    {21510, "Calculation", calcEditTexts, static_cast<int>(std::size(calcEditTexts))},
    {21511, "Calculations", calculationsTexts, static_cast<int>(std::size(calculationsTexts))},
    {21504, "Members", memberSelectTexts, static_cast<int>(std::size(memberSelectTexts))},
    {21520, "Substitution Variable", substVarTexts, static_cast<int>(std::size(substVarTexts))},
    {21509, "Essbase Options", optionsTexts, static_cast<int>(std::size(optionsTexts))},
    {21514, "Time Series", timeSeriesTexts, static_cast<int>(std::size(timeSeriesTexts))},
    {21515, "Prompt Variable", promptVariableTexts, static_cast<int>(std::size(promptVariableTexts))},
    {21518, "Change Password", passwordTexts, static_cast<int>(std::size(passwordTexts))},
    {21505, "Results", nullptr, 0},
    {21517, "Script", nullptr, 0},
};

// These values are matched by position, not by name, so they must keep the member order of the
// part: strings, menus, dialogs, each followed by its count. The extern on the definition itself
// gives the const object external linkage.
extern const KvResourcePart kvEssReportTexts = {essReportStrings, static_cast<int>(std::size(essReportStrings)),
                                                essReportMenus, static_cast<int>(std::size(essReportMenus)),
                                                essReportDialogs,
                                                static_cast<int>(std::size(essReportDialogs))};
