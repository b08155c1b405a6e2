/*
 * Connects a handle to a data source, either by taking over a parked host connection or by a fresh
 * sign-on. ConnectToDataSource fills in missing request values, reads the data source's settings
 * and stores the request in the connection before either path runs. Both paths then share
 * ReadSignOnResults, and a failure in either step closes the transport.
 */
#include "connectcore.h"

#include "connectionregistry.h"
#include "driverstate.h"
#include "dssettings.h"
#include "languagelibrary.h"
#include "profilevalues.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"
#include "yini.h"
#include "yxlate.h"

#include <cerrno>
#include <cstring>
#include <strings.h>

namespace {

// Keys of an ini file cannot hold these; such a name is not recorded.
bool FitsIniKey(const std::string& name)
{
    return !name.empty() && name.find_first_of("=[];\r\n") == std::string::npos;
}

void RecordApplication(const std::string& application)
{
    if (FitsIniKey(application))
        WriteProfileValue("ODBCINST.INI", LoadDriverText(738).c_str(), application.c_str(),
                          LoadDriverText(654).c_str());
}

// Sets up a parked connection again without a new sign-on, using the same level 3.0 and value 2
// that ConnectToDataSource passes to SignOn. The reply is deferred, so the result only tells
// whether the transport failed; ReadSignOnResults follows in the caller.
int Reinitialise(YConnect& c)
{
    c.RecordSessionDefaults();
    c.ApplyReplyTimeout(true);
    YCmdInitialize init(c.Env(), c.Conversation());
    init.SetProtocolLevel(3.0);
    init.SetServerValue(2);
    init.updateSwitch = (c.settings.flags & YConnect::kUpdatesPermitted) ? 1 : 0;
    init.applicationName.Assign(c.applicationName);
    init.applicationVersion.Assign(c.applicationVersion);
    init.SetMode(YCmdObject::kDeferReply);
    init.SetTranslator(YDefaultXlate());
    init.Execute(c.GetLog());
    return c.TransportFailed() ? -1 : 0;
}

// Tries the parked connections first and falls back to the handle's own object. The result is null
// when the handle is unknown, and taken tells the caller which path to follow.
YConnect* TakeOrFind(int32_t hdbc, const ConnectRequest& r, bool* taken)
{
    ConnectionRegistry* registry = DriverRegistry();
    YConnect* connection = nullptr;
    *taken = registry->TakeParkedConnection(hdbc, &connection, r.dataSource.c_str(), r.user.c_str(),
                                            r.password.c_str());
    if (*taken) {
        connection->MakeCurrent();
        return connection;
    }
    registry->FindConnection(hdbc, &connection);
    return connection;
}

} // namespace

std::string GetApplicationName()
{
    std::string name = program_invocation_short_name ? program_invocation_short_name : "";
    size_t dot = name.rfind('.');
    // Cuts at the last dot only: "report.v2.exe" gives "report.v2", and ".tool" stays whole
    // because its dot comes first.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

SQLRETURN ConnectToDataSource(int32_t hdbc, const ConnectRequest& given)
{
    ConnectRequest r = given;
    if (r.dataSource.empty())
        r.dataSource = LoadDriverText(19).substr(0, 9);
    bool taken = false;
    YConnect* c = TakeOrFind(hdbc, r, &taken);
    if (!c)
        return SQL_INVALID_HANDLE;
    c->settingsFromDriverFile = r.fromDriverFile ? 1 : 0;
    if (r.application.empty())
        r.application = GetApplicationName();
    int16_t commitmentLevel = ReadDataSourceSettings(*c, r.application.c_str(), r.dataSource.c_str());
    RecordApplication(r.application);
    // With no system name set, the data source name serves as one: "sales" signs on to "SALES".
    // This has to follow the settings read and precede SignOn, which takes the name from here.
    if (c->systemName.Length() == 0) {
        c->systemName.Assign(r.dataSource.c_str());
        c->systemName.ToUpper();
    }
    c->dataSource.Assign(r.dataSource.c_str());
    c->applicationName.Assign(r.application.c_str());
    c->applicationVersion.Assign(r.version.c_str());
    c->userId.Assign(r.user.c_str());
    c->password.Assign(r.password.c_str());
    c->newPassword.Assign(r.newPassword.c_str());
    int result = taken ? Reinitialise(*c)
                       : c->SignOn(c->systemName.Text(), r.user.c_str(), r.password.c_str(), commitmentLevel, 0, 2,
                                   3.0, r.newPassword.c_str());
    // Runs only when the first step returned 0, so its own result decides from here on.
    if (result == 0)
        result = c->ReadSignOnResults();
    if (result != 0) {
        c->CloseTransport();
        return SQL_ERROR;
    }
    // The host took the new password: the old one must no longer match
    // when this connection is parked and taken over.
    if (!r.newPassword.empty()) {
        c->password.Assign(r.newPassword.c_str());
        c->newPassword.Assign("");
    }
    return SQL_SUCCESS;
}
