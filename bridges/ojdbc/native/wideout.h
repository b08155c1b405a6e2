// What the bridge's wide entry points share beyond the suite's wide text:
// a cut to the caller's wide buffer reported on the handle, and the narrow
// pieces they call with their text converted once at the edge.
#pragma once

#include "bridge.h"
#include "connstr.h"

#include <kvwide/WideText.h>

namespace kvojdbc {

// A narrow result with the wide buffer's cut added: 01004 on t, naming the
// text's whole length and the buffer's room in characters.
SQLRETURN withWideCut(SQLRETURN rc, bool cut, Target t, const char* function, SQLINTEGER total, SQLINTEGER room);

// A narrow answer of up to kNarrowRoom bytes, handed out into a wide buffer
// of `units` characters; total gets the answer's characters.
struct WideAnswer {
    std::string narrow = std::string(static_cast<std::size_t>(kNarrowRoom) + 1, '\0');
    SQLCHAR* buffer() { return reinterpret_cast<SQLCHAR*>(narrow.data()); }
    // Copies the answer out; true when it was cut.
    bool copy(SQLWCHAR* out, SQLINTEGER units, SQLINTEGER* total) const;
};

// The information types whose answers are text.
bool textInfo(int info);

// Connects by a connection string; complete gets the completed string.
SQLRETURN driverConnect(Call& c, SQLHDBC dbc, const std::string& input, SQLUSMALLINT completion, std::string& complete,
                        ConnValues& v);
// True when a completed string of `length` characters fits the application's
// buffer; otherwise nothing stays connected and a record says why.
bool connectStringFits(Call& c, SQLHDBC dbc, const ConnValues& v, SQLLEN length, SQLSMALLINT outMax);

} // namespace kvojdbc
