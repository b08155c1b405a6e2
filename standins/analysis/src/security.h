// The stand-in's users, groups and password records: user numbers (the
// command line's users in name order from 1), groups seeded from
// DIR/security.txt, memberships with their access, and password records by
// number and database; answering AB, GI, LU, UG, DI, VS, SR, PR and DU.
#pragma once

#include "wire.h"

#include <map>
#include <string>
#include <utility>

namespace kvanalysis {

struct Server;
struct Session;

struct PasswordRecord {
    std::string user, password, value232, value236;
};

struct Security {
    std::map<std::string, int> users;                  // name to number
    std::map<std::string, int> groups;                 // name to number
    std::map<std::pair<int, int>, std::string> access; // (user, group) to access
    std::map<std::pair<std::string, std::string>, PasswordRecord> passwords; // (number, database)
    int nextRecord = 1;
};

// Numbers the users and reads DIR/security.txt: lines "group NAME NUMBER"
// and "member USER GROUP ACCESS", fields separated by tabs.
void loadSecurity(const std::string& dataFolder, Server& server);

Reply usersAndGroups(Server& server, Session& session, const Request& request); // AB
Reply userNumber(Server& server, Session& session, const Request& request);     // GI
Reply listMembers(Server& server, Session& session, const Request& request);    // LU
Reply changeMember(Server& server, Session& session, const Request& request);   // UG
Reply deleteItem(Server& server, Session& session, const Request& request);     // DI
Reply validateUser(Server& server, Session& session, const Request& request);   // VS
Reply setPassword(Server& server, Session& session, const Request& request);    // SR
Reply getPassword(Server& server, Session& session, const Request& request);    // PR
Reply deleteUser(Server& server, Session& session, const Request& request);     // DU

} // namespace kvanalysis
