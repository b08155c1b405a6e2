// The stand-in's view groups, by owner and name, each with its members as
// sent and its object; answering CG, GP, 94, GC, GS, DP, RG, GO, GG, FD, IT
// and VU for a group. A group whose last member is "1" is shared. Users
// change only groups of their own, administrators any.
#pragma once

#include "wire.h"

#include <array>
#include <map>
#include <string>
#include <utility>

namespace kvanalysis {

struct Server;
struct Session;

struct ViewGroup {
    std::array<std::string, 5> members; // a real, a byte, a text, two bytes, as sent
    std::string object;
};
using GroupStore = std::map<std::pair<std::string, std::string>, ViewGroup>; // owner, name

Reply sendGroup(Server& server, Session& session, const Request& request);      // CG
Reply groupProperties(Server& server, Session& session, const Request& request); // GP
Reply groupList(Server& server, Session& session, const Request& request);      // 94
Reply sharedGroups(Server& server, Session& session, const Request& request);   // GC
Reply groupIsShared(Server& server, Session& session, const Request& request);  // GS
Reply groupIsUnique(Server& server, Session& session, const Request& request);  // VU with two fields
Reply deleteGroup(Server& server, Session& session, const Request& request);    // DP
Reply renameGroup(Server& server, Session& session, const Request& request);    // RG
Reply groupOwners(Server& server, Session& session, const Request& request);    // GO
Reply groupNames(Server& server, Session& session, const Request& request);     // GG
Reply firstDatabase(Server& server, Session& session, const Request& request);  // FD
Reply importGroup(Server& server, Session& session, const Request& request);    // IT

} // namespace kvanalysis
