// The connect core every connect path ends in: take over a parked host
// connection or sign on, then set the session up on the server.
#pragma once

#include <cstdint>

#include <sql.h>
#include <string>

class YConnect;

struct ConnectRequest {
    std::string dataSource;
    std::string user;
    std::string password;
    std::string application;
    std::string version;
    std::string newPassword;
    bool fromDriverFile = false;
};

SQLRETURN ConnectToDataSource(int32_t hdbc, const ConnectRequest& request);
SQLRETURN InitializeSession(YConnect& connection);

std::string UpperOf(std::string text);

// The calling program's file name without folder and extension.
std::string GetApplicationName();

// Connect-time library operations shared with the connect dialogs.
bool RunConnectProcedure(YConnect& connection, const std::string& libraryList);
bool SetCurrentCollection(YConnect& connection, const std::string& name);
