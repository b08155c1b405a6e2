// Texts of the analysis data services' schedule windows (the manager's
// columns and messages, the schedule page, the filter, an instance's runs and
// messages) and of the migration log.
#include "KvResourceTable.h"
#include "KvWinTypes.h"

#include <iterator>

// Several texts occur under more than one id and have to be changed one by one: "Scheduled" is
// both 2429 and 2432, and "Running" is both 17 and 2485. 2466 and 2469 end in a space and have no
// %1, so a name can only be added at their end, as in "Copy of " followed by a name. In 2452, %1
// is the server the instance belongs to and %2 the one to save on; swapping them reverses the
// question. 2448 is an MFC file filter: three pairs of label and pattern parted by bars and closed
// by a double bar.
static const KvResString scheduleStrings[] = {
    {14, "Succeeded"},
    {15, "Failed"},
    {17, "Running"},
    {23, "Unknown"},
    {24, "Any"},
    {25, "Save and &copy"},
    {2010, "Output File"},
    {2424, "Variable"},
    {2425, "Values"},
    {2426, "Instance"},
    {2427, "File"},
    {2428, "Execution host"},
    {2429, "Scheduled"},
    {2430, "Last success"},
    {2431, "Last attempt"},
    {2432, "Scheduled"},
    {2433, "Not scheduled"},
    {2434, "Identifier"},
    {2435, "Enabled"},
    {2436, "Yes"},
    {2437, "No"},
    {2438, "Status"},
    {2439, "Output file"},
    {2448, "All Files (*.*)|*.*|Query Files (*.dbq)|*.dbq|Report Files (*.rpt)|*.rpt||"},
    {2452, "The schedule instance belongs to the server %1. Save it on the server %2 instead?"},
    {2454, "The file %1 could not be read from its server."},
    {2456, "Choose at least one day of the week."},
    {2458, "Another schedule instance writes the same output file. Use it all the same?"},
    {2459, "The destination server is not in the list of analysis servers."},
    {2460, "The definition has prompt variables, or its data source connection was changed while it was read. "
           "Go on with it all the same?"},
    {2461, "The definition is set to run in batch. Schedule it all the same?"},
    {2463, "(Any host)"},
    {2464, "(All hosts)"},
    {2465, "There are no schedule instances to show."},
    {2466, "Copy of "},
    {2467, "Delete the selected schedule instances?"},
    {2468, "Delete Schedule Instances"},
    {2469, "The file must be on the server of this list. It is on the server "},
    {2470, "The stored values of the variable %1 no longer fit it; it keeps the values of the definition."},
    {2471, "The query definition in the file could not be read."},
    {2472, "Files of this kind cannot be scheduled."},
    {2476, "Enter a user and a password."},
    {2477, "Choose an execution host."},
    {2478, "Enter an output file."},
    {2479, "Analysis server %1"},
    {2480, "Data source %1"},
    {2483, "There are no messages for this schedule instance."},
    {2484, "This schedule instance has not run yet."},
    {2485, "Running"},
    {2486, "Completed successfully"},
    {2487, "Failed"},
    {2488, "Not run"},
    {2489, "Unknown"},
    {2490, "(Any kind)"},
    {2491, "Query files"},
    {2492, "Report files"},
    {2493, "The schedule instance was started."},
    {2494, "The schedule instance could not be started."},
    {2495, "All schedule instances were started."},
    {2496, "None of the schedule instances could be started."},
    {2497, "These schedule instances could not be started:"},
    {2498, "This text must not hold control characters such as tabs or line breaks."},
    {5151, "'%1' is not a date of the form yyyy-mm-dd."},
    {5152, "'%1' is not a time of the form hh.mm.ss before 24.00.00."},
    {5153, "Schedule Instance"},
    {5162, "Date"},
    {5163, "Time"},
    {5164, "File"},
    {5165, "Status"},
    {5166, "Message"},
    {5167, "Migration started"},
    {5168, "Migration stopped."},
    {5169, "Migration complete."},
    {5170, "Stop the migration after the current file?"},
    {5171, "The log has not been saved. Save it before closing?"},
    {5172, "Not migrated"},
    {5173, "The log could not be saved in %1."},
    {18540, "Migrated"},
    {18541, "Migrated with warnings"},
};

// The weekday ids are not evenly spaced (Monday 1001, Tuesday 1004, Wednesday 1007, Thursday
// 1008), so the id of a day cannot be worked out from Monday's. Control ids have a meaning only
// within their dialog: 1001 is Monday here but the Copy button in managerTexts, and 1012 is Friday
// here but "Details only" in resultTexts. The thirteen mnemonic letters all differ, which is why
// some sit inside a word, such as the x of "Date text".
static const KvResControlText scheduleTexts[] = {
    {1154, "&Instance name:"}, {1153, "File:"},          {1168, "&Enabled"},       {1167, "Disable on e&rror"},
    {1091, "Run"},             {1082, "Not &scheduled"}, {685, "Run i&mmediately"}, {1079, "&Once"},
    {1080, "&Weekly"},         {1081, "Mon&thly"},       {1108, "&Date:"},         {1109, "Date te&xt:"},
    {1135, "Time of da&y:"},   {1136, "Time &value:"},   {1092, "Days"},           {1001, "Monday"},
    {1004, "Tuesday"},         {1007, "Wednesday"},      {1008, "Thursday"},       {1012, "Friday"},
    {1014, "Saturday"},        {1016, "Sunday"},         {1093, "Day of the month"}, {1053, "First day"},
    {1054, "Last day"},        {1055, "Day number"},     {1037, "Day n&umber:"},
};

