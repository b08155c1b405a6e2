// The administration console's texts, menus, toolbars and dialog texts.
#include "KvResourceTable.h"

#include <iterator>

// Supplies the console's strings, menus, toolbars and dialog texts as constant tables, joined in
// one object, kvConsoleTexts. Small arrays hold the rows of each menu and the texts of each
// dialog; the menus and dialogs tables give these arrays their numbers and lengths, and
// kvConsoleTexts points at the top tables. A new array therefore has no effect until it gets a row
// in its table. KV_COUNT takes the lengths at compile time. The arrays are static, so names such
// as strings and menus can be used again in another source file without a clash.
#define KV_COUNT(array) static_cast<int>(std::size(array))

// Two placeholder styles live side by side: 134 uses the numbered %1, %2 and %3, while 9024 uses
// %s twice. Numbered ones may change places in a sentence; with %s the order of the arguments
// decides, so in 9024 the profile has to stay before the object. Switching a text from one style
// to the other needs its caller changed as well. Rows are not sorted, and equal words can have
// several numbers: 1007, 3001 and 3002 are all "Name". Neighbouring literals, as in 15061, join
// into one text, so the blank before the break matters.
static const KvResString strings[] = {
    {57344, "Kestrova Administrator"},
    {134, "Choose the data source of the %1 whose %2 you want to change, then choose the %3."},
    {135, "No data source of the Kestrova ODBC driver exists yet. Set one up now in the dialog that follows."},
    {136, "The main window of the administrator could not be created."},
    {150, "Adding OLAP databases..."},
    {161, "We're sorry, the option you have chosen is not available at this time!"},
    {170, "Database Explorer"},
    {174, "Editing the OLAP database..."},
    {175, "Deleting OLAP databases..."},
    {176, "Editing number formats..."},
    {177, "Editing user access..."},
    {1007, "Name"},
    {1008, "Preferences"},
    {1011, "The server runs a version of the host product older than 6.0; the administrator needs 6.0 or later."},
    {1012, "Page %1"},
    {1013, "No file can be created in this cache folder. Choose a folder you may write to."},
    {1014, "The file %1 cannot be opened."},
    {1015, "The minimum size may not be larger than the maximum size."},
    {3000, "Contents of"},
    {3001, "Name"},
    {3002, "Name"},
    {3003, "(Not expanded: press Enter to read its contents)"},
    {3005, "Data Sources"},
    {3019, "Reading the server options..."},
    {3026, "Starting the data administrator wizard..."},
    {3031, "You are not a server administrator: the server options are shown, but cannot be changed."},
    {3032, "Objects of kind %s have no security; they were left out."},
    {3033, "Only a server administrator may run the data administrator wizard."},
    {3034, "Only a user with all-object authority may clean up the server catalog."},
    {3088, "The program %s could not be started."},
    {15027, "Opening the security editor..."},
    {15028, "Opening the query resource editor..."},
    {15029, "Opening the alias editor..."},
    {15044, "Opening the profile..."},
    {15045, "The members of group %s cannot be read; no profile was deleted."},
    {15895, "This table has only one member: member aliases need two or more."},
    {15914, "Mapping JDBC data sources needs a server of host version 6.8 or later."},
    {15915, "Mapping JDBC data sources needs all-object authority or data administration."},
    {15916, "Reading the JDBC data sources..."},
    {15919, "Reading the audit state..."},
    {15920, "Reading the server catalog..."},
    {15921, "Reading the member aliases..."},
    {15928, "Add Report Server"},
    {15929, "Change Report Server"},
    {15930, "Report servers need a server of host version 6.7 or later."},
    {15931, "You may not change report servers on this server."},
    {15932, "The port must be a whole number, or *DEFAULT for the server's default port."},
    {15933, "The report server could not be added."},
    {15934, "The report server %s could not be changed."},
    {15005, "The changes were saved."},
    {16004, "The SQL statement audit needs all-object authority or data administration."},
    {16005, "The SQL statement audit needs a server of host version 6.7 or later."},
    {15007, "Save the changes?"},
    {15013, "Reading the data..."},
    {15016, "An editor of another data source is open. Close it and open this one?"},
    {15017, "The other editor stays open; nothing was opened."},
    {15019, "Library"},
    {15020, "Table"},
    {15021, "Column"},
    {15022, "Application"},
    {15024, "&Tools"},
    {15025, "&Window"},
    {15026, "&Help"},
    {15032, "Connecting to the data source..."},
    {15033, "&Reports"},
    {15036, "You do not have the rights this task needs on this data source."},
    {15039, "View"},
    {15040, "Security"},
    {15041, "Aliases"},
    {15047, "Read"},
    {15048, "Manage"},
    {15049, "Exclude"},
    {15050, "Close"},
    {2009, "Application Properties"},
    {2010, "Column Properties"},
    {2011, "Group Profile Properties"},
    {2012, "Library Properties"},
    {2014, "Table Properties"},
    {2015, "User Profile Properties"},
    {2016, "(not in a catalog list)"},
    {2017, "Report Server Properties"},
    {15060, "The changes were not saved."},
    {15061, "This data source does not use the Kestrova ODBC driver, so the administrator cannot send changes to it. "
            "The changes are still pending."},
    {61705, "The command failed."},
    // OLAP database definitions.
    {5000, "A view uses this database. Changing its alias table changes what the view shows. Change it anyway?"},
    {5002, "Databases of the OLAP server %s:"},
    {5003, "Delete the selected OLAP database definitions?"},
    {5004, "%s is not an alias table of %s."},
    {5005, "The OLAP database %s cannot be reached. Keep this connect information anyway?"},
    {5006, "(Default format)"},
    {5007, "Discard the changes?"},
    {5008, "The divisor must be one number, 0 or greater."},
    {5009, "The decimal places must be a whole number from 0 to 9."},
    {5010, "This is a relational database (%s); it is changed with the tools that made it."},
    {5011, "No number formats are defined for this relational database."},
    {5012, "Members with formats:"},
    {5013, "The analysis server checks users against the host's user profiles:"},
    {5014, "The analysis server checks users against the OLAP server's users:"},
    {5015, "Choosing another dimension drops the changes made so far. Choose it?"},
    {5016, "You may need to restart the server to see the changes!"},
    {5017, "The user space %s was not deleted: its name is not a system name."},
    {5018, "No user space was deleted: the host library %s is not a system name."},
    {5019, "Nothing was written: the number format of %s holds a value that is not a number."},
    {5020, "Nothing was written: the user access row of %s holds a number that is not one."},
    // Object security: the editors, their save and their export.
    {9005, "Security Editor - "},
    {9019, "Messages"},
    {9024, "The authority of %s for %s could not be changed. Go on with the next change?"},
    {9025, "Reading the column privileges..."},
    {9026, "Reading the table privileges..."},
    {9027, "Reading the library privileges..."},
    {9043, "Export Security"},
    {9044, "The first line of %1 does not have the six fields of a security file. Append to it anyway?"},
    {9046, "%1 exists. Replace it?"},
    {9047, "%1 could not be written: %2"},
    {9048, "%1 lines were written; the file has %2 lines."},
    {9080, "*"},
    {9081, "Nothing was saved: a profile or object name is not a host system name (1 to 10 characters without "
           "blanks, quotes, commas, parentheses, slashes or semicolons)."},
    {9082, "The authorities of an application were not read: its key cannot be sent to the host."},
    {9083, "Unhandled data type for security"},
    {9084, "Unsupported data to secure!"},
    {9085, "A tab or line break in a value was written as a blank:"},
    {15006, "The changes could not be saved."},
    {15010, "Text Files"},
    {15012, "Reading the application authorities..."},
    {15014, "Profile"},
    {9003, "Authority"},
    {9004, "Add Profiles to the %1 Security"},
    {9007, "Library"},
    {9008, "Table"},
    {9009, "Column"},
    {9010, "Application"},
    {9012, "Saving the library privileges..."},
    {9013, "Saving the table privileges..."},
    {9014, "Saving the column privileges..."},
    {9015, "Saving the application authorities..."},
    {9018, "Add Profiles"},
    {9512, "Selected objects:"},
    {9514, "Profiles with privileges on them:"},
    {15003, "Undo the changes?"},
    {15004, "Delete the entries of the selected profiles?"},
    {15008, "Some lines were left out; their messages were shown. Go on with the other lines?"},
    {15009, "The file %1 cannot be opened: %2"},
    // The catalog's headings that the import previews show over the file's columns.
    {16817, "Library Name"},
    {16821, "Table Name"},
    {16822, "Column Name"},
    {16830, "Profile Name"},
};

