// What every connection of the stand-in shares: the options, the group
// catalogue of models and lookups, the data formats, the file store with its
// rights, the users' stored objects, the schedule instances, their connection
// counts and the request record.
#pragma once

#include "blobs.h"
#include "catalog.h"
#include "databases.h"
#include "filestore.h"
#include "groups.h"
#include "lists.h"
#include "metadata.h"
#include "options.h"
#include "schedules.h"
#include "security.h"
#include "users.h"
#include "views.h"
#include "wire.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace kvanalysis {

// Limits of the stand-in.
constexpr size_t kMaxRequest = 16u << 20;   // bytes of one request body
constexpr int kMaxUserConnections = 8;      // logged-in connections per user
constexpr int kIdleSeconds = 300;           // a connection idle this long is closed

struct Server {
    explicit Server(const Options& o)
        : options(o), files(o.dataFolder + "/files"), metadata(o.dataFolder) {}

    Options options;
    std::mutex lock; // over everything below
    Catalog catalog;
    FileStore files;
    MetadataStore metadata;
    BlobStore blobs;
    Security security;
    ViewStore views;
    GroupStore groups;
    UserStore userDetails;
    Databases databases;
    ListStore lists;
    ScheduleStore schedules;
    std::map<std::string, int> userConnections;
    FILE* record = nullptr;
};

// One connection's state.
struct Session {
    int fd = -1;
    ConnectionPlan plan;
    Key key{};
    bool offered = false;   // the greeting offered scrambling
    bool keyAgreed = false; // both key halves were whole
    bool scrambling = false;
    bool connected = false; // CN done
    std::string user;       // logged in
    unsigned replies = 0;
    const Key* activeKey() const { return scrambling ? &key : nullptr; }
};

// A text reply carrying a server message answering code (severity 2 is an error).
Reply messageReply(const std::string& answering, int severity, int number, const std::string& text);
// A server message with the reply's own code in front ("?": not understood).
Reply notUnderstood();
bool hasRight(Server& server, const Session& session, const std::string& right);

} // namespace kvanalysis