// The ids 1 and 2 are IDOK and IDCANCEL written as numbers. 682 labels the execution host here but
// the user in resultTexts, so a label must not be looked up by control id alone.
static const KvResControlText filterTexts[] = {
    {1, "OK"},          {2, "Cancel"},          {57670, "&Help"},       {682, "Execution h&ost:"},
    {683, "&Kind:"},    {684, "&File:"},        {189, "&Browse..."},
};

// The button with the standard id IDOK reads "Close", so code that handles it sees the OK command.
// Refresh uses F and "Elapsed time" uses L because R and E are already taken by "Run started" and
// "Ended".
static const KvResControlText traceTexts[] = {
    {IDOK, "Close"},          {1119, "&Instance:"},  {1116, "&Run started:"}, {1125, "&Ended:"},
    {1126, "E&lapsed time:"}, {1127, "&Status:"},    {1128, "&Note:"},        {1085, "&Messages..."},
    {1023, "Re&fresh"},       {1022, "&Clear runs"}, {57670, "&Help"},
};

static const KvResControlText managerTexts[] = {
    {IDOK, "Close"},      {57670, "&Help"},    {673, "&Server:"},  {518, "F&ilter..."},
    {517, "&New..."},     {259, "&Edit..."},   {1001, "&Copy..."}, {110, "&Delete"},
    {133, "&Run now"},    {689, "Re&fresh"},   {1002, "&Messages..."},
};

// Two users and two passwords are asked for, one pair for the host and one for the data source. U
// and P go to the first pair, so the second uses S and A.
static const KvResControlText serverPageTexts[] = {
    {674, "Execution &host:"}, {675, "&User:"}, {676, "&Password:"}, {677, "Data source u&ser:"},
    {678, "Data source p&assword:"},
};

// 189 shows only "..." here but "Browse..." in filterTexts. The password label uses W because P
// belongs to the print option.
static const KvResControlText resultTexts[] = {
    {489, "&Output file:"},  {189, "..."},          {488, "&Format:"},         {1010, "Save &headings"},
    {1011, "Apply edit &masks"}, {1012, "&Details only"}, {1003, "Include summary te&xt"},
    {455, "&Print on the default printer"}, {682, "&User:"}, {681, "Pass&word:"},
};

static const KvResControlText variablesTexts[] = {
    {669, "&Set values..."},
};

static const KvResControlText migrationLogTexts[] = {
    {IDOK, "Close"},
    {806, "S&top"},
    {732, "&Save log..."},
};

static const KvResControlText messagesTexts[] = {
    {IDOK, "Close"},
    {1023, "Re&fresh"},
    {57670, "&Help"},
};

// The result-options page's "..." menu: where the output file is chosen.
static const KvResMenuItem outputFileMenu[] = {
    {0, 0, "Output file"}, {1, 33097, "On the &PC..."}, {1, 33098, "On an &analysis server..."}};

// The number of items is three, since the "Output file" heading, which has the command id 0, is a
// row of its own beside the two commands 33097 and 33098.
static const KvResMenu scheduleMenus[] = {
    {276, nullptr, outputFileMenu, static_cast<int>(std::size(outputFileMenu))},
};

// The row ties a dialog id to its caption and control texts, so a new dialog needs both a table
// above and a row here. Captions are kept apart from the control texts: "Schedule Runs" stands
// only in row 285, not in traceTexts. Sizes come from the arrays, for example 27 entries for
// dialog 277 and one for dialog 279.
static const KvResDialog scheduleDialogs[] = {
    {277, "Schedule", scheduleTexts, static_cast<int>(std::size(scheduleTexts))},
    {278, "Execution Server", serverPageTexts, static_cast<int>(std::size(serverPageTexts))},
    {279, "Prompt Variables", variablesTexts, static_cast<int>(std::size(variablesTexts))},
    {1566, "Result Options", resultTexts, static_cast<int>(std::size(resultTexts))},
    {280, "Schedule Manager", managerTexts, static_cast<int>(std::size(managerTexts))},
    {281, "Schedule Filter", filterTexts, static_cast<int>(std::size(filterTexts))},
    {285, "Schedule Runs", traceTexts, static_cast<int>(std::size(traceTexts))},
    {286, "Schedule Messages", messagesTexts, static_cast<int>(std::size(messagesTexts))},
    {305, "Migration Log", migrationLogTexts, static_cast<int>(std::size(migrationLogTexts))},
};

// Gives the const object below external linkage, which it would not have by default, so that other
// source files can refer to it.
extern const KvResourcePart kvScheduleTexts;
// Of the parts in these text files, this is the one that sets menus; it names no bitmaps, so those
// members keep their default values. The initializers have to stay in the members' declared order,
// with menus between strings and dialogs. Each count must be taken from the array named just
// before it.
const KvResourcePart kvScheduleTexts = {
    .strings = scheduleStrings,
    .stringCount = static_cast<int>(std::size(scheduleStrings)),
    .menus = scheduleMenus,
    .menuCount = static_cast<int>(std::size(scheduleMenus)),
    .dialogs = scheduleDialogs,
    .dialogCount = static_cast<int>(std::size(scheduleDialogs)),
};