// The first number is the level: 0 starts a top menu and 1 is an entry of the last one started.
// Number 0 without a text is a separator. The order of the rows is therefore the structure, and
// moving a row can put it in another menu.
static const KvResMenuItem mainMenu[] = {
    {0, 0, "&File"},
    {1, 15823, "Open &Explorer"},
    {1, 15824, "&New Window"},
    {1, 0, nullptr},
    {1, 15838, "&Preferences..."},
    {1, 0, nullptr},
    {1, 57665, "E&xit"},
    {0, 0, "&Tools"},
    {1, 15819, "&Wizards..."},
    {1, 15821, "Import &Aliases..."},
    {1, 15822, "Import &Security..."},
    {0, 0, "&Help"},
    {1, 57667, "&Help Topics"},
    {1, 57664, "&About Kestrova Administrator..."},
};

// A third level appears here. A level 1 row with number 0 but with a text opens a submenu, and the
// level 2 rows after it are its entries: "Quick Security" holds 15826 to 15830 and ends at "Quick
// Aliases". Access keys are unique within each level, which explains some odd letters: "Import
// A&liases" gives way to "Quick &Aliases", and "Pre&ferences" to "&Profiles". mainMenu has neither
// conflict and marks the first letters.
static const KvResMenuItem commonMenu[] = {
    {0, 0, "&Tools"},
    {1, 15819, "&Wizards..."},
    {1, 15823, "Open &Explorer"},
    {1, 0, "&Quick Security"},
    {2, 15826, "&Library..."},
    {2, 15827, "&Table..."},
    {2, 15828, "&Column..."},
    {2, 15829, "Table &View..."},
    {2, 15830, "&Application..."},
    {1, 0, "Quick &Aliases"},
    {2, 15832, "&Library..."},
    {2, 15833, "&Table..."},
    {2, 15834, "&Column..."},
    {1, 15831, "Query &Resources..."},
    {1, 0, "&Profiles"},
    {2, 15835, "Create &User..."},
    {2, 15836, "Create &Group..."},
    {2, 15837, "&Change..."},
    {2, 15882, "&Delete..."},
    {1, 15821, "Import A&liases..."},
    {1, 15822, "Import &Security..."},
    {1, 0, nullptr},
    {1, 15838, "Pre&ferences..."},
};

