// kvanalysis's command line: the data folder, port, users and their rights,
// the server's version, and the per-connection settings (scrambling, the
// key field, the write size, a fault, the version) that a plan file may change.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvanalysis {

// What one connection does; the command line's values unless the plan file
// names others when the connection is made.
struct ConnectionPlan {
    bool scramble = true;
    std::string keyField;  // the CN reply's key field; empty: a key half of its own
    size_t writeSize = 0;  // replies written in pieces of this many bytes; 0: whole
    std::string fault;     // empty: none
    unsigned faultReply = 0; // counted from 1, the greeting first
    std::string version = "4.5.21"; // the VERSION value; below "4.5.21" saves take the old layout
};

struct Options {
    std::string dataFolder;
    uint16_t port = 0;
    std::map<std::string, std::string> users;           // name to password
    std::map<std::string, std::set<std::string>> grants; // name to CRT_SQ, CRT_MOD
    std::string recordFile;
    std::string planFile;
    ConnectionPlan plan;
};

extern const char* const kUsage;

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& why);
// The plan for a new connection: the plan file's single line of options,
// read again at every connection, over the command line's.
ConnectionPlan connectionPlan(const Options& options);
bool isFault(const std::string& name);

} // namespace kvanalysis
