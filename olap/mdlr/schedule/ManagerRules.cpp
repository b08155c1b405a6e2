/*
 * Turns an instance record into the texts of a manager row and puts such rows in order, keeping no
 * state between calls. ColumnText gives the shown text, with StatusText translating the status
 * column, and CompareRecords sorts by a key from NextSortKey that carries both column and
 * direction. The remaining functions convert column widths to and from their stored text, choose
 * the message after a run and rewrite the server in a schedule map.
 */
#include "ManagerRules.h"

#include "MdlrTexts.h"
#include "ScheduleServer.h"

#include <PVAPIKeys.h>

#include <cstdlib>

namespace mdlr {

namespace {

const unsigned kTextScheduled = 2432, kTextUnscheduled = 2433, kTextYes = 2436, kTextNo = 2437;

// The texts a column sorts by: raw values for the enabled and scheduled
// columns, the shown texts elsewhere.
CString SortText(const KvlRemoteRecord& record, int column)
{
    switch (column) {
    case 4:
        return RecordValue(record, PVAPIKeys::ENABLED);
    case 5:
        return RecordValue(record, PVAPIKeys::SCHED_ID);
    default:
        return ColumnText(record, column);
    }
}

} // namespace

CString StatusText(const CString& status)
{
    static const std::pair<const char*, unsigned> kTexts[] = {
        {PVAPIKeyValues::LAST_RUN_SUCCESSFUL, 14}, {PVAPIKeyValues::LAST_RUN_FAILED, 15},
        {PVAPIKeyValues::CURRENTLY_RUNNING, 17},   {PVAPIKeyValues::ANY_STATUS, 24},
        {PVAPIKeyValues::STATUS_UNKNOWN, 23}};
    for (const auto& [value, text] : kTexts)
        if (status == value)
            return Text(text);
    return status;
}

CString ColumnText(const KvlRemoteRecord& record, int column)
{
    switch (column) {
    case 0:
        return RecordValue(record, PVAPIKeys::INST_NAME);
    case 1:
        return record.Name;
    case 2:
        return RecordValue(record, PVAPIKeys::REFOBJ_NAME);
    case 3:
        return RecordValue(record, PVAPIKeys::HOST_NAME);
    case 4:
        // Any value other than YES_ shows as the no text.
        return Text(RecordValue(record, PVAPIKeys::ENABLED) == PVAPIKeyValues::YES_ ? kTextYes : kTextNo);
    case 5:
        return Text(RecordValue(record, PVAPIKeys::SCHED_ID).IsEmpty() ? kTextUnscheduled : kTextScheduled);
    case 6:
        return RecordValue(record, PVAPIKeys::LAST_SUCCESS);
    case 7:
        return RecordValue(record, PVAPIKeys::LAST_ATTEMPT);
    case 8:
        return StatusText(RecordValue(record, PVAPIKeys::STATUS));
    case 9:
        return RecordValue(record, PVAPIKeys::OUTPUT_FILE);
    default:
        return CString();
    }
}

int NextSortKey(int current, int column)
{
    // The direction flips on each click, whichever column is hit: from key 0 a click on column 2
    // gives 3 + 255 = 258, descending, and a click on column 4 after that gives 5, ascending.
    return column + 1 + (current < 255 ? 255 : 0);
}

int CompareRecords(const KvlRemoteRecord* first, const KvlRemoteRecord* second, int key)
{
    if (first == nullptr || second == nullptr)
        return 0;
    const bool descending = key >= 255;
    // Key 258 gives column 2 descending and key 3 the same column ascending; keys 0 and 255 both
    // give column -1, which orders nothing.
    const int column = (descending ? key - 255 : key) - 1;
    if (column < 0 || column >= kManagerColumns)
        return 0;
    const int order = SortText(*first, column).CompareNoCase(SortText(*second, column));
    return descending ? -order : order;
}

bool ReadColumnWidths(const CString& stored, ColumnWidths& widths)
{
    if (stored.IsEmpty())
        return false;
    int start = 0;
    // For "80,120" the first pass reads 80 and moves start to 3, the second finds no comma and
    // reads 120 up to the end, and start becomes 7, past the length of 6, which ends the loop. The
    // other eight widths keep their values.
    for (int column = 0; column < kManagerColumns && start <= stored.GetLength(); ++column) {
        int comma = stored.Find(',', start);
        if (comma < 0)
            comma = stored.GetLength();
        widths[size_t(column)] = std::atoi(stored.Mid(start, comma - start));
        start = comma + 1;
    }
    return true;
}

CString ColumnWidthsText(const ColumnWidths& widths)
{
    CString text;
    for (size_t i = 0; i < widths.size(); ++i) {
        CString width;
        width.Format("%s%d", i > 0 ? "," : "", widths[i]);
        text += width;
    }
    return text;
}

unsigned RunNowMessage(int rows, int successes)
{
    if (rows <= 1)
        return successes == rows ? 2493 : 2494;
    // Of three rows, 3 successes give 2495, none gives 2496, and 1 or 2 give 2497.
    return successes == rows ? 2495 : successes == 0 ? 2496 : 2497;
}

void MoveToServer(CMapStringToString& schedule, const CString& current)
{
    CString server, destination;
    schedule.Lookup(PVAPIKeys::PVX_SERVER, server);
    if (server.CompareNoCase(current) == 0)
        return;
    // The destination is compared with the old server: moving from A to B turns destination A into
    // B, while destination C stays.
    if (schedule.Lookup(PVAPIKeys::PVX_SERVER_DST, destination) && destination.CompareNoCase(server) == 0)
        schedule.SetAt(PVAPIKeys::PVX_SERVER_DST, current);
    schedule.SetAt(PVAPIKeys::PVX_SERVER, current);
}

} // namespace mdlr