// Entries have no & marks; only the title has one. The numbers follow no order, and the two audit
// entries, 30000 and 30009, lie far from the others, so a range check over the 158xx numbers would
// miss them.
static const KvResMenuItem reportsMenu[] = {
    {0, 0, "&Reports"},
    {1, 15809, "Library Security (Query)"},
    {1, 15808, "Table Security (Query)"},
    {1, 15810, "Library Aliases (Query)"},
    {1, 15804, "Library Security (Report)"},
    {1, 15816, "Library Aliases (Report)"},
    {1, 15884, "Library Sizes"},
    {1, 15889, "User Authorities"},
    {1, 30000, "Audit Query 1"},
    {1, 30009, "Audit Report 1"},
    {1, 0, nullptr},
    {1, 15893, "Help on Reports"},
};

// "Ne&xt Window" marks the x because "&New Window" has the N. 15842 also stands in explorerMenu's
// File menu.
static const KvResMenuItem windowMenu[] = {
    {0, 0, "&Window"},
    {1, 15824, "&New Window"},
    {1, 15839, "Ne&xt Window"},
    {1, 15841, "&Previous Window"},
    {1, 15842, "Close &All"},
};

// Repeats the two Help entries of mainMenu and puts 57669 between them; the shared texts should
// stay alike.
static const KvResMenuItem helpMenu[] = {
    {0, 0, "&Help"},
    {1, 57667, "&Help Topics"},
    {1, 57669, "&What's This?"},
    {1, 57664, "&About Kestrova Administrator..."},
};

// "C&lose" leaves the C to "&Connect", and "Re&set" leaves the R to "&Refresh". The part of 3803's
// text after the tab names its key, F5; datasourcePopup lists the same command without it.
static const KvResMenuItem explorerMenu[] = {
    {0, 0, "&File"},
    {1, 3802, "&Open"},
    {1, 3800, "&Connect"},
    {1, 3801, "&Disconnect"},
    {1, 0, nullptr},
    {1, 57607, "&Print..."},
    {1, 57609, "Print Pre&view"},
    {1, 0, nullptr},
    {1, 57602, "C&lose"},
    {1, 15842, "Close &All"},
    {0, 0, "&View"},
    {1, 3820, "&List"},
    {1, 3821, "&Details"},
    {1, 0, nullptr},
    {1, 3826, "Select &All"},
    {1, 0, nullptr},
    {1, 3803, "&Refresh\tF5"},
    {1, 3804, "Re&set"},
};

// In a popup menu the level 0 row is the root that the commands hang under, so they start at level
// 1 as in the menu bars.
static const KvResMenuItem serverPopup[] = {{0, 0, "Server"}, {1, 15870, "&Add OLAP Databases..."}};
// Shares 15870 with serverPopup, so adding databases is one command reached from two places; "User
// Access" is offered in this popup alone.
static const KvResMenuItem classPopup[] = {
    {0, 0, "Databases"}, {1, 15870, "&Add OLAP Databases..."}, {1, 15878, "&User Access..."}};
// Entries follow the rows, not the numbers: 15874 stands before 15873 so that "Delete" comes last.
static const KvResMenuItem databasePopup[] = {{0, 0, "Database"},
                                               {1, 15871, "&Edit..."},
                                               {1, 15874, "Number &Formats..."},
                                               {1, 15873, "&Delete"}};


