// The texts of the run history: the statistics and messages dialogs, the
// topics and the status words.
#include "KvResourceTable.h"

#include <iterator>

#define KV_COUNT(array) static_cast<int>(std::size(array))

static const KvResString historyStrings[] = {
    {205, "There are no messages available for these topics"},
    {227, "Definitions"},
    {228, "Operations"},
    {16972, "Pending"},
    {16973, "Success"},
    {16974, "Executing"},
    {16975, "Success with Info"},
    {16976, "Error"},
    {16977, "No recorded status"},
};

static const KvResControlText statisticsTexts[] = {
    {1119, "Distribution &Name:"}, {1338, "Start &Time:"}, {1339, "End Time:"}, {1340, "Status:"},
    {1341, "Elapsed Time:"}, {1342, "Rows Fetched:"}, {1343, "Rows Inserted:"}, {1344, "Activity Note:"},
    {1165, "&Sets"}, {1166, "&Definitions"}, {1021, "&Operations"}, {1085, "&Messages..."}, {1023, "&Refresh"},
    {1022, "Clear H&istory"}, {2, "&Close"}, {57670, "&Help"}};
static const KvResControlText messagesTexts[] = {
    {1335, "Message Summaries:"}, {1336, "Message Topics"}, {1188, "&Sets"}, {1192, "&Definitions"},
    {1193, "&Operations"}, {1337, "Message Detail:"}, {2, "Close"}, {1023, "&Refresh"}, {57670, "&Help"}};

// A control id has meaning only within its dialog: "&Sets" is 1165 in one and 1188 in the other.
// The array and KV_COUNT must name the same table, since messagesTexts has 9 rows and the count of
// statisticsTexts, 16, would read past its end.
static const KvResDialog historyDialogs[] = {
    {122, "Messages Display", messagesTexts, KV_COUNT(messagesTexts)},
    {123, "Execution Statistics", statisticsTexts, KV_COUNT(statisticsTexts)},
};

extern const KvResourcePart kvHistoryTexts;
const KvResourcePart kvHistoryTexts = {
    .strings = historyStrings,
    .stringCount = KV_COUNT(historyStrings),
    .dialogs = historyDialogs,
    .dialogCount = KV_COUNT(historyDialogs),
};
