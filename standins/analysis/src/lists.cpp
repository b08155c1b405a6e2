#include "lists.h"

#include "server.h"

#include <algorithm>

namespace kvanalysis {

namespace {

Reply listsReply(const std::string& code, std::vector<std::string> fields)
{
    Reply reply;
    reply.code = code;
    reply.fields = std::move(fields);
    return reply;
}

Reply listsBadFields(const std::string& code)
{
    return messageReply(code, 2, 1010, "The request's fields are not the ones this code takes");
}

bool mayChangeList(Server& server, const Session& session, const SavedList& list)
{
    return list.owner == session.user || hasRight(server, session, "ADMIN");
}

// An entry as FL gives it: the kind, then the text at 308, 202, 101 and 0,
// the number and the flag; a date list's fourteen numbers (those not kept
// are 0), or a member list's name count and names.
void appendEntry(const SavedList& list, std::vector<std::string>& fields)
{
    const auto& m = list.members;
    fields.insert(fields.end(), {list.dates ? "1" : "0", m[5], m[2], m[1], m[0], m[3], m[4]});
    if (!list.dates) {
        fields.push_back(std::to_string(list.rest.size()));
        fields.insert(fields.end(), list.rest.begin(), list.rest.end());
        return;
    }
    // Reply fields 7 to 20 carry the numbers at 343, 339, 341, 345, ..., 351, 357, 353, 355, 359, ..., 365.
    std::vector<std::string> numbers(14, "0");
    numbers[0] = list.rest[2];
    numbers[1] = list.rest[0];
    numbers[2] = list.rest[1];
    numbers[7] = list.rest[5];
    numbers[8] = list.rest[3];
    numbers[9] = list.rest[4];
    fields.insert(fields.end(), numbers.begin(), numbers.end());
}

} // namespace

// The lists the lines name (every list when there are none): their number,
// then each entry.
Reply fillLists(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() < 3 || f[2] != std::to_string(f.size() - 3))
        return listsBadFields("FL");
    std::lock_guard<std::mutex> hold(server.lock);
    std::vector<std::string> fields{"1", "0"};
    size_t count = 0;
    for (const auto& [name, list] : server.lists)
        if (f.size() == 3 || std::find(f.begin() + 3, f.end(), name) != f.end()) {
            appendEntry(list, fields);
            ++count;
        }
    fields[1] = std::to_string(count);
    return listsReply("FL", fields);
}

// Kind "1" a member list and its names, "0" a date list and six numbers.
Reply saveList(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    const bool dates = !f.empty() && f[0] == "0";
    if (f.size() < 10 || (f[0] != "0" && f[0] != "1") || f[1].empty() || (dates && f.size() != 16))
        return listsBadFields("SL");
    std::lock_guard<std::mutex> hold(server.lock);
    auto found = server.lists.find(f[1]);
    if (found != server.lists.end() && !mayChangeList(server, session, found->second))
        return messageReply("SL", 2, 1011, "You are not allowed to do this");
    SavedList list{found != server.lists.end() ? found->second.owner : session.user, dates,
                   {f.begin() + 4, f.begin() + 10}, {f.begin() + 10, f.end()}};
    server.lists[f[1]] = list;
    return listsReply("SL", {"1"});
}

// The list and, when named, the second one; the user id must be the caller's.
Reply deleteList(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 3)
        return listsBadFields("DL");
    std::lock_guard<std::mutex> hold(server.lock);
    auto found = server.lists.find(f[0]);
    if (found == server.lists.end())
        return messageReply("DL", 2, 1024, "There is no such list");
    if (f[2] != session.user || !mayChangeList(server, session, found->second))
        return messageReply("DL", 2, 1011, "You are not allowed to do this");
    server.lists.erase(found);
    auto second = server.lists.find(f[1]);
    if (second != server.lists.end() && mayChangeList(server, session, second->second))
        server.lists.erase(second);
    return listsReply("DL", {"1"});
}

} // namespace kvanalysis
