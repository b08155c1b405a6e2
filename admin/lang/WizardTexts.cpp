// The texts of the wizard framework (the data-source pages, the selection
// pages and the selection dialogs) and of the server settings.
#include "KvResourceTable.h"

#include <iterator>

// Supplies the shared wizard pages, the selection dialogs and the server settings with their
// texts. The captions of a page form a small list, a dialog row joins that list to an id and a
// title, and the exported KvResourcePart points to the dialog and string tables. Some pages with
// the same buttons share one list, so an edit there changes several dialogs at once. Everything is
// constant data, set up before use and never changed, and the array lengths are taken at compile
// time.
#define KV_COUNT(array) static_cast<int>(std::size(array))

// The report texts from 3036 on are pieces of sentences, and their leading and trailing spaces are
// part of them. Joined around a name they read, for example, "Library security: library X was
// deleted (the library no longer exists)." Trimming a piece would run the words together. Of the
// clean-up questions, 3020 promises that nothing is deleted and 3022 announces deletion, so the
// two must not be swapped. The upper limit in 15904, 1000000000, still fits a signed 32-bit
// integer, whose maximum is 2147483647. The rows are not sorted by id.
static const KvResString strings[] = {
    {15042, "The changes made in this wizard are not saved yet. Cancel the wizard and lose them?"},
    {2001, "&Add"},
    {2002, "Select Columns"},
    {2003, "Select Libraries"},
    {2005, "Select Tables"},
    {2007, "No job description matches %1."},
    {2008, "Select the Library of the Job Description"},
    {2006, "S&earch:"},
    // The selection dialogs' empty results; the ids below 15003 are the SQL
    // variables' texts, which this module holds too.
    {15070, "No column matches %1."},
    {15071, "No library matches %1."},
    {15072, "No table matches %1."},
    {3029, "The server refused the change"},
    {3018, "Server Options"},
    {3087, "The server lists no tables of library %1. Use it as your collection anyway?"},
    {15011, "&Save"},
    {3085, "You are not a server administrator: the changes cannot be saved and are dropped."},
    {3024, "Have the server drop the caches of its product library %1?"},
    {3025, "The server dropped its caches."},
    {15073, "The server's product library %1 is not a system name: nothing was sent."},
    // The server catalog clean-up and its report.
    {3020, "Check the server catalog of data source %1 for entries naming objects that no longer exist? The product's library is %2; nothing is deleted."},
    {3021, "The server catalog was checked. View the report to see the entries found."},
    {3022, "Check the server catalog of data source %1 and delete the entries naming objects that no longer exist? The product's library is %2."},
    {3023, "The server catalog was checked and its orphaned entries deleted. View the report to see them."},
    {3035, "The server catalog holds no entries naming missing objects."},
    {3036, "Library security: "}, {3037, "File security: "}, {3038, "Column security: "},
    {3039, "Row security: "}, {3040, "Library alias: "}, {3041, "File alias: "}, {3042, "Column alias: "},
    {3043, "Library attributes: "}, {3044, "File attributes: "}, {3045, "Column attributes: "},
    {3046, "Application settings: "}, {3082, "SQL views: "},
    {3047, "library "}, {3048, "file "}, {3049, "column "}, {3050, "language "}, {3051, "user profile "},
    {3052, "level ID "}, {3083, "view "},
    {3053, " was deleted"}, {3054, " was not deleted"}, {3055, " was removed from the settings"},
    {3056, " was kept in the settings"}, {3057, " does not match the product's level"},
    {3058, " (the library no longer exists)"}, {3059, " (the file no longer exists)"},
    {3060, " (the column no longer exists)"}, {3061, " (the user profile no longer exists)"},
    {3062, " (the language is not installed)"}, {3063, "."}, {3084, " (the view no longer exists)"},
    {3064, "Server Catalog Report"},
    {3065, "Server catalog of database %1, product library %2"},
    {3066, "Page %1"},
    {3067, "Catalog entries"},
    {3805, "The report could not be printed."},
    // The SQL statement audit.
    {3829, "&Start"}, {16002, "&Stop"},
    {3831, "SQL statements are being audited."}, {3832, "SQL statements are not audited."},
    {15900, "Auditing result data makes the audit grow fast. Audit the result data anyway?"},
    {15904, "Type a whole number from 1 to 1000000000."},
    {15905, "KVA0105"},
    {15906, "The server does not audit result data. Start the audit without it?"},
    // The server setup wizard.
    {3010, "Server Setup Wizard"},
    {3011, "Default Security"},
    {3012, "Server Setup Wizard - Library Access"},
    {3013, "Server Setup Wizard - Clearing Batch Results"},
    {3014, "Server Setup Wizard - Summary"},
    {3015, "Choose the data source whose server you want to set up. Only an administrator of the server's product may go on."},
    {3016, "Server Setup Wizard - Server and Default Security"},
    {3017, "All-Object Users"},
    {3072, "New libraries get public authority *EXCLUDE"},
    {3073, "New libraries get public authority *ALL"},
    {3074, "New files get public authority *EXCLUDE"},
    {3075, "New files get public authority *ALL"},
    {3076, "Users of all-object authority are held to the product's security"},
    {3077, "Users of all-object authority bypass the product's security"},
    {3078, "Users may reach all libraries"},
    {3079, "Users may reach only their library list"},
    {3080, "Anyone may clear batch results"},
    {3081, "Only the owner may clear batch results"},
    {3827, "Group members may clear their group's batch results"},
    {3828, "Group members may not clear their group's batch results"},
    // The data-administrator wizard.
    {3030, "Data Administrator Wizard"},
    {3095, "Choose the data source whose data administrators you want to manage. Only a server administrator may go on."},
    {3086, "The data administrators could not be read from the server."},
    {3028, "Data Administrators"},
    {3027, "The data administrators were changed but not saved. Cancel the wizard and lose the changes?"},
};

