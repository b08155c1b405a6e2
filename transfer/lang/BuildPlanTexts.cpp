// The texts of the Essbase build plan dialogs: the plan's operations and
// the server connection, and their messages.
#include "KvResourceTable.h"

#include <iterator>

// Takes the count from the array itself, so a new row needs no second edit. std::size does not
// compile for a plain pointer.
#define KV_COUNT(array) static_cast<int>(std::size(array))

// The placeholders must match what the formatting code passes: %lld in 160 and 162 takes a 64-bit
// integer, and 16934 takes two ints. A reworded text has to keep their types and order.
static const KvResString buildPlanStrings[] = {
    {157, "All Data"},
    {158, "Upper-Level Blocks"},
    {159, "Non-Input Blocks"},
    {160, "Essbase Login not accepted: Reason Code: %lld"},
    {161, "Essbase Initialization Failure: Message database not found."},
    {162, "Essbase Initialization Failure: Reason Code: %lld"},
    {163, "*Default"},
    {219, "Type of Data to be Cleared"},
    {220, "SQL Rules for Dimension Build"},
    {221, "Rules File for Dimension Build"},
    {222, "Data File for Dimension Build"},
    {223, "SQL Rules for Data Load"},
    {224, "Rules File for Data Load"},
    {225, "Data File for Data Load"},
    {226, "Calc Script"},
    {356, "*None"},
    {16933, "Changing your Essbase Server will cause you to lose all of your defined operations."},
    {16934, "The Essbase client is version %d.%d; Essbase build plans need version 5 or later."},
};

// The & marks the shortcut letter that follows it, V in "Ser&ver...". No letter is marked twice in
// this table, so a new caption needs one that is still free.
static const KvResControlText planTexts[] = {
    {1036, "Ser&ver..."}, {1059, "E&xclude use of Application during build"}, {1470, "A&pplication:"},
    {1471, "Data&base:"}, {1472, "Operation"}, {1062, "SQL &Load"}, {1063, "F&ile Load"}, {1065, "&Calc Script"},
    {1088, "&SQL Dimension Build"}, {1089, "&File Dimension Build"}, {1091, "Clear &Data"},
    {1058, "Continue with Operation on &Error"}, {1104, "Calc Script"}, {1105, "Data File for Data Load"},
    {1024, "&Modify"}, {1027, "&Add"}, {1473, "Application(Database) &Operations:"}};
static const KvResControlText connectionTexts[] = {
    {1460, "Essbase &server:"}, {1461, "&User ID:"}, {1462, "&Password:"}, {1465, "SQL operations"},
    {1463, "SQL user &ID:"}, {1464, "SQL pass&word:"}};

// The table and its count must name the same array, or rows would be left out or read past the
// end.
static const KvResDialog buildPlanDialogs[] = {
    {118, "Essbase Database Build Plan", planTexts, KV_COUNT(planTexts)},
    {120, "Essbase Server Connection", connectionTexts, KV_COUNT(connectionTexts)},
};

// A const object at namespace scope is private to its source file by default; declaring it extern
// first lets other source files refer to it.
extern const KvResourcePart kvBuildPlanTexts;
// Designated initializers must follow the member order of KvResourcePart; a member not named here
// gets its default value.
const KvResourcePart kvBuildPlanTexts = {
    .strings = buildPlanStrings,
    .stringCount = KV_COUNT(buildPlanStrings),
    .dialogs = buildPlanDialogs,
    .dialogCount = KV_COUNT(buildPlanDialogs),
};
