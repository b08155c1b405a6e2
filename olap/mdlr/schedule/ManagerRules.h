// The schedule manager's rules that need no window: the ten columns' texts
// of an instance record, sorting by a column, the stored column widths, the
// message after Run now, and the server an edited or copied instance is
// moved to.
#pragma once

#include <KvlServerFile.h>
#include <mfc/CString.h>
#include <mfc/Maps.h>

#include <array>

namespace mdlr {

constexpr int kManagerColumns = 10;
using ColumnWidths = std::array<int, kManagerColumns>;

// The status text of a STATUS value; the value itself when it has none.
CString StatusText(const CString& status);
// The text of column 0 to 9 of an instance's row.
CString ColumnText(const KvlRemoteRecord& record, int column);

// The sort key after a click on a column (0 to 9): column + 1, plus 255
// (descending) when the current key is below 255.
int NextSortKey(int current, int column);
// Negative, 0 or positive; a null record or a key outside the columns
// compares equal. The texts are compared ignoring case.
int CompareRecords(const KvlRemoteRecord* first, const KvlRemoteRecord* second, int key);

// Up to ten widths from the stored text ("w,w,..."); false for an empty
// text (the widths are then left as they are).
bool ReadColumnWidths(const CString& stored, ColumnWidths& widths);
CString ColumnWidthsText(const ColumnWidths& widths);

// The message after Run now on rows rows of which successes succeeded.
unsigned RunNowMessage(int rows, int successes);

// Moves the instance to the current server when it names another: its
// output follows when it went to the instance's own server.
void MoveToServer(CMapStringToString& schedule, const CString& current);

} // namespace mdlr
