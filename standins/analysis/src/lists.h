// The stand-in's member and date lists by name, each with its owner (the
// user who saved it first), its kind, two values, six shared members, and
// its member names or six of its date numbers; answering FL, SL and DL.
// Only a list's owner or an administrator replaces or deletes it.
#pragma once

#include "wire.h"

#include <map>
#include <string>
#include <vector>

namespace kvanalysis {

struct Server;
struct Session;

struct SavedList {
    std::string owner;
    bool dates = false;
    std::vector<std::string> members; // texts at 0, 101, 202, number, flag, text at 308
    std::vector<std::string> rest;    // member names, or the numbers at 339, 341, 343, 353, 355, 357
};
using ListStore = std::map<std::string, SavedList>;

Reply fillLists(Server& server, Session& session, const Request& request);  // FL
Reply saveList(Server& server, Session& session, const Request& request);   // SL
Reply deleteList(Server& server, Session& session, const Request& request); // DL

} // namespace kvanalysis
