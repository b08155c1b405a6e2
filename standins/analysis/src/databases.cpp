/*
 * Answers the requests that list, rename, describe, store and delete the databases held in
 * server.databases, that store the connections, and one that merely acknowledges. Each handler
 * tests the shape of the request's fields first. Those that touch shared state then hold
 * server.lock until their reply is built, and those that change something ask hasRight for ADMIN
 * under that lock, so a refusal leaves the state as it was. Deleting a database also reaches into
 * server.security.
 */
#include "databases.h"

#include "server.h"

namespace kvanalysis {

namespace {

Reply databaseReply(const std::string& code, std::vector<std::string> fields)
{
    Reply reply;
    reply.code = code;
    reply.fields = std::move(fields);
    return reply;
}

Reply databaseBadFields(const std::string& code)
{
    return messageReply(code, 2, 1010, "The request's fields are not the ones this code takes");
}

Reply databaseNotAllowed(const std::string& code)
{
    return messageReply(code, 2, 1011, "You are not allowed to do this");
}

} // namespace

// Their number, then the names.
Reply allDatabases(Server& server, Session&, const Request& request)
{
    if (!request.fields.empty())
        return databaseBadFields("AA");
    std::lock_guard<std::mutex> hold(server.lock);
    std::vector<std::string> fields{std::to_string(server.databases.info.size())};
    for (const auto& entry : server.databases.info)
        fields.push_back(entry.first);
    return databaseReply("AA", fields);
}

// "1" when the first database now has the second name, else "0".
Reply renameDatabase(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 2 || f[1].empty())
        return databaseBadFields("ND");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!hasRight(server, session, "ADMIN"))
        return databaseNotAllowed("ND");
    auto& info = server.databases.info;
    auto found = info.find(f[0]);
    // Renaming a database to itself is refused here too, since count finds the name; the copy and
    // erase below would otherwise drop the entry.
    if (found == info.end() || info.count(f[1]) > 0)
        return databaseReply("ND", {"0"});
    // Inserting into a std::map leaves found valid, so the members can be copied first and the old
    // entry erased after.
    info[f[1]] = found->second;
    info.erase(found);
    return databaseReply("ND", {"1"});
}

// Their number, then seven fields each: the five members, then the number
// of connections stored and their value.
Reply databaseInfo(Server& server, Session&, const Request& request)
{
    if (!request.fields.empty())
        return databaseBadFields("DA");
    std::lock_guard<std::mutex> hold(server.lock);
    const Databases& d = server.databases;
    std::vector<std::string> fields{std::to_string(d.info.size())};
    for (const auto& [name, members] : d.info) {
        fields.push_back(name);
        fields.insert(fields.end(), members.begin(), members.end());
        // Connections belong to the server, not to one database, so each row repeats the same two
        // values: two databases give 1 + 2 * 7 = 15 fields.
        fields.insert(fields.end(), {std::to_string(d.connections.size()), d.connectionsValue});
    }
    return databaseReply("DA", fields);
}

Reply storeDatabase(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 5 || f[0].empty())
        return databaseBadFields("SI");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!hasRight(server, session, "ADMIN"))
        return databaseNotAllowed("SI");
    // A known name has its four members replaced; an unknown one is added.
    server.databases.info[f[0]] = {f[1], f[2], f[3], f[4]};
    return databaseReply("SI", {"1"});
}

// The value, the number of lines, then the lines.
Reply storeConnections(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    // The count must be the exact decimal text: for "v", "2", "a", "b" it is 4 - 2, so "2" passes
    // and "02" does not. Testing the size first keeps the subtraction from wrapping.
    if (f.size() < 2 || f[1] != std::to_string(f.size() - 2))
        return databaseBadFields("SC");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!hasRight(server, session, "ADMIN"))
        return databaseNotAllowed("SC");
    server.databases.connectionsValue = f[0];
    server.databases.connections.assign(f.begin() + 2, f.end());
    return databaseReply("SC", {"1"});
}

// The database and its password records go.
Reply deleteSystem(Server& server, Session& session, const Request& request)
{
    if (request.fields.size() != 1)
        return databaseBadFields("DY");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!hasRight(server, session, "ADMIN"))
        return databaseNotAllowed("DY");
    if (server.databases.info.erase(request.fields[0]) == 0)
        return messageReply("DY", 2, 1023, "There is no such database");
    // Password records have the database name as the second half of their key; left behind, they
    // would apply again to a database stored later under this name.
    std::erase_if(server.security.passwords, [&](const auto& r) { return r.first.second == request.fields[0]; });
    return databaseReply("DY", {"1"});
}

// Touches no server state, hence no lock.
Reply synchronize(Server&, Session&, const Request& request)
{
    if (!request.fields.empty())
        return databaseBadFields("SS");
    return databaseReply("SS", {"1"});
}

} // namespace kvanalysis