// Four separators cut the entries into five groups: opening and connecting, refreshing, server
// tasks, new profiles, and the source's own settings. With fourteen commands the access keys are
// tight, which is why they fall inside words such as "Clea&n-up", "Aud&it" and "Con&figure"; each
// letter is used once, so a new entry needs a free one. Rows stand two to a line in places, and
// they read from left to right.
static const KvResMenuItem datasourcePopup[] = {
    {0, 0, "Data Source"},     {1, 3802, "&Open"},
    {1, 3800, "&Connect"},     {1, 3801, "&Disconnect"},
    {1, 0, nullptr},           {1, 3803, "&Refresh"},
    {1, 3804, "Re&set"},       {1, 0, nullptr},
    {1, 15879, "Server Op&tions..."},
    {1, 15825, "Data &Administrator Wizard..."},
    {1, 15867, "Catalog Clea&n-up..."},
    {1, 15894, "SQL Statement Aud&it..."},
    {1, 18002, "&JDBC Data Sources..."},
    {1, 0, nullptr},           {1, 15853, "New &User Profile..."},
    {1, 15854, "New &Group Profile..."},
    {1, 0, nullptr},           {1, 15848, "Con&figure..."},
    {1, 15849, "&Properties"},
};
// Differs from applicationsPopup only in its title; a command added to one may belong in the
// other.
static const KvResMenuItem collectionPopup[] = {
    {0, 0, "Libraries"}, {1, 3802, "&Open"}, {1, 3803, "&Refresh"}, {1, 0, nullptr}, {1, 15849, "&Properties"}};
// 15850 carries three dots and the A as its key here, while libraryPopup and tablePopup show the
// same number as "Add to &Favorites". One command number thus serves both the folder and a single
// object.
static const KvResMenuItem favoritesPopup[] = {{0, 0, "Favorites"},     {1, 3802, "&Open"},
                                               {1, 15850, "&Add to Favorites..."},
                                               {1, 3803, "&Refresh"},   {1, 0, nullptr},
                                               {1, 15849, "&Properties"}};
// Choosing the library, 15851, takes the place that "Refresh" has in the other folder popups, so
// 3803 is absent.
static const KvResMenuItem userLibrariesPopup[] = {{0, 0, "User Libraries"},
                                                   {1, 3802, "&Open"},
                                                   {1, 15851, "&Choose the Library..."},
                                                   {1, 0, nullptr},
                                                   {1, 15849, "&Properties"}};
// Opening, refreshing and properties only; nothing here creates an application.
static const KvResMenuItem applicationsPopup[] = {
    {0, 0, "Applications"}, {1, 3802, "&Open"}, {1, 3803, "&Refresh"}, {1, 0, nullptr}, {1, 15849, "&Properties"}};
// 15853 and 15854 are the numbers datasourcePopup uses, so new profiles can be started from the
// source or from this folder.
static const KvResMenuItem profilesPopup[] = {{0, 0, "Profiles"},          {1, 3802, "&Open"},
                                              {1, 15853, "New &User Profile..."},
                                              {1, 15854, "New &Group Profile..."},
                                              {1, 3803, "&Refresh"},       {1, 0, nullptr},
                                              {1, 15849, "&Properties"}};
// Adding is 18003, while editing and removing one server, 18004 and 18005, are in
// reportServerPopup. Strings 15930 and 15931 are the refusals that concern report servers.
static const KvResMenuItem reportServersPopup[] = {{0, 0, "Report Servers"},
                                                   {1, 3802, "&Open"},
                                                   {1, 18003, "&Add Report Server..."},
                                                   {1, 3803, "&Refresh"},
                                                   {1, 0, nullptr},
                                                   {1, 15849, "&Properties"}};
// No "Open" here, unlike groupPopup. "C&opy" marks the o because "&Change" has the C.
static const KvResMenuItem userPopup[] = {{0, 0, "User"},
                                          {1, 15868, "&Change..."},
                                          {1, 15881, "New &Like This..."},
                                          {1, 15883, "C&opy..."},
                                          {1, 15856, "&Delete"},
                                          {1, 0, nullptr},
                                          {1, 15849, "&Properties"}};
// Adds "Open" and "Members" to the user's commands and drops "Copy", 15883. Change, New Like This
// and Delete keep the numbers of userPopup, so what handles them meets both kinds of profile.
static const KvResMenuItem groupPopup[] = {{0, 0, "Group"},
                                           {1, 3802, "&Open"},
                                           {1, 15868, "&Change..."},
                                           {1, 15881, "New &Like This..."},
                                           {1, 15855, "&Members..."},
                                           {1, 15856, "&Delete"},
                                           {1, 0, nullptr},
                                           {1, 15849, "&Properties"}};
// Only changing and properties are offered; deleting, copying and "New Like This" are left out for
// these profiles.
static const KvResMenuItem specialProfilePopup[] = {
    {0, 0, "Profile"}, {1, 15868, "&Change..."}, {1, 0, nullptr}, {1, 15849, "&Properties"}};
// Like libraryPopup, but 15859 removes the entry where that one has 15850 to add it.
static const KvResMenuItem favoriteLibraryPopup[] = {{0, 0, "Favorite Library"},
                                                     {1, 3802, "&Open"},
                                                     {1, 15857, "&Security..."},
                                                     {1, 15858, "&Aliases..."},
                                                     {1, 15859, "&Remove from Favorites"},
                                                     {1, 0, nullptr},
                                                     {1, 15849, "&Properties"}};
