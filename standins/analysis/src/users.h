// The stand-in's user records beyond name and number: a text, two numbers
// and an object per user number; answering SU (add, change, update the
// permission record), GU and UD. Administrators add users and update any;
// users change and read only their own.
#pragma once

#include "wire.h"

#include <map>
#include <string>

namespace kvanalysis {

struct Server;
struct Session;

struct UserDetails {
    std::string text, value96, value98, object;
};
using UserStore = std::map<int, UserDetails>; // by user number

Reply sendUser(Server& server, Session& session, const Request& request);      // SU
Reply userData(Server& server, Session& session, const Request& request);      // GU
Reply userDatabases(Server& server, Session& session, const Request& request); // UD

} // namespace kvanalysis
