/*
 * Drains the ODBC diagnostics of a set of handles into text lines, and walks the Driver Manager's
 * list of data sources. Both loops rely on ODBC handing out the next entry at each call, and end
 * when a call no longer succeeds.
 */
#include "KvlOdbcErrors.h"

#include <cstring>

namespace {

// Moves the leading bracketed parts from the message to the first line. With "[V][D] No route" the
// loop takes "[V]", then "[D]" and the blank after it, which leaves "No route" for the second
// line.
CString DiagnosticLine(const char* state, SQLINTEGER native, const char* message, short returnCode)
{
    CString line;
    line.Format("%s,Native:%ld,Origin:", state, static_cast<long>(native));
    CString rest(message);
    // The components that passed the message on ([vendor][driver]) are the origin.
    while (!rest.IsEmpty() && rest[0] == '[') {
        const int close = rest.Find(']');
        // A bracket that is never closed belongs to the text, and leaving the loop keeps it there.
        if (close < 0)
            break;
        line += rest.Left(close + 1);
        int next = close + 1;
        if (next < rest.GetLength() && rest[next] == ' ')
            ++next;
        rest = rest.Mid(next);
    }
    CString full(returnCode == SQL_SUCCESS_WITH_INFO ? "I - State:" : "E - State:");
    full += line;
    full += '\n';
    full += rest;
    return full;
}

} // namespace

void KvlGetOdbcErrors(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, CStringArray& lines,
                      short returnCode, std::vector<long>* natives)
{
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // SQLError removes each record as it returns it, so repeating the call reaches the end of the
    // queue.
    SQLRETURN result = SQLError(environment, connection, statement, state, &native, message, 511, &length);
    while (SQL_SUCCEEDED(result) && std::strcmp(reinterpret_cast<char*>(state), "00000") != 0) {
        lines.Add(DiagnosticLine(reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(message),
                                 returnCode));
        if (natives != nullptr)
            natives->push_back(static_cast<long>(native));
        std::memset(message, 0, sizeof message);
        result = SQLError(environment, connection, statement, state, &native, message, 511, &length);
    }
}

void KvlGetOdbcDataSources(SQLHENV environment, CStringArray& names, BOOL ownDriverOnly)
{
    static const char kOwnDriver[] = "Kestrova ODBC";
    names.RemoveAll();
    // Room for the longest name the Driver Manager keeps, so none is cut.
    SQLCHAR name[256];
    SQLCHAR description[512];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(environment, direction, name, sizeof name, &nameLength, description,
                                        sizeof description, &descriptionLength))) {
        // Set before the filter's continue, so a skipped name still moves the walk on.
        direction = SQL_FETCH_NEXT;
        if (ownDriverOnly) {
            CString head(reinterpret_cast<char*>(description));
            // The size less its terminator gives 13 characters, so any text may follow the
            // driver's name.
            if (head.Left(static_cast<int>(sizeof kOwnDriver - 1)).CompareNoCase(kOwnDriver) != 0)
                continue;
        }
        names.Add(CString(reinterpret_cast<char*>(name)));
    }
}
