/*
 * Carries out SQLConnect and SQLDriverConnect on top of ConnectToDataSource. A driver connect
 * passes one DriverConnectRequest through fixed steps: parse the string, complete it from the
 * profile, log in with or without a dialog, settle the library list or collection, initialize the
 * session, and build the completed string. Logging in may exchange the connection object behind
 * the handle, so later steps must use r.connection as refreshed by LookUpAgain and not an older
 * pointer. Warnings gathered on the way turn the final result into SQL_SUCCESS_WITH_INFO.
 */
#include "driverconnect.h"

#include "connectcore.h"
#include "connectdialogs.h"
#include "connectionregistry.h"
#include "driverstate.h"
#include "dssettings.h"
#include "languagelibrary.h"
#include "profilevalues.h"
#include "serverrequests.h"
#include "yconnect.h"
#include "yenv.h"
#include "yini.h"
#include "yrouterlist.h"

#include <strings.h>

namespace {

bool IsDefaultWord(const std::string& value)
{
    return strcasecmp(value.c_str(), "*Default") == 0;
}

// Rejects an unknown completion mode before anything is parsed. Both failures here post their own
// diagnostic, so the caller just returns the result.
SQLRETURN ParseConnectString(const std::string& in, SQLUSMALLINT completion, DriverConnectRequest& r)
{
    YEnv* env = r.connection->Env();
    if (completion > SQL_DRIVER_COMPLETE_REQUIRED) {
        env->PostError(2150, 99, false, 0, r.connection->GetLog(), 0);
        return SQL_ERROR;
    }
    ParseConnectPairs(in.substr(0, 32767), r.fields, false);
    if (r.fields.namedDriver)
        r.state |= DriverConnectRequest::kNamedDriver;
    r.profileFile = LoadDriverText(r.fields.namedDriver ? 38 : 1);
    bool present = false;
    // Called for `present` alone: a section without a connection type is treated as a data source
    // that does not exist, and the call ends with 2016.
    ReadConnectionKind(r.fields.dataSource.c_str(), r.fields.namedDriver, &present);
    if (!present) {
        env->PostError(2016, 66, false, 0, r.connection->GetLog(), 0);
        return SQL_ERROR;
    }
    return SQL_SUCCESS;
}

struct Completion {
    bool collectionAsked = false;
    bool libraryListAsked = false;
    bool promptNeeded = false;
};

// Fills gaps in the request from the remembered values and decides whether a login dialog is
// needed. Values from the connection string win, because the profile is read only for empty
// fields.
Completion CompleteFromProfile(DriverConnectRequest& r, SQLUSMALLINT completion)
{
    Completion c;
    ConnectFields& f = r.fields;
    std::string section = f.dataSource.empty() ? LoadDriverText(19) : f.dataSource;
    if (f.libraryList.empty())
        f.libraryList = ReadLastValue(r.profileFile, section, "LastLibraryList");
    if (f.collection.empty()) {
        f.collection = ReadLastValue(r.profileFile, section, "LastCollection");
        if (f.collection.empty())
            f.collection = ReadLastValue(r.profileFile, section, "LastLibrary");
    }
    // Runs after the profile lookups, so "*Default" in the connection string ends as an empty
    // value and is not replaced by the remembered one. A remembered "*Default" is cleared in the
    // same way.
    for (std::string* v : {&f.libraryList, &f.collection})
        if (IsDefaultWord(*v))
            v->clear();
    // A "?" is a request to ask the user, not a name; it is removed here so that it never reaches
    // the server as a value.
    if (f.collection == "?") {
        f.collection.clear();
        c.collectionAsked = true;
    }
    if (f.libraryList == "?") {
        f.libraryList.clear();
        c.libraryListAsked = true;
    }
    uint16_t kind = ReadConnectionKind(section.c_str(), f.namedDriver);
    if (YRouterList::Trait0(kind))
        r.state |= DriverConnectRequest::kSignsOnWithPassword;
    if (YRouterList::Trait1(kind))
        r.state |= DriverConnectRequest::kPasswordOptional;
    // With neither trait set, promptNeeded stays false, whatever the completion mode is.
    if (r.state & (DriverConnectRequest::kSignsOnWithPassword | DriverConnectRequest::kPasswordOptional)) {
        bool noLogin = false;
        if (r.state & DriverConnectRequest::kPasswordOptional) {
            YIni ini(r.profileFile.c_str());
            char value[41];
            ini.GetStringById(nullptr, section.c_str(), 531, value, sizeof value, "");
            // Only kinds with an optional password look at key 531; a "no" text there suppresses
            // the prompt for missing credentials, but not the one forced by SQL_DRIVER_PROMPT.
            noLogin = YIsNoText(value);
        }
        // For example, SQL_DRIVER_COMPLETE with a user but no password prompts unless noLogin is
        // set; SQL_DRIVER_NOPROMPT never does.
        c.promptNeeded = completion == SQL_DRIVER_PROMPT ||
                         (completion != SQL_DRIVER_NOPROMPT && !noLogin &&
                          (f.user.empty() || f.password.empty()));
    }
    // Must follow the decision above: a remembered user filled in earlier would count as a given
    // one. It serves only to prefill the dialog.
    if (c.promptNeeded && f.user.empty())
        f.user = ReadLastValue(r.profileFile, section, "LastUser");
    return c;
}

ConnectRequest CoreRequest(const DriverConnectRequest& r)
{
    const ConnectFields& f = r.fields;
    return {f.dataSource, f.user, f.password, f.application, f.version, r.newPassword, f.namedDriver};
}

// Logs in through the dialog when one is needed and can be shown; DialogEnd::NotShown falls
// through to a direct connect with the fields as they are. After DialogEnd::Ok no second connect
// is made here.
SQLRETURN RunLoginStep(SQLHWND window, bool promptNeeded, SQLUSMALLINT completion, DriverConnectRequest& r)
{
    if (promptNeeded && completion != SQL_DRIVER_NOPROMPT) {
        DialogEnd end = RunConnectDialog(1000, window, r);
        if (end == DialogEnd::Cancel)
            return SQL_NO_DATA_FOUND;
        if (end == DialogEnd::Failed) {
            r.connection->Env()->PostError(2078, 99, false, 0, r.connection->GetLog(), 0);
            return SQL_ERROR;
        }
        if (end == DialogEnd::Ok) {
            r.connection = LookUpAgain(r.hdbc, r.connection);
            return SQL_SUCCESS;
        }
    }
    // Without a password the user name is dropped for kinds that do not sign on with one.
    // BuildOutConnectString then leaves out UID as well.
    if (r.fields.password.empty() && !(r.state & DriverConnectRequest::kSignsOnWithPassword))
        r.fields.user.clear();
    SQLRETURN result = ConnectToDataSource(r.hdbc, CoreRequest(r));
    YConnect* now = LookUpAgain(r.hdbc, r.connection);
    // Keeps the old pointer when the lookup finds nothing, so that r.connection is not null for
    // the code that follows.
    r.connection = now ? now : r.connection;
    if (result == SQL_ERROR || result == SQL_INVALID_HANDLE)
        return result;
    r.state |= DriverConnectRequest::kConnectedByDialog;
    return SQL_SUCCESS;
}

// An empty value is not written, so an earlier remembered value survives; BuildOutConnectString is
// the step that deletes one.
void RememberList(DriverConnectRequest& r, const char* key, const std::string& value)
{
    if (!value.empty())
        WriteLastValue(r.profileFile, r.fields.dataSource, key, value);
}

// Without a dialog the values go to the server as they are.
SQLRETURN AskLibraryList(DriverConnectRequest& r, SQLHWND window, SQLUSMALLINT completion)
{
    // Kept so that a dialog that was shown but not confirmed leaves the request's list unchanged;
    // the connect then carries on with it.
    std::string before = r.fields.libraryList;
    if (completion != SQL_DRIVER_NOPROMPT) {
        DialogEnd end = RunConnectDialog(1002, window, r);
        if (end == DialogEnd::Ok)
            RememberList(r, "LastLibraryList", r.fields.libraryList);
        else if (end != DialogEnd::NotShown)
            r.fields.libraryList = before;
        if (end != DialogEnd::NotShown)
            return SQL_SUCCESS;
    }
    if (!RunConnectProcedure(*r.connection, r.fields.libraryList))
        return SQL_ERROR;
    RememberList(r, "LastLibraryList", r.fields.libraryList);
    return SQL_SUCCESS;
}

SQLRETURN AskCollection(DriverConnectRequest& r, SQLHWND window, SQLUSMALLINT completion)
{
    // Restores the collection after an unconfirmed dialog, as AskLibraryList does for its list.
    std::string before = r.fields.collection;
    if (completion != SQL_DRIVER_NOPROMPT) {
        DialogEnd end = RunConnectDialog(1001, window, r);
        if (end == DialogEnd::Ok)
            RememberList(r, "LastCollection", r.fields.collection);
        else if (end != DialogEnd::NotShown)
            r.fields.collection = before;
        if (end != DialogEnd::NotShown)
            return SQL_SUCCESS;
    }
    if (SetCurrentCollection(*r.connection, r.fields.collection))
        return SQL_SUCCESS;
    RememberList(r, "LastCollection", r.fields.collection);
    return SQL_SUCCESS_WITH_INFO;
}

// Decides what to ask once the login is done, since only the connected server can tell whether
// library lists exist. `asked` arrives by value with the "?" requests and may be overruled here.
SQLRETURN RunLibraryStep(DriverConnectRequest& r, SQLHWND window, SQLUSMALLINT completion, Completion asked)
{
    // Taken only after the login step, which may have replaced the connection object.
    YConnect& c = *r.connection;
    if (c.settings.flags & YConnect::kRequiresCollection)
        r.state |= DriverConnectRequest::kRequiresCollection;
    bool lists = c.settings.flags & YConnect::kUsesLibraryLists;
    if (lists) {
        size_t rows = RunStoredProcedure(c, 842, {}).rows.size();
        asked.collectionAsked = false;
        // With lists in use, the user is asked only if the procedure returned rows and a choice is
        // required or no list was given. Three rows with the list "A" and no requirement ask
        // nothing, and "A" is remembered; zero rows clear the list.
        asked.libraryListAsked = rows > 0 && ((r.state & DriverConnectRequest::kRequiresCollection) ||
                                              r.fields.libraryList.empty());
        if (rows == 0)
            r.fields.libraryList.clear();
    } else if (r.state & DriverConnectRequest::kRequiresCollection) {
        // Without library lists, a required collection is asked for even if one was given. If none
        // is required, the flags from CompleteFromProfile stand.
        asked.collectionAsked = true;
        asked.libraryListAsked = false;
    }
    SQLRETURN status = SQL_SUCCESS;
    if (asked.libraryListAsked)
        status = AskLibraryList(r, window, completion);
    else if (lists)
        RememberList(r, "LastLibraryList", r.fields.libraryList);
    if (status != SQL_ERROR && asked.collectionAsked)
        status = AskCollection(r, window, completion);
    else if (status != SQL_ERROR && !lists)
        RememberList(r, "LastCollection", r.fields.collection);
    return status;
}

// The completed string keeps the password (callers reconnect with it); the
// remembered values never do.
SQLRETURN BuildOutConnectString(DriverConnectRequest& r, SQLCHAR* out, SQLSMALLINT outMax, SQLSMALLINT* outLength)
{
    const ConnectFields& f = r.fields;
    std::string s = ConnectPair("DSN", f.dataSource);
    if (!f.user.empty()) {
        s += ConnectPair("UID", f.user);
        WriteLastValue(r.profileFile, f.dataSource, "LastUser", f.user);
    }
    // A password changed during the login replaces the one given, so a reconnect with this string
    // uses the new one.
    if (!f.password.empty() || !r.newPassword.empty())
        s += ConnectPair("PWD", r.newPassword.empty() ? f.password : r.newPassword);
    if (!f.application.empty())
        s += ConnectPair("APP", f.application);
    if (!f.version.empty())
        s += ConnectPair("AppVersion", f.version);
    bool lists = r.connection->settings.flags & YConnect::kUsesLibraryLists;
    // Only one of the two is written, chosen by whether the connection uses library lists.
    const std::string& value = lists ? f.libraryList : f.collection;
    const char* lastKey = lists ? "LastLibraryList" : "LastCollection";
    if (!value.empty()) {
        s += ConnectPair(lists ? "LibraryList" : "Collection", value);
        WriteLastValue(r.profileFile, f.dataSource, lastKey, value);
    } else {
        // Removes the remembered value, or CompleteFromProfile would bring it back on the next
        // connect that names none.
        DeleteLastValue(r.profileFile, f.dataSource, lastKey);
    }
    // A buffer size of zero or less is passed on as a null buffer, so only the length is reported
    // and no truncation warning is posted.
    return CopyOut(*r.connection, s, outMax > 0 ? out : nullptr, outMax, outLength) ? SQL_SUCCESS
                                                                                     : SQL_SUCCESS_WITH_INFO;
}

} // namespace

