// Texts of the analysis data services' schedule windows: the manager of an
// analysis server's schedule instances, its filter, and the runs and
// messages of an instance.
#include "KvResourceTable.h"
#include "KvWinTypes.h"

#include <iterator>

static const KvResString scheduleStrings[] = {
    {14, "Succeeded"},
    {15, "Failed"},
    {17, "Running"},
    {23, "Unknown"},
    {24, "Any"},
    {2464, "(All hosts)"},
    {2469, "The file must be on the server of this list. It is on the server "},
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
    {2498, "This text must not hold control characters such as tabs or line breaks."},
};

static const KvResControlText filterTexts[] = {
    {1, "OK"},          {2, "Cancel"},          {57670, "&Help"},       {682, "Execution h&ost:"},
    {683, "&Kind:"},    {684, "&File:"},        {189, "&Browse..."},
};

static const KvResControlText traceTexts[] = {
    {IDOK, "Close"},          {1119, "&Instance:"},  {1116, "&Run started:"}, {1125, "&Ended:"},
    {1126, "E&lapsed time:"}, {1127, "&Status:"},    {1128, "&Note:"},        {1085, "&Messages..."},
    {1023, "Re&fresh"},       {1022, "&Clear runs"}, {57670, "&Help"},
};

static const KvResControlText messagesTexts[] = {
    {IDOK, "Close"},
    {1023, "Re&fresh"},
    {57670, "&Help"},
};

static const KvResDialog scheduleDialogs[] = {
    {281, "Schedule Filter", filterTexts, static_cast<int>(std::size(filterTexts))},
    {285, "Schedule Runs", traceTexts, static_cast<int>(std::size(traceTexts))},
    {286, "Schedule Messages", messagesTexts, static_cast<int>(std::size(messagesTexts))},
};

extern const KvResourcePart kvScheduleTexts;
const KvResourcePart kvScheduleTexts = {
    .strings = scheduleStrings,
    .stringCount = static_cast<int>(std::size(scheduleStrings)),
    .dialogs = scheduleDialogs,
    .dialogCount = static_cast<int>(std::size(scheduleDialogs)),
};
