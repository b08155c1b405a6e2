// The stand-in's stored binary objects (BLOBs), kept per user by type and
// name in memory, answering BN, GB, SB and DB.
#pragma once

#include "wire.h"

#include <map>
#include <string>

namespace kvanalysis {

struct Server;
struct Session;

// User, then type, then name: the object's bytes as sent.
using BlobStore = std::map<std::string, std::map<std::string, std::map<std::string, std::string>>>;

Reply listBlobs(Server& server, Session& session, const Request& request);  // BN
Reply getBlob(Server& server, Session& session, const Request& request);    // GB
Reply saveBlob(Server& server, Session& session, const Request& request);   // SB
Reply deleteBlob(Server& server, Session& session, const Request& request); // DB

} // namespace kvanalysis