// Returns null when the registry does not know the handle. If the object was exchanged, the new
// one also becomes the environment's current handle, so later errors are filed under it.
YConnect* LookUpAgain(int32_t hdbc, YConnect* before)
{
    YConnect* now = nullptr;
    if (!DriverRegistry()->FindConnection(hdbc, &now))
        return nullptr;
    if (now != before) {
        now->Env()->ReplaceHandle(before, now);
        now->Env()->SetCurrentHandle(now);
    }
    return now;
}

bool CopyOut(YConnect& c, const std::string& text, SQLCHAR* out, SQLSMALLINT outMax, SQLSMALLINT* outLength)
{
    // Without a buffer this is a length query: it reports the text's size, capped at 32767 to fit
    // an SQLSMALLINT.
    if (!out) {
        if (outLength)
            *outLength = static_cast<SQLSMALLINT>(std::min<size_t>(text.size(), 32767));
        return true;
    }
    // One place is reserved for the terminator: outMax 5 with "abcdef" copies "abcd" and returns
    // false.
    size_t room = outMax > 0 ? static_cast<size_t>(outMax - 1) : 0;
    size_t n = std::min(room, text.size());
    if (outMax > 0) {
        std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out);
        out[n] = '\0';
    }
    if (outLength)
        *outLength = static_cast<SQLSMALLINT>(n);
    if (n < text.size()) {
        c.Env()->PostError(2004, 99, false, 0, c.GetLog(), 0);
        return false;
    }
    return true;
}