// Shared by the Libraries, Tables and Columns pages (3218, 3220 and 3222), so the captions have to
// stay neutral about the kind of object.
static const KvResControlText pickControls[] = {
    {15529, "&Add >>"}, {15518, "<< &Remove"}, {15521, "&Properties..."}, {15522, "Re&fresh"}};
// Differs from the list above in one id: Add is 15519 here and 15529 there. With the other list,
// the Add button of the profiles page would not get its caption.
static const KvResControlText addProfilesControls[] = {
    {15519, "&Add >>"}, {15518, "<< &Remove"}, {15521, "&Properties..."}, {15522, "Re&fresh"}};
// Used by both the Library page (3219) and the choice of profiles (3208).
static const KvResControlText choiceControls[] = {{15521, "&Properties..."}, {15522, "Re&fresh"}};
// Same captions as the list above under other ids, 15540 and 15536, which is why the Table page
// needs a list of its own.
static const KvResControlText tableChoiceControls[] = {{15540, "&Properties..."}, {15536, "Re&fresh"}};

// In the four selection dialogs 3506 labels the name being looked for: a library here, then a
// table, a column and a job description. The label changes while the id stays.
static const KvResControlText selectLibraryControls[] = {
    {3505, "Data source:"}, {3506, "&Name:"}, {2509, "&List"}};
// Library takes the access key L in this dialog, so the List button moves to I.
static const KvResControlText selectTableControls[] = {{3505, "Data source:"}, {3507, "&Library:"},
                                                       {2510, "&Browse..."}, {3506, "&Table:"}, {2509, "L&ist"}};
// The table is only a step on the way to the column here, so its label has id 3504 and 3506 goes
// to the column. The second browse button uses R because B is taken by the first.
static const KvResControlText selectColumnControls[] = {
    {3505, "Data source:"}, {3507, "&Library:"}, {2510, "&Browse..."}, {3504, "&Table:"},
    {2511, "B&rowse..."},   {3506, "&Column:"},  {2509, "L&ist"}};
static const KvResControlText selectJobDescriptionControls[] = {
    {3505, "Data source:"}, {3507, "&Library:"}, {2510, "&Browse..."}, {3506, "&Job description:"}, {2509, "L&ist"}};

// None of these labels has an access key. The summary page repeats the same eight ids and
// captions, so a change here belongs in serverFinishControls as well.
static const KvResControlText serverGeneralControls[] = {
    {4513, "Data source:"}, {4548, "DBMS version:"},  {4544, "Product library:"}, {4546, "Serial number:"},
    {4545, "Database:"},    {4547, "Host version:"},  {4549, "Language:"},        {4550, "User:"}};
// Two groups offer the same pair of authorities, so the captions differ only in their access keys:
// P and E for libraries, L and X for files. The asterisk is part of the value's name.
static const KvResControlText serverSecurityControls[] = {
    {4526, "New libraries"}, {3526, "&Public authority *ALL"},  {3563, "Public authority *&EXCLUDE"},
    {4527, "New files"},     {3527, "Public authority *A&LL"}, {3565, "Public authority *E&XCLUDE"}};
// Id 3506 is the second choice here and on the library access and batch pages, though it labels a
// name field in the selection dialogs.
static const KvResControlText serverAllObjectControls[] = {
    {4556, "Users of all-object authority"},
    {3556, "B&ypass the product's security"},
    {3506, "&Are held to the product's security"}};
static const KvResControlText serverLibraryAccessControls[] = {
    {4528, "Libraries users may reach"}, {3528, "&All libraries"}, {3506, "Only their &library list"}};
// Two separate questions share this page: who may clear results, and whether group members may.
// Their four choices use the keys A, O, M and C, so none clashes across the groups.
static const KvResControlText serverClearBatchControls[] = {
    {4529, "Clearing batch results"}, {3529, "&Anyone may clear them"}, {3506, "Only their &owner"},
    {4602, "Group members"},          {3602, "&May not clear"},          {3575, "May &clear their group's"}};
// Id 3563 turns the caches on here but means *EXCLUDE on the default security page, so its caption
// is tied to the dialog.
static const KvResControlText serverCacheControls[] = {
    {4543, "Cache usage"}, {3543, "&Do not use the caches"}, {3563, "&Use the caches"},
    {3542, "&Invalidate Caches"}};