// "Ro&w Security" marks the w because "&Remove from Favorites" has the R. Member aliases, 18001,
// are offered in tablePopup but not here.
static const KvResMenuItem favoriteTablePopup[] = {{0, 0, "Favorite Table"},
                                                   {1, 3802, "&Open"},
                                                   {1, 15857, "&Security..."},
                                                   {1, 15860, "Ro&w Security..."},
                                                   {1, 15858, "&Aliases..."},
                                                   {1, 15859, "&Remove from Favorites"},
                                                   {1, 0, nullptr},
                                                   {1, 15849, "&Properties"}};
// No row security, 15860, which only the two table popups have.
static const KvResMenuItem libraryPopup[] = {{0, 0, "Library"},
                                             {1, 3802, "&Open"},
                                             {1, 15857, "&Security..."},
                                             {1, 15858, "&Aliases..."},
                                             {1, 15850, "Add to &Favorites"},
                                             {1, 0, nullptr},
                                             {1, 15849, "&Properties"}};
// The fullest object popup: it adds row security and member aliases to the library's commands.
// String 15895 tells the user that member aliases need a table of two or more members. "Ro&w"
// keeps the letter of favoriteTablePopup, although R would be free here.
static const KvResMenuItem tablePopup[] = {{0, 0, "Table"},
                                           {1, 3802, "&Open"},
                                           {1, 15857, "&Security..."},
                                           {1, 15860, "Ro&w Security..."},
                                           {1, 15858, "&Aliases..."},
                                           {1, 18001, "&Member Aliases..."},
                                           {1, 15850, "Add to &Favorites"},
                                           {1, 0, nullptr},
                                           {1, 15849, "&Properties"}};
// No "Open" and no favorites command; security and aliases use the same numbers as for libraries
// and tables.
static const KvResMenuItem columnPopup[] = {{0, 0, "Column"},
                                            {1, 15857, "&Security..."},
                                            {1, 15858, "&Aliases..."},
                                            {1, 0, nullptr},
                                            {1, 15849, "&Properties"}};
// Properties is the one command, so there is no separator either.
static const KvResMenuItem memberAliasPopup[] = {{0, 0, "Member Alias"}, {1, 15849, "&Properties"}};
// "Remove" is 18005 here and not 15859, which takes an object out of the favorites; the two must
// not be mixed up.
static const KvResMenuItem reportServerPopup[] = {{0, 0, "Report Server"},
                                                  {1, 18004, "&Edit..."},
                                                  {1, 18005, "&Remove"},
                                                  {1, 0, nullptr},
                                                  {1, 15849, "&Properties"}};
// Offers query resources, 15861, where the library and table popups have aliases.
static const KvResMenuItem applicationPopup[] = {{0, 0, "Application"},
                                                 {1, 15857, "&Security..."},
                                                 {1, 15861, "&Query Resources..."},
                                                 {1, 0, nullptr},
                                                 {1, 15849, "&Properties"}};
// An application group has security but no query resources; otherwise it matches applicationPopup.
static const KvResMenuItem groupApplicationPopup[] = {
    {0, 0, "Application Group"}, {1, 15857, "&Security..."}, {1, 0, nullptr}, {1, 15849, "&Properties"}};

// All four commands come from mainMenu under the same numbers. Rows are level 0 throughout, and
// the one without a text is a gap.
static const KvResMenuItem mainToolbar[] = {
    {0, 15823, "Explorer"}, {0, 15819, "Wizards"}, {0, 0, nullptr}, {0, 15838, "Preferences"}, {0, 57667, "Help"}};
// Swaps "Preferences" and "Help" of mainToolbar for the two window commands, 15839 and 15841, from
// windowMenu.
static const KvResMenuItem explorerToolbar[] = {
    {0, 15823, "Explorer"}, {0, 15819, "Wizards"}, {0, 0, nullptr}, {0, 15839, "Next"}, {0, 15841, "Previous"}};

// Object security: the security editor's menu and toolbar.
static const KvResMenuItem securityEditorMenu[] = {
    {0, 0, "&File"},           {1, 15845, "&Save"},         {1, 9813, "&Export..."},
    {1, 0, nullptr},           {1, 57602, "&Close"},        {0, 0, "&Edit"},
    {1, 9805, "&Add Profiles..."}, {1, 9806, "&Delete"},    {1, 0, nullptr},
    {1, 15843, "&Undo"},       {1, 15844, "Undo A&ll"},     {0, 0, "&Authority"},
    {1, 9801, "&Read"},        {1, 9802, "&Manage"},        {1, 9803, "E&xclude"},
    {1, 0, nullptr},           {1, 9804, "&Details..."},    {1, 15846, "&Properties..."},
    {1, 9800, "&Toggle Button"}};
// Each button repeats a command of securityEditorMenu. Undo, export and properties have no button
// and are reached through the menu.
static const KvResMenuItem securityEditorToolbar[] = {
    {0, 15845, "Save"}, {0, 9805, "Add Profiles"}, {0, 9806, "Delete"}, {0, 9801, "Read"},
    {0, 9802, "Manage"}, {0, 9803, "Exclude"},     {0, 9804, "Details"},
    {0, 0, nullptr},     {0, 9800, "Toggle Button"}};

