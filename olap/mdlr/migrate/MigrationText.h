// The texts of a migration run: the connection values handed to the host's
// callback, the walk over the chosen files, the log's default name and its
// comma-separated rows.
#pragma once

#include <mfc/CString.h>

#include <array>
#include <vector>

namespace mdlr {

// The values of the second and third key=value pairs of an ODBC connection
// string, read by its brace rules ("{a;b}" is one value, "}}" a brace).
struct ConnectionValues {
    CString second;
    CString third;
};
ConnectionValues SplitConnectionValues(const char* connection);

// The remote paths of the chosen-files text: each ends at a TAB; a last
// item without its TAB is not taken.
std::vector<CString> MigrationItems(const CString& list);

// The log file's default name from the log window's title ("pvx://SRV:/"
// gives "SRV" and "_dbq" in mode 1, "_rpt" in any other).
CString DefaultLogName(const CString& title, int mode);

// One row of the saved log: five fields separated by commas and ended by
// CR LF; a field holding a comma, quote, CR or LF is quoted, quotes doubled.
using LogRow = std::array<CString, 5>;
CString LogLine(const LogRow& row);

// The status text id of a callback's result; 0 for a value it does not know.
unsigned MigrationStatusText(int status);

} // namespace mdlr
