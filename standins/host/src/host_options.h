// kvhost's command line and the preparation of its data folder: user
// profiles made or changed before serving, and the demo library of a new
// folder.
#pragma once

#include "job.h"

#include <string>
#include <utility>
#include <vector>

namespace kvhost {

struct HostOptions {
    HostConfig config;
    uint16_t port = 0;
    std::vector<std::pair<std::string, std::string>> users;         // user, password
    std::vector<std::string> expired;                                // users whose password has expired
    std::vector<std::pair<std::string, std::string>> libraryLists;  // user, libraries
    std::vector<std::pair<std::string, std::string>> authorities;   // user, special authorities
    bool demoCatalog = false;  // the product library, groups and applications of the demo
    std::string demoSqlite;    // the database file of the demo's SQLite source, mapped in JDBCODBC
};

constexpr char kUsage[] =
    "usage: kvhost --data DIR [--port N] [--ccsid N] [--split[=BYTES]]\n"
    "              [--user NAME:PASSWORD]... [--user-file FILE|-]... [--expire NAME]...\n"
    "              [--library-list NAME:LIBRARIES]...\n"
    "              [--special-authority NAME:AUTHORITIES]... [--query-resource NAME:KEYWORD=VALUE]...\n"
    "              [--server-level TEXT] [--host-version TEXT] [--host-library TEXT]\n"
    "              [--enforce-all-object 0|1]\n"
    "              [--record-values FILE] [--catalog-names] [--whole-catalog-results]\n"
    "              [--max-sign-on-attempts N|*NOMAX] [--max-connections N] [--max-user-connections N]\n"
    "              [--idle-timeout SECONDS]\n"
    "              [--read-timeout SECONDS] [--job-memory BYTES] [--job-temp-space BYTES]\n"
    "              [--demo-catalog] [--demo-sqlite FILE]\n"
    "              [--rdb-directory NAME]... [--refuse-sp-db2-dbn]\n"
    "              [--for-tests]\n"
    "              [--erp-environment]\n";

// Reads the arguments (without the program name); false with a reason.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& why);

// Makes the data folder and its profile table (a new folder also gets the
// demo library) and applies the user options; false with a reason.
bool prepareDataFolder(const HostOptions& options, std::string& why);

} // namespace kvhost