// Menus are found by number and have no name; toolbars have number 0 and a name ending in the
// number of the menu they go with, such as "Toolbar9209" for 9209. Menu numbers are a set of their
// own: 3032 is the report servers popup here but a message about security among the strings. An
// array that is not listed here cannot be reached through kvConsoleTexts.
static const KvResMenu menus[] = {
    {128, nullptr, mainMenu, KV_COUNT(mainMenu)},
    {172, nullptr, commonMenu, KV_COUNT(commonMenu)},
    {168, nullptr, reportsMenu, KV_COUNT(reportsMenu)},
    {1010, nullptr, windowMenu, KV_COUNT(windowMenu)},
    {1011, nullptr, helpMenu, KV_COUNT(helpMenu)},
    {3001, nullptr, explorerMenu, KV_COUNT(explorerMenu)},
    {160, nullptr, serverPopup, KV_COUNT(serverPopup)},
    {162, nullptr, classPopup, KV_COUNT(classPopup)},
    {163, nullptr, databasePopup, KV_COUNT(databasePopup)},
    {3002, nullptr, datasourcePopup, KV_COUNT(datasourcePopup)},
    {3003, nullptr, collectionPopup, KV_COUNT(collectionPopup)},
    {3004, nullptr, favoritesPopup, KV_COUNT(favoritesPopup)},
    {3005, nullptr, userLibrariesPopup, KV_COUNT(userLibrariesPopup)},
    {3006, nullptr, applicationsPopup, KV_COUNT(applicationsPopup)},
    {3007, nullptr, profilesPopup, KV_COUNT(profilesPopup)},
    {3032, nullptr, reportServersPopup, KV_COUNT(reportServersPopup)},
    {3008, nullptr, userPopup, KV_COUNT(userPopup)},
    {3009, nullptr, groupPopup, KV_COUNT(groupPopup)},
    {3017, nullptr, specialProfilePopup, KV_COUNT(specialProfilePopup)},
    {3010, nullptr, favoriteLibraryPopup, KV_COUNT(favoriteLibraryPopup)},
    {3011, nullptr, favoriteTablePopup, KV_COUNT(favoriteTablePopup)},
    {3012, nullptr, libraryPopup, KV_COUNT(libraryPopup)},
    {3013, nullptr, tablePopup, KV_COUNT(tablePopup)},
    {3014, nullptr, columnPopup, KV_COUNT(columnPopup)},
    {3027, nullptr, memberAliasPopup, KV_COUNT(memberAliasPopup)},
    {3033, nullptr, reportServerPopup, KV_COUNT(reportServerPopup)},
    {3015, nullptr, applicationPopup, KV_COUNT(applicationPopup)},
    {3016, nullptr, groupApplicationPopup, KV_COUNT(groupApplicationPopup)},
    {0, "Toolbar128", mainToolbar, KV_COUNT(mainToolbar)},
    {0, "Toolbar3001", explorerToolbar, KV_COUNT(explorerToolbar)},
    {9209, nullptr, securityEditorMenu, KV_COUNT(securityEditorMenu)},
    {0, "Toolbar9209", securityEditorToolbar, KV_COUNT(securityEditorToolbar)},
};

