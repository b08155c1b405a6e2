/*
 * Answers the requests about users, groups, memberships and password records from tables in
 * server.security. loadSecurity fills the user, group and membership tables; afterwards the
 * handlers read and change them under server.lock. A handler checks the shape of the fields first,
 * then takes the lock, and where the request needs a right it tests that before it changes
 * anything. Memberships are keyed by user number and group number, password records by record
 * number and database, both as text.
 */
#include "security.h"

#include "server.h"

#include <fstream>
#include <sstream>

namespace kvanalysis {

namespace {

Reply fieldsReply(const std::string& code, std::vector<std::string> fields)
{
    Reply reply;
    reply.code = code;
    reply.fields = std::move(fields);
    return reply;
}

// The answer to a wrong number of fields or an unknown kind, sent before the lock is taken.
Reply badFields(const std::string& code)
{
    return messageReply(code, 2, 1010, "The request's fields are not the ones this code takes");
}

Reply notAllowed(const std::string& code)
{
    return messageReply(code, 2, 1011, "You are not allowed to do this");
}

// A user with no entry in grants has no rights; find is used so that asking does not add an empty
// entry.
bool isAdmin(Server& server, const Session& session)
{
    auto granted = server.options.grants.find(session.user);
    return granted != server.options.grants.end() && granted->second.count("ADMIN") > 0;
}

std::vector<std::string> securityLine(const std::string& line)
{
    std::vector<std::string> parts;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, '\t');)
        parts.push_back(part);
    return parts;
}

// The names and numbers of a table, its count first.
void appendPairs(const std::map<std::string, int>& table, std::vector<std::string>& fields)
{
    fields.push_back(std::to_string(table.size()));
    for (const auto& [name, number] : table) {
        fields.push_back(name);
        fields.push_back(std::to_string(number));
    }
}

// Searches the whole table, because it is keyed by name. An empty result means that no entry has
// the number, and changeMember uses it as a test for that.
std::string nameByNumber(const std::map<std::string, int>& table, int number)
{
    for (const auto& [name, n] : table)
        if (n == number)
            return name;
    return {};
}

// Text that does not begin with a number, or one too large for an int, gives -1, which is no
// user's number since those count from 1.
int numberIn(const std::string& text)
{
    try {
        return std::stoi(text);
    } catch (...) {
        return -1;
    }
}

// A password record may be read or changed by its own user or an administrator.
bool mayUse(Server& server, const Session& session, const std::string& user)
{
    return user == session.user || isAdmin(server, session);
}

} // namespace

// Takes no lock, so it must run while no other thread uses the server.
void loadSecurity(const std::string& dataFolder, Server& server)
{
    // Users are numbered from 1 in the order of their names, so the numbers depend on who is in
    // the list: with op1 and op2 they are 1 and 2, and adding op0 moves both up by one at the next
    // load.
    int number = 0;
    for (const auto& user : server.options.users)
        server.security.users[user.first] = ++number;
    std::ifstream in(dataFolder + "/security.txt");
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = securityLine(line);
        // A member line counts only if its user is known and its group's line came earlier in the
        // file; otherwise it is passed over, as are lines of any other shape.
        if (f.size() == 3 && f[0] == "group")
            server.security.groups[f[1]] = numberIn(f[2]);
        else if (f.size() == 4 && f[0] == "member" && server.security.users.count(f[1]) > 0 &&
                 server.security.groups.count(f[2]) > 0)
            server.security.access[{server.security.users.at(f[1]), server.security.groups.at(f[2])}] = f[3];
    }
}

Reply usersAndGroups(Server& server, Session&, const Request& request)
{
    if (!request.fields.empty())
        return badFields("AB");
    std::lock_guard<std::mutex> hold(server.lock);
    std::vector<std::string> fields;
    // Two tables one after the other, each with its own count: two users and one group give 5 + 3
    // = 8 fields.
    appendPairs(server.security.users, fields);
    appendPairs(server.security.groups, fields);
    return fieldsReply("AB", fields);
}

