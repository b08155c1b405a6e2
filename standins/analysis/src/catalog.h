// The stand-in's groups of model and lookup entries (name, GS, definition
// path) with their stored definitions, and the data formats of each model,
// answering LT, DM, LL, SA, DF and SM.
#pragma once

#include "wire.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace kvanalysis {

struct Server;
struct Session;

struct Entry {
    std::string text;  // name, GS, definition path
    std::string third; // the third text given with it
    std::string data;  // the definition's bytes
};

struct Group {
    std::map<std::string, Entry> models, lookups;
};

struct Catalog {
    std::map<std::string, Group> groups;
    // Per model, its formats as the nine fields of a DF reply.
    std::map<std::string, std::vector<std::array<std::string, 9>>> formats;
};

// Reads DIR/catalog.txt when there is one: lines "group NAME", "model GROUP
// NAME PATH" and "lookup GROUP NAME PATH", fields separated by tabs.
void loadCatalog(const std::string& dataFolder, Catalog& catalog);

Reply listEntries(Server& server, Session& session, const Request& request);    // LT
Reply deleteEntry(Server& server, Session& session, const Request& request);    // DM
Reply loadEntry(Server& server, Session& session, const Request& request);      // LL
Reply saveEntry(Server& server, Session& session, const Request& request);      // SA
Reply loadFormats(Server& server, Session& session, const Request& request);    // DF
Reply saveFormats(Server& server, Session& session, const Request& request);    // SM

// The nine DF fields of one 220-byte data-format record.
std::array<std::string, 9> formatFields(const char* record);

} // namespace kvanalysis
