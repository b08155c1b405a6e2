/*
 * Answers requests about a user's stored binary objects from the one map in the server. Each
 * handler checks the request's fields, then holds server.lock until its reply is built, since
 * sessions share the map. The user in the key comes from the session and not from the request, so
 * a request reaches only that user's objects. An object that is not there is answered with "0",
 * not with an error.
 */
#include "blobs.h"

#include "server.h"

namespace kvanalysis {

namespace {

Reply blobReply(const std::string& code, std::vector<std::string> fields)
{
    Reply reply;
    reply.code = code;
    reply.fields = std::move(fields);
    return reply;
}

Reply blobBadFields(const std::string& code)
{
    return messageReply(code, 2, 1010, "The request's fields are not the ones this code takes");
}

} // namespace

// No objects of the type: no fields; else their number, then the names.
Reply blobNames(Server& server, Session& session, const Request& request)
{
    if (request.fields.size() != 1)
        return blobBadFields("BN");
    std::lock_guard<std::mutex> hold(server.lock);
    std::vector<std::string> names;
    // The map is ordered by user, type and name, so the names come out sorted.
    for (const auto& [key, bytes] : server.blobs)
        if (std::get<0>(key) == session.user && std::get<1>(key) == request.fields[0])
            names.push_back(std::get<2>(key));
    // The count goes in front once the names are known: "a" and "b" give "2", "a", "b".
    if (!names.empty())
        names.insert(names.begin(), std::to_string(names.size()));
    return blobReply("BN", names);
}

// "1" and the object, or "0" and an empty item.
Reply getBlob(Server& server, Session& session, const Request& request)
{
    if (request.fields.size() != 2)
        return blobBadFields("GB");
    std::lock_guard<std::mutex> hold(server.lock);
    auto found = server.blobs.find({session.user, request.fields[0], request.fields[1]});
    Reply reply;
    reply.kind = '?';
    reply.code = "GB";
    reply.fields = {found != server.blobs.end() ? "1" : "0"};
    // There is one binary item either way; the field before it tells a stored empty object from a
    // missing one.
    reply.binaries = {found != server.blobs.end() ? found->second : std::string()};
    return reply;
}

Reply saveBlob(Server& server, Session& session, const Request& request)
{
    // The name may not be empty, but the type may.
    if (!request.composite || request.fields.size() != 2 || request.binaries.size() != 1 ||
        request.fields[1].empty())
        return blobBadFields("SB");
    std::lock_guard<std::mutex> hold(server.lock);
    // Saving under an existing name replaces the object's bytes.
    server.blobs[{session.user, request.fields[0], request.fields[1]}] = request.binaries[0];
    return blobReply("SB", {"1"});
}

Reply isBlob(Server& server, Session& session, const Request& request)
{
    if (request.fields.size() != 2)
        return blobBadFields("IB");
    std::lock_guard<std::mutex> hold(server.lock);
    return blobReply("IB", {server.blobs.count({session.user, request.fields[0], request.fields[1]}) > 0 ? "1" : "0"});
}

// Kind "0" one object, "1" every object of a type; the kind echoed with
// "1" when something was deleted, "0" otherwise.
Reply deleteBlob(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    // Kind "1" needs the third field as well, though only kind "0" uses it.
    if (f.size() != 3 || (f[0] != "0" && f[0] != "1"))
        return blobBadFields("DB");
    std::lock_guard<std::mutex> hold(server.lock);
    size_t deleted = 0;
    if (f[0] == "0") {
        deleted = server.blobs.erase({session.user, f[1], f[2]});
    } else {
        deleted = std::erase_if(server.blobs, [&](const auto& blob) { return std::get<0>(blob.first) == session.user && std::get<1>(blob.first) == f[1]; });
    }
    // The second field is a flag, not a number: three objects deleted by kind "1" still give "1",
    // "1".
    return blobReply("DB", {f[0], deleted > 0 ? "1" : "0"});
}

} // namespace kvanalysis