// 152 is the check box text and has an access key; 155 is the question itself and has none.
static const KvResControlText promptControls[] = {
    {152, "&Show this prompt when the administrator starts"},
    {155, "The wizards lead you through the common tasks of securing and naming your data. Open the wizards now?"},
};
// Rows follow the wanted order rather than the numbers, with 160 before 159. "Server set&up
// wizard" marks the u because "&Security wizard" has the S.
static const KvResControlText chooserControls[] = {
    {154, "&Security wizard"}, {156, "&Query resource wizard"}, {157, "&Alias wizard"},
    {158, "Server set&up wizard"}, {160, "&Data administrator wizard"}, {159, "&Keep this window open"},
};
// 3505 is "Library" in this dialog but "Your privileges:" on the property pages below. Control
// numbers have a meaning only inside their own dialog.
static const KvResControlText favoriteChooserControls[] = {{3505, "&Library"}, {3506, "&Table"}};
// The number in the array's name is that of its dialog. The last three rows, 3505, 3515 and 3516,
// come back on most of the property pages that follow, so a rewording has to be made in each
// array.
static const KvResControlText props2210Controls[] = {
    {3526, "Library system name:"},
    {3534, "Description:"},
    {3505, "Your privileges:"},
    {3515, "List read:"},
    {3516, "Objects in the list:"},
};
// The rows of props2210Controls with the table name, 3527, added after the library name.
static const KvResControlText props2214Controls[] = {
    {3526, "Library system name:"},
    {3527, "Table system name:"},
    {3534, "Description:"},
    {3505, "Your privileges:"},
    {3515, "List read:"},
    {3516, "Objects in the list:"},
};
// Goes one step further than props2214Controls: the column name, 3524, and the data type, 3514,
// follow the table name.
static const KvResControlText props2207Controls[] = {
    {3526, "Library system name:"},
    {3527, "Table system name:"},
    {3524, "Column system name:"},
    {3514, "Data type:"},
    {3534, "Description:"},
    {3505, "Your privileges:"},
    {3515, "List read:"},
    {3516, "Objects in the list:"},
};
// For a group the number of users, 3529, comes before the profile type; the page has no system
// name rows.
static const KvResControlText props2208Controls[] = {
    {3529, "Number of users:"},
    {3530, "Profile type:"},
    {3534, "Description:"},
    {3505, "Your privileges:"},
    {3515, "List read:"},
    {3516, "Objects in the list:"},
};
// Shares 3530 with the group page, but shows the user's group, 3548, where that page counts users.
static const KvResControlText props2216Controls[] = {
    {3530, "Profile type:"},
    {3548, "Group:"},
    {3534, "Description:"},
    {3505, "Your privileges:"},
    {3515, "List read:"},
    {3516, "Objects in the list:"},
};
// Just the three closing rows, with no name or description above them.
static const KvResControlText props2206Controls[] = {
    {3505, "Your privileges:"},
    {3515, "List read:"},
    {3516, "Objects in the list:"},
};
// Has no privileges row, 3505, and no description, 3534, so it is not simply the common rows with
// additions.
static const KvResControlText props2220Controls[] = {
    {3519, "Server type:"},
    {3520, "Host domain name:"},
    {3521, "Port:"},
    {3515, "List read:"},
    {3516, "Objects in the list:"},
};
// The kinds start with the same few letters, so their access keys move inward: D for "Scheduled
// and &dynamic", then c, e, o and y, which keeps S for "&Save". Each of the nine keys is used
// once. "Server kind" heads the choices and has no key.
static const KvResControlText reportServerControls[] = {
    {3656, "Server &name:"},
    {3657, "&Host name:"},
    {3658, "&Port:"},
    {3659, "Server kind"},
    {3648, "Scheduled and &dynamic"},
    {3649, "S&cheduled"},
    {3651, "D&edicated"},
    {3650, "P&ooled"},
    {3652, "D&ynamic"},
    {3522, "&Save"},
};
// Used by two dialogs, 2211 for tables and 2215 for columns, so the wording must suit both and a
// change shows in both.
static const KvResControlText propsListControls[] = {
    {3506, "&Names like:"}, {2509, "&List"}, {2535, "&Properties..."}};
// Takes 3529 from the group page and the properties button, 2535, from propsListControls.
static const KvResControlText propsUsersControls[] = {{3529, "Number of users:"}, {2535, "&Properties..."}};
// 1503 and 1504 are used again in messageListControls with quite different texts; the dialog
// number, 1233 or 1231, decides which applies.
static const KvResControlText addPromptControls[] = {
    {1503, "&Always show this prompt when an editor opens on an empty list"},
    {1504, "The list is empty. Add entries now?"},
};
// The second label marks the d of "details", since both labels begin with "Message".
static const KvResControlText messageListControls[] = {{1503, "&Messages:"}, {1504, "Message &details:"}};
// Three button sizes and, last, a setting about aliases that has nothing to do with the sizes.
static const KvResControlText styleControls[] = {
    {1515, "&Small buttons"}, {1516, "&Medium buttons"}, {1517, "&Large buttons"},
    {1518, "&Edit aliases of the selected objects only"}};
// "Read &catalogs" and "Read &profiles" mark their second or later word, because both begin with
// "Read" and "Free &result data" uses the r.
static const KvResControlText performanceControls[] = {
    {1520, "Read &catalogs from the cache"}, {1532, "&Force asynchronous statements"},
    {1521, "Free &result data"}, {1519, "Read &profiles from the cache"},
    {1522, "&Validate the conditions of existing rows"}};
// The maximum, 1625, stands before the minimum, 1624, against the number order. Both words begin
// with M, so the keys are x and n. String 1015 is the message for a minimum larger than the
// maximum.
static const KvResControlText cacheControls[] = {
    {1623, "Cache &folder:"}, {1625, "Ma&ximum size (KB):"}, {1624, "Mi&nimum size (KB):"}};
// Three separate settings, each with its own key: w, a and u.
static const KvResControlText notifyControls[] = {
    {1528, "Show the &wizard prompt at start-up"}, {1529, "Ask before &adding items"},
    {1530, "Tell when an &update ends"}};

// A heading over the list, without an access key.
static const KvResControlText olapAddControls[] = {{5501, "Databases:"}};
// Strings 5004 and 5005 are the messages for the alias table and the connect information typed
// here.
static const KvResControlText olapEditControls[] = {
    {5503, "&Database name:"}, {5504, "&Connect information:"}, {5505, "&Alias table:"}};

