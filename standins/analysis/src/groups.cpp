/*
 * Answers the requests about view groups, which the server keeps in a map by owner and name. Each
 * handler takes server.lock before it touches the stores and holds it until its reply is built;
 * those that change something check the caller's rights under that same hold. A group's views are
 * kept apart in server.views, under owner, group and view name, so deleting and renaming must
 * bring both stores along together. An import goes the other way: it finds the owner and group
 * names inside the view records and makes the groups from them.
 */
#include "groups.h"

#include "layout.h"
#include "server.h"

#include <set>

namespace kvanalysis {

namespace {

// The kind stays STX for replies made of fields alone; those that carry a group's object or a list
// of records pass '?' instead.
Reply groupReply(const std::string& code, std::vector<std::string> fields, char kind = STX)
{
    Reply reply;
    reply.kind = kind;
    reply.code = code;
    reply.fields = std::move(fields);
    return reply;
}

Reply groupBadFields(const std::string& code)
{
    return messageReply(code, 2, 1010, "The request's fields are not the ones this code takes");
}

Reply noGroup(const std::string& code)
{
    return messageReply(code, 2, 1021, "There is no such group");
}

Reply groupNotAllowed(const std::string& code)
{
    return messageReply(code, 2, 1011, "You are not allowed to do this");
}

// Callers hold server.lock already. The owner is the one named in the request or record, so an
// ordinary user passes only when it equals the session's own user id.
bool mayChangeGroup(Server& server, const Session& session, const std::string& owner)
{
    return owner == session.user || hasRight(server, session, "ADMIN");
}

// Owner, name, the five members: a GP reply's fields (the object follows).
std::vector<std::string> groupFields(const std::pair<std::string, std::string>& key, const ViewGroup& group)
{
    std::vector<std::string> fields{key.first, key.second};
    fields.insert(fields.end(), group.members.begin(), group.members.end());
    return fields;
}

// Views of a group "exported": each 286-byte record followed by its object
// of the length at 282; false when the stream is not one.
bool readViews(const std::string& stream, std::vector<SavedView>& views)
{
    // An empty stream passes and gives no views. In a stream of 296 bytes whose record states a
    // length of 10, the record takes 286, the object the 10 left, and the loop ends exactly at
    // 296.
    for (size_t at = 0; at < stream.size();) {
        if (stream.size() - at < kViewRecordSize)
            return false;
        SavedView view{stream.substr(at, kViewRecordSize), {}};
        const long long length = recordInteger(view.record, 282, 4, true);
        at += kViewRecordSize;
        // The sign is tested before the cast, since -1 would become a huge size_t. Comparing with
        // the bytes that are left, instead of adding the length to the position, cannot overflow.
        if (length < 0 || static_cast<size_t>(length) > stream.size() - at)
            return false;
        view.object = stream.substr(at, static_cast<size_t>(length));
        at += static_cast<size_t>(length);
        views.push_back(std::move(view));
    }
    return true;
}

} // namespace

// Kind "1" creates a group (not one there already), "0" changes one:
// name, owner, the five members, and the object as a binary item.
Reply sendGroup(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    // The size test comes before any field is indexed. An empty name is refused, while the five
    // members are stored as they come, without a look at their values.
    if (!request.composite || f.size() != 8 || (f[0] != "1" && f[0] != "0") || request.binaries.size() != 1 ||
        f[1].empty())
        return groupBadFields("CG");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!mayChangeGroup(server, session, f[2]))
        return groupNotAllowed("CG");
    // The request gives the name before the owner, the key the owner before the name. As the owner
    // is part of the key, a change naming another owner looks for another group and does not hand
    // this one over.
    const std::pair<std::string, std::string> key{f[2], f[1]};
    // Both sides equal means the request does not fit the store: "1" with the group there (true ==
    // true) is a duplicate, "0" with none there (false == false) is a missing group. The other two
    // pairs go on.
    if ((f[0] == "1") == (server.groups.count(key) > 0))
        return f[0] == "1" ? messageReply("CG", 2, 1022, "The group exists already") : noGroup("CG");
    // One assignment serves both kinds: it inserts a new group or replaces all five members and
    // the object of the old one. The group's views are left as they are.
    server.groups[key] = {{f[3], f[4], f[5], f[6], f[7]}, request.binaries[0]};
    return groupReply("CG", {"1"});
}

