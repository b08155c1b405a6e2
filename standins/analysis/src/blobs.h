// The stand-in's stored binary objects (BLOBs), kept by type and name in
// memory, answering BN, GB, SB, IB and DB.
#pragma once

#include "wire.h"

#include <map>
#include <tuple>
#include <string>
#include <utility>

namespace kvanalysis {

struct Server;
struct Session;

// Each user keeps objects of his own: (user, type, name) to the bytes.
using BlobStore = std::map<std::tuple<std::string, std::string, std::string>, std::string>;

Reply blobNames(Server& server, Session& session, const Request& request);  // BN
Reply getBlob(Server& server, Session& session, const Request& request);    // GB
Reply saveBlob(Server& server, Session& session, const Request& request);   // SB
Reply isBlob(Server& server, Session& session, const Request& request);     // IB
Reply deleteBlob(Server& server, Session& session, const Request& request); // DB

} // namespace kvanalysis