SQLRETURN ConnectCall(int32_t hdbc, const std::string& dataSource, const std::string& user,
                      const std::string& password)
{
    // Fetched before connecting, so that LookUpAgain can tell whether the object was exchanged.
    YConnect* before = nullptr;
    DriverRegistry()->FindConnection(hdbc, &before);
    SQLRETURN result = ConnectToDataSource(hdbc, {dataSource, user, password, "", "", "", false});
    if (result == SQL_ERROR || result == SQL_INVALID_HANDLE)
        return result;
    YConnect* c = LookUpAgain(hdbc, before);
    if (!c)
        return SQL_INVALID_HANDLE;
    SQLRETURN session = InitializeSession(*c);
    // A warning from the connect survives a clean session start; in the other cases the session's
    // own result is returned.
    return session == SQL_SUCCESS && result == SQL_SUCCESS_WITH_INFO ? SQL_SUCCESS_WITH_INFO : session;
}

SQLRETURN DriverConnectCall(int32_t hdbc, SQLHWND window, const std::string& in, SQLCHAR* out, SQLSMALLINT outMax,
                            SQLSMALLINT* outLength, SQLUSMALLINT completion)
{
    DriverConnectRequest r;
    r.hdbc = hdbc;
    if (!DriverRegistry()->FindConnection(hdbc, &r.connection))
        return SQL_INVALID_HANDLE;
    SQLRETURN result = ParseConnectString(in, completion, r);
    if (result != SQL_SUCCESS)
        return result;
    Completion asked = CompleteFromProfile(r, completion);
    result = RunLoginStep(window, asked.promptNeeded, completion, r);
    if (result == SQL_ERROR || result == SQL_NO_DATA_FOUND || result == SQL_INVALID_HANDLE)
        return result;
    SQLRETURN library = RunLibraryStep(r, window, completion, asked);
    if (library == SQL_ERROR) {
        // The login has already succeeded by now, so the transport is open and has to be closed
        // before reporting failure.
        r.connection->CloseTransport();
        return SQL_ERROR;
    }
    SQLRETURN session = InitializeSession(*r.connection);
    if (session == SQL_ERROR)
        return SQL_ERROR;
    // Reported only once the session stands, so unknown keywords add a warning to a working
    // connection and do not prevent it.
    if (r.fields.strayKeyword)
        r.connection->Env()->PostError(2008, 99, false, 0, r.connection->GetLog(), 0);
    SQLRETURN built = BuildOutConnectString(r, out, outMax, outLength);
    bool warned = built != SQL_SUCCESS || session != SQL_SUCCESS || library != SQL_SUCCESS || r.fields.strayKeyword;
    return warned ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}
