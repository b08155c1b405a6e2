// SQLBrowseConnect: the data source first, then user and password (and the
// library values) in a later call; the connection keeps the data source
// between calls.
#include "connectcore.h"
#include "connectionregistry.h"
#include "driverconnect.h"
#include "driverstate.h"
#include "languagelibrary.h"
#include "profilevalues.h"
#include "yconnect.h"
#include "yenv.h"

namespace {

std::string BuildBrowseResult(const ConnectFields& f, bool driver)
{
    // The data source is written even when empty; the pairs below are left out when they have no
    // value.
    std::string s = driver ? "Driver={" + f.dataSource + "};" : ConnectPair("DSN", f.dataSource);
    const std::pair<const char*, const std::string*> pairs[] = {
        {"UID", &f.user},        {"PWD", &f.password}, {"Collection", &f.collection},
        {"APP", &f.application}, {"AppVersion", &f.version}, {"LibraryList", &f.libraryList},
    };
    for (const auto& [key, value] : pairs)
        if (!value->empty())
            s += ConnectPair(key, *value);
    return s;
}

// Connects with what the later call gave; the remembered values carry no password.
SQLRETURN ConnectBrowsed(int32_t hdbc, YConnect* c, ConnectFields f, std::string& output)
{
    bool driver = c->settingsFromDriverFile != 0;
    // This call's own string named no data source, or it would not have come here; the name and
    // the driver flag come from the earlier call.
    f.dataSource = c->dataSource.Text();
    std::string profile = LoadDriverText(driver ? 38 : 1);
    // Written before the connect is tried, so the values stay recorded even when the sign-on
    // fails.
    if (!f.collection.empty())
        WriteLastValue(profile, f.dataSource, "Collection", f.collection);
    if (!f.libraryList.empty())
        WriteLastValue(profile, f.dataSource, "LibraryList", f.libraryList);
    SQLRETURN result =
        ConnectToDataSource(hdbc, {f.dataSource, f.user, f.password, f.application, f.version, "", driver});
    if (result == SQL_ERROR || result == SQL_INVALID_HANDLE)
        return SQL_ERROR;
    // The connect may have put a parked connection behind this handle, so c may no longer be its
    // object; the session must be set up on the one found now.
    YConnect* now = LookUpAgain(hdbc, c);
    if (!now || InitializeSession(*now) == SQL_ERROR)
        return SQL_ERROR;
    output = BuildBrowseResult(f, driver);
    return SQL_SUCCESS;
}

} // namespace

SQLRETURN BrowseConnectCall(int32_t hdbc, const std::string& in, SQLCHAR* out, SQLSMALLINT outMax,
                            SQLSMALLINT* outLength)
{
    // Works in rounds: "DSN=X" is remembered and answered with SQL_NEED_DATA, then "UID=U;PWD=P"
    // reaches ConnectBrowsed. An empty string just returns the prompt text again.
    YConnect* c = nullptr;
    if (!DriverRegistry()->FindConnection(hdbc, &c))
        return SQL_INVALID_HANDLE;
    if (c->TransportOpen()) {
        c->Env()->PostError(2018, 99, false, 0, c->GetLog(), 0);
        return SQL_ERROR;
    }
    std::string text = in;
    // A string of blanks thus counts as empty and does not start a connect below.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    ConnectFields f;
    ParseConnectPairs(text, f, true);
    if (f.collection.empty())
        f.collection = f.library;
    std::string output = LoadDriverText(17);
    SQLRETURN result = SQL_NEED_DATA;
    // A stray keyword posts its message but still returns the prompt with SQL_NEED_DATA, while
    // naming a second data source ends in SQL_ERROR with no output.
    if (f.strayKeyword) {
        c->Env()->PostError(2008, 99, false, 0, c->GetLog(), 0);
    } else if (!f.dataSource.empty()) {
        if (c->dataSource.Length() > 0) {
            c->Env()->PostError(2008, 99, false, 0, c->GetLog(), 0);
            return SQL_ERROR;
        }
        c->dataSource.Assign(f.dataSource.c_str());
        c->settingsFromDriverFile = f.namedDriver ? 1 : 0;
    } else if (!text.empty() && c->dataSource.Length() > 0) {
        result = ConnectBrowsed(hdbc, c, f, output);
        if (result == SQL_ERROR)
            return SQL_ERROR;
        // Refreshes c for the same reason as in ConnectBrowsed, since CopyOut below uses it.
        DriverRegistry()->FindConnection(hdbc, &c);
    }
    // Reports the length of the whole text, not of what fits in the buffer. A failed copy turns
    // only SQL_SUCCESS into SQL_SUCCESS_WITH_INFO; SQL_NEED_DATA stays.
    if (outLength)
        *outLength = static_cast<SQLSMALLINT>(output.size());
    if (out && outMax > 0 && !CopyOut(*c, output, out, outMax, nullptr) && result == SQL_SUCCESS)
        result = SQL_SUCCESS_WITH_INFO;
    return result;
}
