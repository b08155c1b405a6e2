#include "blobs.h"

#include "server.h"

#include <mutex>

namespace kvanalysis {

namespace {

Reply text(const std::string& code, std::vector<std::string> fields)
{
    Reply reply;
    reply.code = code;
    reply.fields = std::move(fields);
    return reply;
}

} // namespace

// The count and the names; no fields at all when the user has none.
Reply listBlobs(Server& server, Session& session, const Request& request)
{
    if (request.fields.size() != 1)
        return messageReply("BN", 2, 4001, "BN takes a type");
    std::lock_guard<std::mutex> hold(server.lock);
    const auto& named = server.blobs[session.user][request.fields[0]];
    if (named.empty())
        return text("BN", {});
    std::vector<std::string> fields{std::to_string(named.size())};
    for (const auto& [name, bytes] : named)
        fields.push_back(name);
    return text("BN", fields);
}

// "1" and the bytes, or "0" and no bytes.
Reply getBlob(Server& server, Session& session, const Request& request)
{
    if (request.fields.size() != 2)
        return messageReply("GB", 2, 4001, "GB takes a type and a name");
    std::lock_guard<std::mutex> hold(server.lock);
    const auto& named = server.blobs[session.user][request.fields[0]];
    const auto found = named.find(request.fields[1]);
    Reply reply = text("GB", {found != named.end() ? "1" : "0"});
    reply.kind = '?';
    reply.binaries.push_back(found != named.end() ? found->second : std::string());
    return reply;
}

Reply saveBlob(Server& server, Session& session, const Request& request)
{
    if (!request.composite || request.fields.size() != 2 || request.binaries.size() != 1 ||
        request.fields[1].empty())
        return messageReply("SB", 2, 4001, "SB takes a type, a name and the data");
    std::lock_guard<std::mutex> hold(server.lock);
    server.blobs[session.user][request.fields[0]][request.fields[1]] = request.binaries[0];
    return text("SB", {"1"});
}

// Kind "0" deletes one name, "1" every object of the type; the reply echoes
// the kind and says "1" when something was deleted.
Reply deleteBlob(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 3 || (f[0] != "0" && f[0] != "1"))
        return messageReply("DB", 2, 4001, "DB takes a kind (0 or 1), a type and a name");
    std::lock_guard<std::mutex> hold(server.lock);
    auto& named = server.blobs[session.user][f[1]];
    bool deleted = false;
    if (f[0] == "1") {
        deleted = !named.empty();
        named.clear();
    } else {
        deleted = named.erase(f[2]) > 0;
    }
    return text("DB", {f[0], deleted ? "1" : "0"});
}

} // namespace kvanalysis
