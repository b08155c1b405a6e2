// Setting a connection's session up on the server after every connect:
// translation tables, connection values, library list or collection, the
// server user and the data source's initialization file.
#include "connectcore.h"

#include "initfile.h"
#include "languagelibrary.h"
#include "serverrequests.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "yini.h"
#include "yxlate.h"

#include <strings.h>
#include <vector>

namespace {

// A missing key comes back as an empty string, so callers cannot tell it from an empty one and
// treat both as not configured.
std::string DataSourceKey(const YConnect& c, int32_t keyId)
{
    YIni ini(c.settingsFromDriverFile ? "ODBCINST.INI" : "ODBC.INI");
    char value[277];
    ini.GetStringById(nullptr, c.dataSource.Text(), keyId, value, sizeof value, "");
    return value;
}

// One 256-byte table from the server; SQL_SUCCESS_WITH_INFO on a host
// message, SQL_ERROR when the exchange failed.
SQLRETURN FetchTable(YConnect& c, uint16_t from, uint16_t to, uint8_t* table)
{
    YCmdGetXLTbl request(c.Env(), c.Conversation());
    request.sourceCodePage = from;
    request.targetCodePage = to;
    // The default translator is used because the connection's own tables are the very thing being
    // fetched.
    request.SetTranslator(YDefaultXlate());
    request.Execute(c.GetLog());
    uint32_t status = request.Status();
    if (status & YCmdObject::kExchangeFailed)
        return SQL_ERROR;
    // When the reply carries no table, the bytes already in the caller's table stay as they are.
    if ((status & YCmdObject::kTranslationTable) && request.TranslationTable())
        std::copy(request.TranslationTable(), request.TranslationTable() + 256, table);
    return (status & (YCmdObject::kErrorFiled | YCmdObject::kWarning)) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// Fills each direction on its own: a table file named in the settings wins, otherwise the server
// is asked, with the code pages swapped for the second direction. Both are tried even if the first
// fails, and the worse result is returned.
SQLRETURN LoadTables(YConnect& c, YXlate& xlate)
{
    SQLRETURN first = c.settings.pcToHostTable.Length()
                          ? (xlate.LoadPcToHostTable(c.settings.pcToHostTable.Text()) ? SQL_SUCCESS : SQL_ERROR)
                          : FetchTable(c, c.settings.pcCodePage, c.settings.hostCcsid, xlate.PcToHostTable());
    SQLRETURN second = c.settings.hostToPcTable.Length()
                           ? (xlate.LoadHostToPcTable(c.settings.hostToPcTable.Text()) ? SQL_SUCCESS : SQL_ERROR)
                           : FetchTable(c, c.settings.hostCcsid, c.settings.pcCodePage, xlate.HostToPcTable());
    if (first == SQL_ERROR || second == SQL_ERROR)
        return SQL_ERROR;
    return first == SQL_SUCCESS_WITH_INFO || second == SQL_SUCCESS_WITH_INFO ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN LoadTranslationTables(YConnect& c)
{
    // Tables already loaded for this connection are kept, which spares two requests to the server.
    if (c.Translator() && c.Translator()->HostTablesLoaded())
        return SQL_SUCCESS;
    if (c.settings.pcCodePage == 0)
        c.settings.pcCodePage = 850;
    // An unset CCSID is asked from the server as text: "273" gives 273, while no answer or text
    // without leading digits gives 0 and so falls back to 37.
    if (c.settings.hostCcsid == 0) {
        char text[16];
        int ccsid = c.GetServerValue(223, text, sizeof text) ? std::atoi(text) : 0;
        c.settings.hostCcsid = static_cast<int16_t>(ccsid ? ccsid : 37);
    }
    auto* xlate = new (std::nothrow) YXlate;
    // The connection takes ownership and deletes its former translator. A failed allocation is
    // stored too, which is how SetUpSession tells missing memory from tables that could not be
    // loaded.
    c.SetTranslator(xlate);
    if (!xlate)
        return SQL_ERROR;
    if (YXlate::DbcsSystem()) {
        // PC text is UTF-8: the converters carry the host CCSID in use.
        if (c.settings.hostCcsid > 0)
            xlate->CreateConverters(YXlate::AnsiCodePage(), c.settings.hostCcsid);
        return SQL_SUCCESS;
    }
    SQLRETURN result = LoadTables(c, *xlate);
    // Only a result without messages marks the tables as loaded. After SQL_SUCCESS_WITH_INFO the
    // translator stays in use, but the next set-up builds a new one and loads the tables again.
    if (result == SQL_SUCCESS)
        xlate->SetHostTablesLoaded(true);
    return result;
}

// Writes the values without reading an answer; the caller must follow with ReadDeferredReplies.
// The CCSID goes out on each call, the others only when their setting asks for it, such as value
// 231 when it is not 3.
void SendConnectionValues(YConnect& c)
{
    const YConnectSettings& s = c.settings;
    if (s.flags & YConnect::kSend486)
        SetServerValueShort(c, 486, 1);
    if (s.flags & YConnect::kSend487)
        SetServerValueShort(c, 487, 1);
    if (s.marks2 & 0x2000)
        SetServerValueShort(c, 549, 1);
    if (s.marks2 & 0x4000)
        SetServerValueShort(c, 555, 1);
    SetServerValueLong(c, 222, s.hostCcsid);
    if (s.flags & YConnect::kCompression)
        SetServerValueShort(c, 224, 1);
    if (!(s.flags & YConnect::kAutoCommit))
        SetServerValueShort(c, 220, 0);
    if (s.hostValue231 != 3)
        SetServerValueShort(c, 231, s.hostValue231);
    if (s.commitMode == 1 || s.commitMode == 2)
        SetServerValueText(c, 483, UpperOf(LoadDriverText(s.commitMode == 1 ? 640 : 642)).c_str());
    if (s.hostValue485 > 0)
        SetServerValueShort(c, 485, s.hostValue485);
    if (s.flags & YConnect::kBlockInsert)
        SetServerValueShort(c, 494, 1);
}

// A configured list other than driver text 648 is handed to procedure 843; otherwise procedure 842
// is run without parameters. On SQL_ERROR the transport has already been closed.
SQLRETURN ApplyLibraryListSetting(YConnect& c)
{
    std::string list = DataSourceKey(c, 528);
    if (!list.empty() && strcasecmp(list.c_str(), LoadDriverText(648).c_str()) != 0) {
        ProcedureResult r = RunStoredProcedure(c, 843, {{LoadDriverText(880), list}});
        if (r.outcome.failed()) {
            c.CloseTransport();
            return SQL_ERROR;
        }
        // Recorded only once the procedure has succeeded, so a refused list never replaces the
        // last one that was set.
        c.libraryListLastSet.Assign(list.c_str());
        return r.outcome.warning ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    ProcedureResult r = RunStoredProcedure(c, 842, {});
    // Rows count as failure for this procedure: an empty result lets the connect go on, while a
    // single row posts the error and ends the connection.
    if (r.rows.empty())
        return SQL_SUCCESS;
    c.Env()->PostErrorAppending(2094, 937, c.GetLog());
    c.CloseTransport();
    return SQL_ERROR;
}

// First settles what the default collection is now, then asks the server to change it if the data
// source names a different one. SetUpSession ignores the result, so a refused collection does not
// by itself fail the connect.
SQLRETURN ApplyCollectionSetting(YConnect& c)
{
    if (c.defaultCollection.Length() == 0) {
        std::vector<char> text(32768);
        c.GetServerValue(221, text.data(), static_cast<int32_t>(text.size()));
        c.defaultCollection.Assign(text.data());
    }
    // For this special value the first name of the blank-separated list in value 239 is taken:
    // "LIBA LIBB" gives "LIBA", and a list without a blank is taken whole.
    if (strcasecmp(c.defaultCollection.Text(), "*CRTDFT") == 0) {
        char list[277];
        c.GetServerValue(239, list, sizeof list);
        std::string first = list;
        c.defaultCollection.Assign(first.substr(0, first.find(' ')).c_str());
    }
    std::string wanted = DataSourceKey(c, 510);
    // The two special names ask for no particular collection, and a name equal to the current one
    // in any case needs no request.
    if (wanted.empty() || strcasecmp(wanted.c_str(), c.defaultCollection.Text()) == 0 ||
        strcasecmp(wanted.c_str(), "*CURLIB") == 0 || strcasecmp(wanted.c_str(), "*LIBL") == 0)
        return SQL_SUCCESS;
    // A name in double quotes keeps its case, an unquoted one is raised: mylib is sent as MYLIB,
    // "MyLib" as it stands.
    if (YXlate::DbcsSystem() && wanted[0] != '"')
        wanted = UpperOf(wanted);
    SetServerValueText(c, 221, wanted.c_str(), 132);
    RequestOutcome o = ReadDeferredReplies(c);
    if (o.exchangeFailed) {
        c.CloseTransport();
        return SQL_SUCCESS;
    }
    if (o.error || o.warning) {
        if (!o.warning)
            c.Env()->PostErrorAppending(2094, 942, c.GetLog());
        return SQL_SUCCESS_WITH_INFO;
    }
    // Updated only after a reply without error or warning, since new statements copy this name as
    // their default collection.
    c.defaultCollection.Assign(wanted.c_str());
    return SQL_SUCCESS;
}

} // namespace

// Placed outside the unnamed namespace so that it has external linkage. The cast to unsigned char
// matters: toupper is undefined for the negative values that bytes above 127 can have in a plain
// char.
std::string UpperOf(std::string s)
{
    for (char& ch : s)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    return s;
}

namespace {

// The order matters. The translator comes first because the later requests convert text with it,
// and the initialization file runs last so that its statements find the values and the library
// list or collection already applied.
SQLRETURN SetUpSession(YConnect& c)
{
    SQLRETURN tables = LoadTranslationTables(c);
    if (!c.Translator()) {
        c.Env()->PostError(2096, 1, false, 0, c.GetLog(), 0);
        return SQL_ERROR;
    }
    if (tables == SQL_ERROR) {
        c.Env()->PostError(2200, 1, false, 0, c.GetLog(), 0);
        return SQL_ERROR;
    }
    // The data source's (or an earlier option's) translation library.
    if (c.LoadTranslationLibrary(c.settings.translationLibrary.Text()) != 0) {
        c.CloseTransport();
        return SQL_ERROR;
    }
    SendConnectionValues(c);
    // One read answers all the values just written. Only a failed exchange ends the connect; a
    // refused value or a warning is remembered and turns the final result into
    // SQL_SUCCESS_WITH_INFO.
    RequestOutcome values = ReadDeferredReplies(c);
    if (values.exchangeFailed) {
        c.CloseTransport();
        return SQL_ERROR;
    }
    if (c.settings.flags & YConnect::kUsesLibraryLists) {
        if (ApplyLibraryListSetting(c) == SQL_ERROR)
            return SQL_ERROR;
    } else {
        ApplyCollectionSetting(c);
    }
    // The server is asked only while the use count is 1; at other counts the user name already
    // held is kept.
    if (c.useCount == 1) {
        std::vector<char> user(32768);
        c.GetServerValue(227, user.data(), static_cast<int32_t>(user.size()));
        c.serverUser.Assign(user.data());
    }
    SQLRETURN file = RunInitializationFile(c);
    return values.warning || values.error || file == SQL_SUCCESS_WITH_INFO ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

} // namespace

SQLRETURN InitializeSession(YConnect& c)
{
    // The set-up is part of the login: its replies wait at most the login timeout.
    SQLRETURN result = SetUpSession(c);
    // Done on failure as well, so the login timeout does not stay in force for later requests.
    c.ApplyReplyTimeout(false);
    return result;
}

// Runs the same procedure as the set-up, but on failure it adds a message and leaves the transport
// open, so the caller decides what becomes of the connection.
bool RunConnectProcedure(YConnect& c, const std::string& libraryList)
{
    ProcedureResult r = RunStoredProcedure(c, 843, {{LoadDriverText(880), libraryList}});
    if (r.outcome.failed()) {
        c.Env()->PostErrorAppending(2094, 937, c.GetLog());
        return false;
    }
    return true;
}

// Unlike the set-up's version, this one reports failure to the caller. An empty name or one of the
// two special names succeeds without any request.
bool SetCurrentCollection(YConnect& c, const std::string& given)
{
    std::string name = given;
    if (name.empty() || strcasecmp(name.c_str(), "*CURLIB") == 0 || strcasecmp(name.c_str(), "*LIBL") == 0)
        return true;
    if (YXlate::DbcsSystem() && name[0] != '"')
        name = UpperOf(name);
    SetServerValueText(c, 221, name.c_str(), 132);
    RequestOutcome o = ReadDeferredReplies(c);
    // A warning alone is not a failure here: the new name is then kept as the default collection.
    if (o.failed()) {
        c.Env()->PostErrorAppending(2094, 942, c.GetLog());
        return false;
    }
    c.defaultCollection.Assign(name.c_str());
    return true;
}