Reply userNumber(Server& server, Session&, const Request& request)
{
    if (request.fields.size() != 1)
        return badFields("GI");
    std::lock_guard<std::mutex> hold(server.lock);
    auto found = server.security.users.find(request.fields[0]);
    // "0" can stand for an unknown user because the numbering starts at 1.
    return fieldsReply("GI", {found != server.security.users.end() ? std::to_string(found->second) : "0"});
}

// Kind "0": a user's groups; "1": a group's users. The kind and the count,
// then names and numbers.
Reply listMembers(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 2 || (f[0] != "0" && f[0] != "1"))
        return badFields("LU");
    std::lock_guard<std::mutex> hold(server.lock);
    const bool ofUser = f[0] == "0";
    const int wanted = numberIn(f[1]);
    // Keyed by name, so the reply is in the order of names and not of numbers. The access text of
    // a membership is not part of it.
    std::map<std::string, int> found;
    for (const auto& [pair, access] : server.security.access) {
        // One pass serves both kinds: the half of the pair named by the request is compared with
        // wanted, and the other half is what goes into the reply.
        const int other = ofUser ? pair.second : pair.first;
        if ((ofUser ? pair.first : pair.second) == wanted)
            found[nameByNumber(ofUser ? server.security.groups : server.security.users, other)] = other;
    }
    std::vector<std::string> fields{f[0]};
    appendPairs(found, fields);
    return fieldsReply("LU", fields);
}

// Kind "1" adds a member, "0" changes a member's access; administrators only.
Reply changeMember(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 4 || (f[0] != "0" && f[0] != "1"))
        return badFields("UG");
    std::lock_guard<std::mutex> hold(server.lock);
    if (!isAdmin(server, session))
        return notAllowed("UG");
    const std::pair<int, int> member{numberIn(f[1]), numberIn(f[2])};
    // Both numbers must belong to an entry, or a membership could be stored that listMembers has
    // no name for.
    const bool known = !nameByNumber(server.security.users, member.first).empty() &&
                       !nameByNumber(server.security.groups, member.second).empty();
    const bool listed = server.security.access.count(member) > 0;
    // Adding needs a membership that is not there yet and changing needs one that is, so neither
    // kind does the other's work. A mismatch is answered with "0" in the normal reply, not with an
    // error message.
    const bool done = known && (f[0] == "1" ? !listed : listed);
    if (done)
        server.security.access[member] = f[3];
    return fieldsReply("UG", {f[0], done ? "1" : "0"});
}

namespace {

// The password records of a number ("0") or of a database ("3").
size_t erasePasswords(Security& security, const std::string& number, const std::string& database)
{
    return std::erase_if(security.passwords, [&](const auto& record) {
        return number.empty() ? record.first.second == database : record.first.first == number;
    });
}

// Returns whether something was erased and sets allowed apart from that, so that deleteItem can
// tell a refusal from a deletion that found nothing. The caller must hold the lock and have
// checked that f has four fields and a kind from "0" to "3".
bool deleteOne(Server& server, const Session& session, const std::vector<std::string>& f, bool& allowed)
{
    Security& security = server.security;
    allowed = isAdmin(server, session);
    // This kind comes before the general test because a record's own user may delete it without
    // being an administrator. For such a user a record that does not exist leaves allowed false,
    // the same as one that belongs to somebody else.
    if (f[0] == "1") {
        auto found = security.passwords.find({f[1], f[3]});
        allowed = allowed || (found != security.passwords.end() && found->second.user == session.user);
        // The comma expression erases the record and yields true; found is no longer valid after
        // it, so the owner is read on the line above.
        return allowed && found != security.passwords.end() && (security.passwords.erase(found), true);
    }
    if (!allowed)
        return false;
    if (f[0] == "0")
        return erasePasswords(security, f[1], "") > 0;
    if (f[0] == "2")
        return security.access.erase({numberIn(f[1]), numberIn(f[2])}) > 0;
    // Only kind "3" is left here, since deleteItem lets no other through.
    return erasePasswords(security, "", f[3]) > 0;
}

} // namespace