// Four texts begin with D, so only "&Dimension" marks it; the others use e, v and f. The limits
// are in the strings: 5009 asks for 0 to 9 decimal places and 5008 for a divisor of 0 or greater.
static const KvResControlText olapFormatControls[] = {
    {5543, "&Dimension:"}, {5542, "&Members:"}, {5507, "&Currency symbol"}, {5506, "&Thousands separator"},
    {5511, "&Percent sign"}, {5544, "D&ecimal places:"}, {5545, "Di&visor:"}, {5512, "De&faults"}};

// The arrows are part of the texts and point the way an entry moves, so they depend on the
// dialog's layout. "Re&fresh" leaves the R to "&Remove".
static const KvResControlText olapUserControls[] = {
    {5537, "&Add >>"}, {5536, "<< &Remove"}, {5531, "&Properties..."}, {5530, "Re&fresh"}};

// Object security: the export dialog.
static const KvResControlText securityExportControls[] = {
    {9548, "&File name:"}, {9547, "&Browse..."}, {9545, "&Append to the file"}, {9544, "&Write headings"}};

// Read, Manage and Exclude are 9504, 9503 and 9502 here but commands 9801, 9802 and 9803 in the
// editor's menu; the numbers even run the opposite way, so they cannot be mapped by a fixed
// offset.
static const KvResControlText securityDetailsControls[] = {{9504, "&Read"},          {9503, "&Manage"},
                                                          {9502, "E&xclude"},       {9505, "&Profile..."},
                                                          {9506, "&Object..."}};
// Heads the two parts of dialog 9201, the levels and the profiles.
static const KvResControlText securityDefaultsControls[] = {{9509, "&Levels"}, {9510, "&Profiles"}};

// Seven property pages share the title "General", so a page is told by its number alone. Dialog
// 3209 has only a number and a title; its other fields keep their defaults, as it has no control
// texts. propsListControls appears twice on purpose, for 2211 and 2215. Dialog numbers may equal
// string numbers: 5000 is "Add OLAP Databases" here and a question about a view among the strings.
static const KvResDialog dialogs[] = {
    {151, "Kestrova Administrator", promptControls, KV_COUNT(promptControls)},
    {153, "Wizards", chooserControls, KV_COUNT(chooserControls)},
    {1231, "Messages", messageListControls, KV_COUNT(messageListControls)},
    {1233, "Add", addPromptControls, KV_COUNT(addPromptControls)},
    {2210, "General", props2210Controls, KV_COUNT(props2210Controls)},
    {2214, "General", props2214Controls, KV_COUNT(props2214Controls)},
    {2207, "General", props2207Controls, KV_COUNT(props2207Controls)},
    {2208, "General", props2208Controls, KV_COUNT(props2208Controls)},
    {2216, "General", props2216Controls, KV_COUNT(props2216Controls)},
    {2206, "General", props2206Controls, KV_COUNT(props2206Controls)},
    {2220, "General", props2220Controls, KV_COUNT(props2220Controls)},
    {2211, "Tables", propsListControls, KV_COUNT(propsListControls)},
    {2209, "Users", propsUsersControls, KV_COUNT(propsUsersControls)},
    {2215, "Columns", propsListControls, KV_COUNT(propsListControls)},
    {1238, "Style", styleControls, KV_COUNT(styleControls)},
    {1239, "Performance", performanceControls, KV_COUNT(performanceControls)},
    {1240, "Cache", cacheControls, KV_COUNT(cacheControls)},
    {1241, "Notify", notifyControls, KV_COUNT(notifyControls)},
    {3209, "Data Source"},
    {5000, "Add OLAP Databases", olapAddControls, KV_COUNT(olapAddControls)},
    {5201, "Edit OLAP Database", olapEditControls, KV_COUNT(olapEditControls)},
    {5202, "Number Formats of", olapFormatControls, KV_COUNT(olapFormatControls)},
    {5003, "User Access", olapUserControls, KV_COUNT(olapUserControls)},
    {3034, "Report Server", reportServerControls, KV_COUNT(reportServerControls)},
    {3202, "Add to Favorites", favoriteChooserControls, KV_COUNT(favoriteChooserControls)},
    {9235, "Export Security", securityExportControls, KV_COUNT(securityExportControls)},
    {9200, "Security Details", securityDetailsControls, KV_COUNT(securityDetailsControls)},
    {9201, "Authority", securityDefaultsControls, KV_COUNT(securityDefaultsControls)},
};

// Needed before the definition: const alone would keep the object private to this source file, and
// a reference from another one would fail to link.
extern const KvResourcePart kvConsoleTexts;
// Only pointers and lengths are stored, so the static arrays above remain the one copy of the
// rows. Each length has to be taken from the array named just before it; pairing it with another
// would make a reader stop early or run past the end.
const KvResourcePart kvConsoleTexts = {
    .strings = strings,
    .stringCount = KV_COUNT(strings),
    .menus = menus,
    .menuCount = KV_COUNT(menus),
    .dialogs = dialogs,
    .dialogCount = KV_COUNT(dialogs),
};
