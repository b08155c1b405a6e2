// The three connect calls: SQLConnect, SQLDriverConnect (merged with the
// data source's settings and remembered Last... values, prompting only when
// asked and able) and SQLBrowseConnect.
#pragma once

#include "connectstring.h"

#include <sql.h>
#include <sqlext.h>
#include <string>

class YConnect;

// One SQLDriverConnect (or dialog) in progress.
struct DriverConnectRequest {
    enum Bit : uint16_t {
        kConnectedByDialog = 0x01,
        kLibraryListFilled = 0x02,
        kCollectionFilled = 0x04,
        kRequiresCollection = 0x08,
        kSignsOnWithPassword = 0x10,
        kPasswordOptional = 0x20,
        kNamedDriver = 0x40,
    };
    int32_t hdbc = 0;
    YConnect* connection = nullptr;
    ConnectFields fields;
    uint16_t state = 0;
    std::string profileFile = "ODBC.INI";
    std::string newPassword;
};

SQLRETURN ConnectCall(int32_t hdbc, const std::string& dataSource, const std::string& user,
                      const std::string& password);
SQLRETURN DriverConnectCall(int32_t hdbc, SQLHWND window, const std::string& in, SQLCHAR* out, SQLSMALLINT outMax,
                            SQLSMALLINT* outLength, SQLUSMALLINT completion);
SQLRETURN BrowseConnectCall(int32_t hdbc, const std::string& in, SQLCHAR* out, SQLSMALLINT outMax,
                            SQLSMALLINT* outLength);

// The connection behind the HDBC after a connect attempt, which may have
// exchanged it; diagnostics of the old object move to the new one.
YConnect* LookUpAgain(int32_t hdbc, YConnect* before);
// Copies text into an output buffer; false (and a 2004 warning) when cut.
bool CopyOut(YConnect& connection, const std::string& text, SQLCHAR* out, SQLSMALLINT outMax,
             SQLSMALLINT* outLength);
