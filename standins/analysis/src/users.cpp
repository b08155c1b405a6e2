/*
 * Answers the requests that add, change and read single users. A user is spread over three maps:
 * security.users gives the name its number, options.users gives the name its password, which login
 * checks, and userDetails holds the rest by number. sendUser goes from name to number through
 * addUser or changeUser, which return the number as text or "0" when they refuse. The two reading
 * requests go from number to name and compare that name with the session's user. The helpers that
 * touch these maps expect server.lock to be held by the handler.
 */
#include "users.h"

#include "server.h"

namespace kvanalysis {

namespace {

Reply userReply(const std::string& code, std::vector<std::string> fields)
{
    Reply reply;
    reply.code = code;
    reply.fields = std::move(fields);
    return reply;
}

Reply userBadFields(const std::string& code)
{
    return messageReply(code, 2, 1010, "The request's fields are not the ones this code takes");
}

Reply userNotAllowed(const std::string& code)
{
    return messageReply(code, 2, 1011, "You are not allowed to do this");
}

// Scans all users because the map is ordered by name, not number. An empty result means that no
// user has the number.
std::string userNamed(const Security& security, int number)
{
    for (const auto& [name, n] : security.users)
        if (n == number)
            return name;
    return {};
}

// Reads a leading number and ignores what follows, so "12x" gives 12. Text without a number, or
// one too large for int, gives -1.
int numberOf(const std::string& text)
{
    try {
        return std::stoi(text);
    } catch (...) {
        return -1;
    }
}

// Kind "1": a new user (administrators), numbered after the highest.
std::string addUser(Server& server, const std::vector<std::string>& f)
{
    Security& security = server.security;
    if (f[1].empty() || f[3].empty() || security.users.count(f[1]) > 0)
        return "0";
    // Gaps are not filled: users 1, 2 and 5 make the next one 6, and with no users the first is 1.
    // The result is thus never the "0" that stands for refusal.
    int number = 0;
    for (const auto& entry : security.users)
        number = std::max(number, entry.second);
    security.users[f[1]] = ++number;
    server.options.users[f[1]] = f[3];
    return std::to_string(number);
}

// Kinds "0", "2" and "3": a listed user whose number matches; "0" changes
// the password when one is given.
std::string changeUser(Server& server, const std::vector<std::string>& f)
{
    auto found = server.security.users.find(f[1]);
    // Compared as text, so "07" does not match user 7.
    if (found == server.security.users.end() || std::to_string(found->second) != f[2])
        return "0";
    // An empty password leaves the old one in place.
    if (f[0] == "0" && !f[3].empty())
        server.options.users[f[1]] = f[3];
    return f[2];
}

} // namespace

Reply sendUser(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    const bool kindKnown = f.size() == 7 && (f[0] == "0" || f[0] == "1" || f[0] == "2" || f[0] == "3");
    if (!request.composite || !kindKnown || request.binaries.size() != 1 ||
        ((f[0] == "2" || f[0] == "3") && !f[3].empty()))
        return userBadFields("SU");
    std::lock_guard<std::mutex> hold(server.lock);
    const bool admin = hasRight(server, session, "ADMIN");
    // Without the ADMIN right only kind "0" on the session's own name passes; adding a user and
    // kinds "2" and "3" need it.
    if (!admin && !(f[0] == "0" && f[1] == session.user))
        return userNotAllowed("SU");
    const std::string number = f[0] == "1" ? addUser(server, f) : changeUser(server, f);
    // The details are replaced as a whole, so an empty field clears what was stored. After a
    // refusal they stay untouched.
    if (number != "0")
        server.userDetails[numberOf(number)] = {f[4], f[5], f[6], request.binaries[0]};
    return userReply("SU", {number});
}

// A user's id, text, two numbers and object: the user's own or an administrator's.
Reply userData(Server& server, Session& session, const Request& request)
{
    if (request.fields.size() != 1)
        return userBadFields("GU");
    std::lock_guard<std::mutex> hold(server.lock);
    const int number = numberOf(request.fields[0]);
    const std::string name = userNamed(server.security, number);
    if (name.empty())
        return messageReply("GU", 2, 1013, "There is no such user");
    if (name != session.user && !hasRight(server, session, "ADMIN"))
        return userNotAllowed("GU");
    // A user without stored details gets an empty entry here; its two numbers are then sent as "0"
    // and its text and object as empty.
    const UserDetails& details = server.userDetails[number];
    Reply reply = userReply("GU", {"1", name, details.text, details.value96.empty() ? "0" : details.value96,
                                   details.value98.empty() ? "0" : details.value98});
    reply.kind = '?';
    reply.binaries = {details.object};
    return reply;
}

// A user's groups (count, then name and number), then the user's password
// records (count, then database, user id, password and two numbers): the
// user's own or an administrator's.
Reply userDatabases(Server& server, Session& session, const Request& request)
{
    if (request.fields.size() != 1)
        return userBadFields("UD");
    std::lock_guard<std::mutex> hold(server.lock);
    const int number = numberOf(request.fields[0]);
    const std::string name = userNamed(server.security, number);
    if (name.empty() || (name != session.user && !hasRight(server, session, "ADMIN")))
        return userNotAllowed("UD");
    std::vector<std::string> groups, records;
    // Memberships hold only numbers, so each group's name is found by searching the groups for the
    // number.
    for (const auto& [member, access] : server.security.access)
        if (member.first == number)
            for (const auto& [group, n] : server.security.groups)
                if (n == member.second)
                    groups.insert(groups.end(), {group, std::to_string(n)});
    // Records are picked by the user text inside them, not by the number in their key; the key
    // supplies only the database.
    for (const auto& [key, record] : server.security.passwords)
        if (record.user == name)
            records.insert(records.end(), {key.second, record.user, record.password, record.value232, record.value236});
    // Each group adds two entries and each record five, hence the divisions. One group "Sales"
    // numbered 3 and no records give "1", "Sales", "3", "0".
    std::vector<std::string> fields{std::to_string(groups.size() / 2)};
    fields.insert(fields.end(), groups.begin(), groups.end());
    fields.push_back(std::to_string(records.size() / 5));
    fields.insert(fields.end(), records.begin(), records.end());
    return userReply("UD", fields);
}

} // namespace kvanalysis
