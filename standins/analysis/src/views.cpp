/*
 * Keeps saved views and answers the requests that show, list, save, copy, delete and export them.
 * A view is a fixed-size record plus an object of free length, stored in a map ordered by owner,
 * group and view name. The record stays in the byte layout the client sent, and its parts are read
 * by offset when needed. Handlers check the shape of the request first, then take server.lock and
 * hold it until they return. Requests that change views also need the session's user to be the
 * owner or an administrator, while reading does not.
 */
#include "views.h"

#include "groups.h"
#include "layout.h"
#include "server.h"

namespace kvanalysis {

namespace {

Reply textReply(const std::string& code, std::vector<std::string> fields)
{
    Reply reply;
    reply.code = code;
    reply.fields = std::move(fields);
    return reply;
}

Reply listReply(const std::string& code, std::vector<std::string> fields, std::vector<std::string> binaries)
{
    Reply reply = textReply(code, std::move(fields));
    reply.kind = '?';
    reply.binaries = std::move(binaries);
    return reply;
}

Reply refused(const std::string& code, int number, const std::string& text)
{
    return messageReply(code, 2, number, text);
}

// The three names lie back to back at 0, 31 and 52. Taking the key from the record itself keeps
// the map's key and the stored bytes in step. Callers check the record's size first.
ViewKey keyOf(const std::string& record)
{
    return {recordText(record, 0, 31), recordText(record, 31, 21), recordText(record, 52, 21)};
}

bool mayChange(Server& server, const Session& session, const std::string& owner)
{
    return owner == session.user || hasRight(server, session, "ADMIN");
}

// The members of a record as a GV reply gives them, after its status.
std::vector<std::string> viewFields(const std::string& r)
{
    // The fields follow the reply's order, not the record's: the text at 132 comes before the real
    // at 73 and the text at 81. The parts adjoin, for example 81 + 51 = 132, 132 + 36 = 168 and
    // 168 + 76 = 244, so changing one width shifts every offset after it.
    std::vector<std::string> f{"1", recordText(r, 0, 31), recordText(r, 31, 21), recordText(r, 52, 21), recordText(r, 132, 36),
                               recordReal(r, 73), recordText(r, 81, 51), recordText(r, 168, 76)};
    // Five one-byte numbers at 244 to 248, each sent as a field of its own.
    for (size_t at = 244; at <= 248; ++at)
        f.push_back(std::to_string(recordInteger(r, at, 1, false)));
    f.push_back(std::to_string(recordInteger(r, 249, 4, true)));
    f.push_back(std::to_string(recordInteger(r, 253, 4, true)));
    f.push_back(recordText(r, 257, 21));
    return f;
}

// A record as a client must send it: 286 bytes, the address slot 0 and the
// length at 282 that of the object after it.
bool wellFormed(const std::string& record, const std::string& object)
{
    // The size comes first because the later checks read at fixed offsets up to 286. An empty view
    // name is refused, as exportViews takes an empty name to mean the whole group.
    return record.size() == kViewRecordSize && record.substr(278, 4) == std::string(4, '\0') &&
           recordInteger(record, 282, 4, true) == static_cast<long long>(object.size()) &&
           !std::get<2>(keyOf(record)).empty();
}

} // namespace

Reply viewProperties(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 3)
        return refused("GV", 1010, "The request's fields are not the ones this code takes");
    std::lock_guard<std::mutex> hold(server.lock);
    auto found = server.views.find({f[0], f[1], f[2]});
    if (found == server.views.end())
        return refused("GV", 1020, "There is no such view");
    return listReply("GV", viewFields(found->second.record), {found->second.object});
}

// The views of an owner and group (an empty filter text matches all): the
// count, the records in one item, then each record's object.
Reply viewList(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 15)
        return refused("VL", 1010, "The request's fields are not the ones this code takes");
    std::lock_guard<std::mutex> hold(server.lock);
    std::string records;
    std::vector<std::string> objects;
    // Only the first two of the 15 fields filter. Records and objects are gathered in the same
    // pass, so the nth object belongs to the nth record.
    for (const auto& [key, view] : server.views)
        if ((f[0].empty() || std::get<0>(key) == f[0]) && (f[1].empty() || std::get<1>(key) == f[1])) {
            records += view.record;
            objects.push_back(view.object);
        }
    // Three views give the count 3, one item of 3 * 286 = 858 bytes and three objects. With no
    // views the count is 0 and there are no items at all.
    if (!objects.empty())
        objects.insert(objects.begin(), records);
    return listReply("VL", {std::to_string(records.size() / kViewRecordSize)}, objects);
}

Reply isUnique(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    // Two fields ask about a group rather than a view; that request is passed on before the lock
    // is taken here.
    if (f.size() == 2)
        return groupIsUnique(server, session, request);
    if (f.size() != 3)
        return refused("VU", 1010, "The request's fields are not the ones this code takes");
    std::lock_guard<std::mutex> hold(server.lock);
    // "1" means the name is still free, "0" that a view already has it.
    return textReply("VU", {"1", server.views.count({f[0], f[1], f[2]}) > 0 ? "0" : "1"});
}