// Kind "0" a number's password records, "1" one password record (its own
// user may), "2" a membership, "3" a database's records; the kind echoed.
Reply deleteItem(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    // The length is tested before the character, so an empty kind is refused without its first
    // character being read.
    if (f.size() != 4 || f[0].size() != 1 || f[0][0] < '0' || f[0][0] > '3')
        return badFields("DI");
    std::lock_guard<std::mutex> hold(server.lock);
    bool allowed = false;
    const bool done = deleteOne(server, session, f, allowed);
    if (!allowed)
        return notAllowed("DI");
    return fieldsReply("DI", {f[0], done ? "1" : "0"});
}

// The user's first password record when the password is right.
Reply validateUser(Server& server, Session&, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 2)
        return badFields("VS");
    std::lock_guard<std::mutex> hold(server.lock);
    auto user = server.options.users.find(f[0]);
    // An unknown name and a wrong password get the same message. Both are looked up in the command
    // line's users, not in the numbered table.
    if (user == server.options.users.end() || user->second != f[1])
        return messageReply("VS", 2, 1001, "The user or password is not valid");
    // "First" is by the map's key, which is text: record "10" comes before record "2".
    for (const auto& [key, record] : server.security.passwords)
        if (record.user == f[0])
            return fieldsReply("VS", {"1", key.first, record.user, record.password, key.second, record.value232,
                               record.value236});
    // With no record of their own, users get back the name and password they sent, under record
    // number "0" and with an empty database, so both replies have seven fields.
    return fieldsReply("VS", {"1", "0", f[0], f[1], "", "0", "0"});
}

// Number "0" makes a record; a record of another user only for administrators.
Reply setPassword(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 6)
        return badFields("SR");
    std::lock_guard<std::mutex> hold(server.lock);
    // The database is part of the key, so a known number sent with another database is not found
    // and is answered with "0" below.
    auto found = server.security.passwords.find({f[0], f[1]});
    const bool known = found != server.security.passwords.end();
    // Both the user named in the request and the record's present user are tested; otherwise
    // someone could take over another's record by putting in their own name, or make a record in
    // another's name.
    if (!mayUse(server, session, f[2]) || (known && !mayUse(server, session, found->second.user)))
        return notAllowed("SR");
    if (f[0] != "0" && !known)
        return fieldsReply("SR", {"0"});
    // A new record takes the next number and the reply tells the client which: if nextRecord is 7,
    // the record is stored under "7" and "7" is returned. A change returns the number that was
    // sent.
    const std::string number = f[0] != "0" ? f[0] : std::to_string(server.security.nextRecord++);
    server.security.passwords[{number, f[1]}] = {f[2], f[3], f[4], f[5]};
    return fieldsReply("SR", {number});
}

Reply getPassword(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 2)
        return badFields("PR");
    std::lock_guard<std::mutex> hold(server.lock);
    auto found = server.security.passwords.find({f[0], f[1]});
    // Must come before the test of the right, which reads the user from the record found.
    if (found == server.security.passwords.end())
        return messageReply("PR", 2, 1012, "There is no such password record");
    if (!mayUse(server, session, found->second.user))
        return notAllowed("PR");
    const PasswordRecord& r = found->second;
    return fieldsReply("PR", {"1", r.user, r.password, r.value232, r.value236});
}

// Administrators delete other users; the user can log in no more.
Reply deleteUser(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    if (f.size() != 2)
        return badFields("DU");
    std::lock_guard<std::mutex> hold(server.lock);
    // Administrators cannot delete the account they are logged in with.
    if (!isAdmin(server, session) || f[0] == session.user)
        return notAllowed("DU");
    auto found = server.security.users.find(f[0]);
    // The name and number must belong together, so a number that has gone out of date deletes
    // nobody. The comparison is of text: "07" does not match 7.
    if (found == server.security.users.end() || std::to_string(found->second) != f[1])
        return messageReply("DU", 2, 1013, "There is no such user");
    // The memberships go first because the test reads the number through found, which the next
    // line makes invalid.
    std::erase_if(server.security.access, [&](const auto& a) { return a.first.first == found->second; });
    server.security.users.erase(found);
    // This is the table validateUser looks in; without this line the name and password would still
    // be accepted there.
    server.options.users.erase(f[0]);
    return fieldsReply("DU", {"1"});
}

} // namespace kvanalysis
