// The stand-in's saved views: each kept as the 286-byte record a client
// sent (its address slot 0) with the view's object, by owner, group and
// name; answering GV, VL, VU, DV, EX, SY, CV, 92 and 93. Users change only
// views of their own, administrators any.
#pragma once

#include "wire.h"

#include <map>
#include <string>
#include <tuple>

namespace kvanalysis {

struct Server;
struct Session;

constexpr size_t kViewRecordSize = 286;

struct SavedView {
    std::string record; // 286 bytes, little-endian numbers
    std::string object;
};
using ViewKey = std::tuple<std::string, std::string, std::string>; // owner, group, name
using ViewStore = std::map<ViewKey, SavedView>;

Reply viewProperties(Server& server, Session& session, const Request& request); // GV
Reply viewList(Server& server, Session& session, const Request& request);       // VL
Reply isUnique(Server& server, Session& session, const Request& request);       // VU: a view, or a group
Reply deleteView(Server& server, Session& session, const Request& request);     // DV
Reply exportViews(Server& server, Session& session, const Request& request);    // EX
Reply saveView(Server& server, Session& session, const Request& request);       // SY
Reply copyView(Server& server, Session& session, const Request& request);       // CV
Reply viewGroups(Server& server, Session& session, const Request& request);     // 92
Reply viewNames(Server& server, Session& session, const Request& request);      // 93

} // namespace kvanalysis