Reply groupProperties(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 2)
        return groupBadFields("GP");
    std::lock_guard<std::mutex> hold(server.lock);
    auto found = server.groups.find({f[0], f[1]});
    if (found == server.groups.end())
        return noGroup("GP");
    std::vector<std::string> fields = groupFields(found->first, found->second);
    // The leading "1" makes eight fields in all: it, the owner, the name and the five members.
    fields.insert(fields.begin(), "1");
    Reply reply = groupReply("GP", fields, '?');
    reply.binaries = {found->second.object};
    return reply;
}

// The groups of the first user id: their count, then eight fields a group.
Reply groupList(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 4)
        return groupBadFields("94");
    std::lock_guard<std::mutex> hold(server.lock);
    // The "0" holds the count's place until the records are gathered, as the number is not known
    // before the loop ends.
    Reply reply = groupReply("94", {"1", "0"}, '?');
    for (const auto& [key, group] : server.groups)
        if (key.first == f[0])
            reply.records.push_back({groupFields(key, group), group.object});
    reply.fields[1] = std::to_string(reply.records.size());
    return reply;
}

// Every shared group: their count, then owner, name and object of each.
Reply sharedGroups(Server& server, Session&, const Request& request)
{
    if (request.fields.size() != 1)
        return groupBadFields("GC");
    std::lock_guard<std::mutex> hold(server.lock);
    Reply reply = groupReply("GC", {"1", "0"}, '?');
    // The whole map is walked, whoever the caller is, so groups shared by other users are found
    // too.
    for (const auto& [key, group] : server.groups)
        if (group.members[4] == "1")
            reply.records.push_back({{key.first, key.second}, group.object});
    reply.fields[1] = std::to_string(reply.records.size());
    return reply;
}

Reply groupIsShared(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 2)
        return groupBadFields("GS");
    std::lock_guard<std::mutex> hold(server.lock);
    auto found = server.groups.find({f[0], f[1]});
    // A group that does not exist answers "0" just like one that is not shared; the end test must
    // stay first, because found may not be dereferenced without it.
    return groupReply("GS", {found != server.groups.end() && found->second.members[4] == "1" ? "1" : "0"});
}

Reply groupIsUnique(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    std::lock_guard<std::mutex> hold(server.lock);
    // The second field is "1" while the owner and name are free and "0" once a group has them.
    return groupReply("VU", {"1", server.groups.count({f[0], f[1]}) > 0 ? "0" : "1"});
}

// The group and its views go; the reply has no fields.
Reply deleteGroup(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 2)
        return groupBadFields("DP");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!mayChangeGroup(server, session, f[0]))
        return groupNotAllowed("DP");
    // erase returns how many entries went, so 0 means there was no such group, and the views are
    // then not touched.
    if (server.groups.erase({f[0], f[1]}) == 0)
        return noGroup("DP");
    // Views know their group only by the first two parts of their key. Any left behind would show
    // up again under a group made later with the same owner and name.
    std::erase_if(server.views, [&](const auto& v) { return std::get<0>(v.first) == f[0] && std::get<1>(v.first) == f[1]; });
    return groupReply("DP", {});
}