static const KvResControlText userCollectionControls[] = {{3506, "&Library:"}, {3507, "&Browse..."}};
// The first two entries match the two questions in the string table: checking alone goes with
// 3020, checking and deleting with 3022.
static const KvResControlText cleanupControls[] = {
    {3539, "&Check the catalog"}, {3540, "Check and delete &orphans"}, {3541, "&View the report..."}};
static const KvResControlText cleanupReportControls[] = {{3558, "&Print..."}};
static const KvResControlText auditControls[] = {
    {4596, "Status:"}, {4599, "Started:"}, {4605, "Ends:"}, {4598, "Running for:"}, {4597, "Audit data:"},
    {3589, "End time"}, {3581, "&No end time"}, {3584, "Run for m&inutes"}, {3582, "Run for &hours"},
    {3583, "Run for da&ys"}, {3590, "Size"}, {3585, "No size &limit"}, {3586, "Limit in &KB"},
    {3624, "Result data"}, {3622, "Do not audit &result data"}, {3623, "Audit result d&ata"},
    {3580, "R&efresh"}};

// Apart from the heading 4568, these rows are those of the General page in the same order.
static const KvResControlText serverFinishControls[] = {
    {4568, "These settings change when you press Finish:"},
    {4513, "Data source:"}, {4548, "DBMS version:"},  {4544, "Product library:"}, {4546, "Serial number:"},
    {4545, "Database:"},    {4547, "Host version:"},  {4549, "Language:"},        {4550, "User:"}};

// There are two properties buttons, 15521 and 3524; the second takes O as its access key because P
// belongs to the first.
static const KvResControlText dataAdminControls[] = {
    {4517, "Add the profiles that may administer the server product's data; remove those that no longer may."},
    {15519, "&Add >>"}, {15518, "<< &Remove"}, {15521, "&Properties..."}, {15522, "Re&fresh"},
    {3524, "Pr&operties..."}};

// The id, not the title, tells dialogs apart: 3224 and 3208 are both called Profiles but have
// different controls. Ids 3020 and 3021 are also string ids, so the two kinds must be looked up
// separately. Dialog 2204 gives only a title, which leaves its control list and count at their
// defaults.
static const KvResDialog dialogs[] = {
    {3217, "Data Administrators", dataAdminControls, KV_COUNT(dataAdminControls)},
    {3203, "User Collection", userCollectionControls, KV_COUNT(userCollectionControls)},
    {3214, "General", serverGeneralControls, KV_COUNT(serverGeneralControls)},
    {3210, "Default Security", serverSecurityControls, KV_COUNT(serverSecurityControls)},
    {3223, "All-Object Users", serverAllObjectControls, KV_COUNT(serverAllObjectControls)},
    {3211, "Library Access", serverLibraryAccessControls, KV_COUNT(serverLibraryAccessControls)},
    {3212, "Clear Batch", serverClearBatchControls, KV_COUNT(serverClearBatchControls)},
    {3216, "Cache", serverCacheControls, KV_COUNT(serverCacheControls)},
    {2201, "Select a Column", selectColumnControls, KV_COUNT(selectColumnControls)},
    {2202, "Select a Library", selectLibraryControls, KV_COUNT(selectLibraryControls)},
    {2203, "Select a Table", selectTableControls, KV_COUNT(selectTableControls)},
    {2205, "Select a Job Description", selectJobDescriptionControls, KV_COUNT(selectJobDescriptionControls)},
    {2204, "Data Source"},
    {3218, "Libraries", pickControls, KV_COUNT(pickControls)},
    {3219, "Library", choiceControls, KV_COUNT(choiceControls)},
    {3220, "Tables", pickControls, KV_COUNT(pickControls)},
    {3221, "Table", tableChoiceControls, KV_COUNT(tableChoiceControls)},
    {3222, "Columns", pickControls, KV_COUNT(pickControls)},
    {3224, "Profiles", addProfilesControls, KV_COUNT(addProfilesControls)},
    {3208, "Profiles", choiceControls, KV_COUNT(choiceControls)},
    {3215, "Server Catalog Clean-up", cleanupControls, KV_COUNT(cleanupControls)},
    {3020, "Server Catalog Report", cleanupReportControls, KV_COUNT(cleanupReportControls)},
    {3021, "SQL Statement Audit", auditControls, KV_COUNT(auditControls)},
    {3213, "Summary", serverFinishControls, KV_COUNT(serverFinishControls)},
};

// Declared extern first because a const object at namespace scope otherwise has internal linkage,
// and a reference from another file would fail to link.
extern const KvResourcePart kvWizardTexts;
// The initialisers name their members and must keep the order in which the struct declares them.
// Members left out, such as the menus, take their defaults.
const KvResourcePart kvWizardTexts = {
    .strings = strings,
    .stringCount = KV_COUNT(strings),
    .dialogs = dialogs,
    .dialogCount = KV_COUNT(dialogs),
};