Reply deleteView(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 3)
        return refused("DV", 1010, "The request's fields are not the ones this code takes");
    std::lock_guard<std::mutex> hold(server.lock);
    // The right is judged from the owner named in the request, before it is known whether the view
    // exists.
    if (!mayChange(server, session, f[0]))
        return refused("DV", 1011, "You are not allowed to do this");
    if (server.views.erase({f[0], f[1], f[2]}) == 0)
        return refused("DV", 1020, "There is no such view");
    return textReply("DV", {"1"});
}

// A view (or, for an empty view name, every view of its group) as its
// records, each followed by its object, in one binary reply.
Reply exportViews(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 3)
        return refused("EX", 1010, "The request's fields are not the ones this code takes");
    std::lock_guard<std::mutex> hold(server.lock);
    Reply reply;
    reply.kind = '_';
    reply.code = "EX";
    reply.binaries = {std::string()};
    for (const auto& [key, view] : server.views)
        if (std::get<0>(key) == f[0] && std::get<1>(key) == f[1] && (f[2].empty() || std::get<2>(key) == f[2]))
            reply.binaries[0] += view.record + view.object;
    return reply;
}

Reply saveView(Server& server, Session& session, const Request& request)
{
    // The number of items is tested before wellFormed, so both exist when they are read.
    if (!request.composite || request.fields.size() != 1 || request.binaries.size() != 2 ||
        !wellFormed(request.binaries[0], request.binaries[1]))
        return refused("SY", 1010, "The request's fields are not the ones this code takes");
    std::lock_guard<std::mutex> hold(server.lock);
    // The owner comes from the record, the same bytes that give the key, so the right is checked
    // for the place actually written.
    if (!mayChange(server, session, std::get<0>(keyOf(request.binaries[0]))))
        return refused("SY", 1011, "You are not allowed to do this");
    // Replaces a view that already has this key.
    server.views[keyOf(request.binaries[0])] = {request.binaries[0], request.binaries[1]};
    return textReply("SY", {"1"});
}

// Kind "1" copies the source view to the target, "2" renames it.
Reply copyView(Server& server, Session& session, const Request& request)
{
    // The items are the source record and object, then the target record and object. Of the source
    // only its names are used, to find the stored view, and the target's object serves only for
    // the shape check.
    const auto& b = request.binaries;
    if (!request.composite || request.fields.size() != 1 || (request.fields[0] != "1" && request.fields[0] != "2") ||
        b.size() != 4 || !wellFormed(b[0], b[1]) || !wellFormed(b[2], b[3]))
        return refused("CV", 1010, "The request's fields are not the ones this code takes");
    std::lock_guard<std::mutex> hold(server.lock);
    const bool rename = request.fields[0] == "2";
    auto source = server.views.find(keyOf(b[0]));
    if (source == server.views.end())
        return refused("CV", 1020, "There is no such view");
    // A copy needs the right over the target's owner only; a rename also removes the source, so it
    // needs the right over that owner too.
    if (!mayChange(server, session, std::get<0>(keyOf(b[2]))) ||
        (rename && !mayChange(server, session, std::get<0>(source->first))))
        return refused("CV", 1011, "You are not allowed to do this");
    // Taken before the erase below, which makes the source iterator unusable.
    SavedView copy{b[2], source->second.object};
    // The copy's length is its object's.
    const int32_t length = static_cast<int32_t>(copy.object.size());
    // The target record came with the length of the object sent beside it. If that was 10 bytes
    // and the stored object has 300, the length must become 300 or exported views could not be
    // split correctly.
    copy.record.replace(282, 4, reinterpret_cast<const char*>(&length), 4);
    // Erasing comes before storing so that renaming a view to its own key keeps it; the other way
    // round would delete what was just stored.
    if (rename)
        server.views.erase(source);
    server.views[keyOf(b[2])] = copy;
    return textReply("CV", {"1"});
}

// The groups holding views of the user id (field 5): their number, then
// each group's name as a binary item.
Reply viewGroups(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 11)
        return refused("92", 1010, "The request's fields are not the ones this code takes");
    std::lock_guard<std::mutex> hold(server.lock);
    std::vector<std::string> names;
    // The map's order puts an owner's views of one group next to each other, so comparing with the
    // last name is enough: Sales, Sales, Stock gives two names.
    for (const auto& [key, view] : server.views)
        if (std::get<0>(key) == f[5] && (names.empty() || names.back() != std::get<1>(key)))
            names.push_back(std::get<1>(key));
    return listReply("92", {"1", std::to_string(names.size())}, names);
}

// The number of views of the user id (field 4) and group (field 5), and
// their names, one a line, in a binary item.
Reply viewNames(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 10)
        return refused("93", 1010, "The request's fields are not the ones this code takes");
    std::lock_guard<std::mutex> hold(server.lock);
    std::string names;
    int count = 0;
    for (const auto& [key, view] : server.views)
        if (std::get<0>(key) == f[4] && std::get<1>(key) == f[5]) {
            // Each name ends its line, the last one included: views A and B give "A\r\nB\r\n" and
            // the count 2. With no views the reply still carries one item, which is empty.
            names += std::get<2>(key) + "\r\n";
            ++count;
        }
    return listReply("93", {"1", std::to_string(count)}, {names});
}

} // namespace kvanalysis
