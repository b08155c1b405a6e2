// What a catalog cache needs of its connection: the values that make the
// catalog key and decide whether a stored result is trusted, and the
// connection's internal statement that runs the server's catalog procedure.
#pragma once

#include "ycatalogstore.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class YRecord;
class YXlate;

struct YCatalogConnection {
    std::string databaseName;    // the database the connection names
    std::string dataSourceText;  // the connection's data-source text
    bool serverKeyLetter = false; // server value 236 nonzero at sign-on
    bool keyLetterOff = false;   // driver option 1616: the key letter is N
    bool odbc2Results = false;   // server value 235 zero: the ODBC 2 result columns are shown
    bool alwaysRefresh = false;  // driver option 1615
    bool ignoreToken = false;    // driver option 1617
    uint32_t startTime = 0;      // when the connection was set up (seconds since 1970)
    YXlate* xlate = nullptr;     // the connection's code-page translator, if any
};

// The connection's internal statement, as the fill uses it. Return codes are
// the statement's: 0 or 1 done, 2 still executing, 100 no more rows, -1 failure
// (with the statement's diagnostics).
class YCatalogServer {
public:
    // Parameter name text ids of the language library, with their text values.
    using Parameters = std::vector<std::pair<int32_t, std::string>>;

    virtual ~YCatalogServer() = default;
    // Sets or clears the asynchronous bits of the internal statement.
    virtual void SetAsync(bool async) = 0;
    // Sends the call of the procedure whose name is language-library text
    // procedureText, with its named text parameters; ReadReply reads the reply.
    virtual int RunProcedure(int32_t procedureText, const Parameters& parameters) = 0;
    virtual int ReadReply() = 0;
    // The last reply carried host message 9301: the stored rows are still current.
    virtual bool ReplyConfirmsCache() const = 0;
    virtual int16_t ResultColumns() = 0;
    virtual bool DescribeColumn(int16_t column, YCatalogColumn& description) = 0;
    virtual int Fetch() = 0;
    // The record holding the row the last fetch made current.
    virtual const YRecord& CurrentRow() const = 0;
    virtual void CloseCursor() = 0;
    // False once the link to the host failed at any point of the fill: the
    // rows read may be another request's or cut short, and are not stored.
    virtual bool ExchangeClean() const { return true; }
};
