// The stand-in's databases with their information, and the connections
// last stored; answering AA, ND, DA, SI, SC, DY and SS. Only administrators
// change them.
#pragma once

#include "wire.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace kvanalysis {

struct Server;
struct Session;

struct Databases {
    std::map<std::string, std::array<std::string, 4>> info; // name to its other four members
    std::string connectionsValue;
    std::vector<std::string> connections;
};

Reply allDatabases(Server& server, Session& session, const Request& request);    // AA
Reply renameDatabase(Server& server, Session& session, const Request& request);  // ND
Reply databaseInfo(Server& server, Session& session, const Request& request);    // DA
Reply storeDatabase(Server& server, Session& session, const Request& request);   // SI
Reply storeConnections(Server& server, Session& session, const Request& request); // SC
Reply deleteSystem(Server& server, Session& session, const Request& request);    // DY
Reply synchronize(Server& server, Session& session, const Request& request);     // SS

} // namespace kvanalysis
