// Request "91": a binary command record (folder listing, folder and file
// operations, security, environment values, open and save, schedules)
// answered with a
// reply record in the binary item of a list reply.
#pragma once

#include "records.h"
#include "wire.h"

namespace kvanalysis {

struct Server;
struct Session;

Reply runCommand(Server& server, Session& session, const Request& request);

// One command's reply bytes (record count and records).
using CommandHandler = std::string (*)(Server&, Session&, const Command&);

std::string listFolder(Server&, Session&, const Command&);     // 1000
std::string createFolder(Server&, Session&, const Command&);   // 1100
std::string renamePath(Server&, Session&, const Command&);     // 1200
std::string deletePath(Server&, Session&, const Command&);     // 1300
std::string setSecurity(Server&, Session&, const Command&);    // 1400
std::string getSecurity(Server&, Session&, const Command&);    // 1500
std::string pathExists(Server&, Session&, const Command&);     // 1600
std::string environment(Server&, Session&, const Command&);    // 1700
std::string openFile(Server&, Session&, const Command&);       // 2100
std::string saveFile(Server&, Session&, const Command&);       // 2200
std::string addSchedule(Server&, Session&, const Command&);    // 3100
std::string updateSchedule(Server&, Session&, const Command&); // 3200
std::string removeSchedule(Server&, Session&, const Command&); // 3300
std::string scheduleInfo(Server&, Session&, const Command&);   // 3400
std::string listSchedules(Server&, Session&, const Command&);  // 3500
std::string listHosts(Server&, Session&, const Command&);      // 3600
std::string runSchedule(Server&, Session&, const Command&);    // 3700
std::string scheduleMessages(Server&, Session&, const Command&); // 3800
std::string scheduleTraces(Server&, Session&, const Command&); // 3900
std::string clearTraces(Server&, Session&, const Command&);    // 4000

// A status-100 error (severity 2) as a whole reply.
std::string errorReply(const std::string& messageId, const std::string& text);

} // namespace kvanalysis