// Old owner and name, new owner and name; the group's views move with it.
Reply renameGroup(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 4 || f[3].empty())
        return groupBadFields("RG");
    std::lock_guard<std::mutex> hold(server.lock);
    // Both owners are checked because a rename may also hand the group to someone else. An
    // ordinary user therefore can rename only within his own groups; moving one between owners
    // takes an administrator.
    if (!mayChangeGroup(server, session, f[0]) || !mayChangeGroup(server, session, f[2]))
        return groupNotAllowed("RG");
    auto found = server.groups.find({f[0], f[1]});
    // A target that is taken gets the same reply as a missing source. This also covers a rename to
    // the very same owner and name, which would otherwise be erased right after being written.
    if (found == server.groups.end() || server.groups.count({f[2], f[3]}) > 0)
        return noGroup("RG");
    // Inserting into a std::map leaves its iterators valid, so found can still be read here and
    // erased on the next line.
    server.groups[{f[2], f[3]}] = found->second;
    server.groups.erase(found);
    // Renamed views wait here until the walk is over, so that the loop cannot meet them again
    // under their new key.
    ViewStore moved;
    for (auto it = server.views.begin(); it != server.views.end();) {
        if (std::get<0>(it->first) == f[0] && std::get<1>(it->first) == f[1]) {
            SavedView view = it->second;
            // The record carries the owner and group name as well as the key does, so both are
            // rewritten to agree. The slots of 31 and 21 bytes keep at most 30 and 20 bytes of
            // text before the NUL.
            putRecordText(view.record, 0, 31, f[2]);
            putRecordText(view.record, 31, 21, f[3]);
            moved[{f[2], f[3], std::get<2>(it->first)}] = view;
            // erase hands back the next view, so the iterator is advanced either here or in the
            // else branch, not in both.
            it = server.views.erase(it);
        } else {
            ++it;
        }
    }
    server.views.merge(moved);
    return groupReply("RG", {"1"});
}

// The owners of groups: their count, then the names.
Reply groupOwners(Server& server, Session&, const Request& request)
{
    if (request.fields.size() != 1)
        return groupBadFields("GO");
    std::lock_guard<std::mutex> hold(server.lock);
    // The set drops repeats and sorts the names: two groups of A and one of B give the fields "1",
    // "2", "A", "B".
    std::set<std::string> owners;
    for (const auto& entry : server.groups)
        owners.insert(entry.first.first);
    std::vector<std::string> fields{"1", std::to_string(owners.size())};
    fields.insert(fields.end(), owners.begin(), owners.end());
    return groupReply("GO", fields);
}

// The user's groups: their count, then the names.
Reply groupNames(Server& server, Session&, const Request& request)
{
    if (request.fields.size() != 1)
        return groupBadFields("GG");
    std::lock_guard<std::mutex> hold(server.lock);
    std::vector<std::string> fields{"1", "0"};
    for (const auto& entry : server.groups)
        if (entry.first.first == request.fields[0])
            fields.push_back(entry.first.second);
    // The two leading fields are not names: with three groups found there are five fields, and the
    // count becomes "3".
    fields[1] = std::to_string(fields.size() - 2);
    return groupReply("GG", fields);
}

// The database of the group's first view.
Reply firstDatabase(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 2)
        return groupBadFields("FD");
    std::lock_guard<std::mutex> hold(server.lock);
    // First means first in the order of the store's keys, not the view saved earliest. A group
    // that exists but has no views ends at the same reply as a missing one.
    for (const auto& [key, view] : server.views)
        if (std::get<0>(key) == f[0] && std::get<1>(key) == f[1])
            return groupReply("FD", {"1", recordText(view.record, 132, 36)});
    return noGroup("FD");
}

// An exported group's stream: its views stored under their own keys (the
// group made when missing), each the user's own unless an administrator's.
Reply importGroup(Server& server, Session& session, const Request& request)
{
    std::vector<SavedView> views;
    // The stream is read in full before the lock is taken, and one that breaks off midway is
    // refused whole, whatever views were read before the break.
    if (!request.composite || !request.fields.empty() || request.binaries.size() != 1 ||
        !readViews(request.binaries[0], views))
        return groupBadFields("IT");
    std::lock_guard<std::mutex> hold(server.lock);
    // Every record's owner is checked before anything is stored, so one foreign view refuses the
    // import without leaving half of it behind.
    for (const SavedView& view : views)
        if (!mayChangeGroup(server, session, recordText(view.record, 0, 31)))
            return groupNotAllowed("IT");
    for (const SavedView& view : views) {
        const std::string owner = recordText(view.record, 0, 31), group = recordText(view.record, 31, 21);
        // try_emplace leaves a group that is already there alone, with its members and object. A
        // new one gets "0" as its last member and so is not shared.
        server.groups.try_emplace({owner, group}, ViewGroup{{"0", "0", "", "0", "0"}, {}});
        // A view with the same owner, group and name is replaced; when the stream holds one twice,
        // the later one stays.
        server.views[{owner, group, recordText(view.record, 52, 21)}] = view;
    }
    return groupReply("IT", {"1"});
}

} // namespace kvanalysis
