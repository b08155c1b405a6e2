/*
 * Runs one client connection from greeting to close. After the greeting, serveConnection loops:
 * read a frame, decode it, record it, answer it, write the reply. The answer step lets the
 * handshake through first, then the login, and only then the handlers of the table, so a handler
 * can count on a connected session with a user. The session belongs to this connection alone,
 * while the record and the connection counts are shared and used under server.lock. The plan can
 * alter a reply on its way out or stall the connection, after which requests are still read and
 * recorded but no longer answered.
 */
#include "session.h"

#include "blobs.h"
#include "catalog.h"
#include "commands.h"
#include "databases.h"
#include "faults.h"
#include "security.h"
#include "server.h"
#include "groups.h"
#include "lists.h"
#include "users.h"
#include "views.h"

#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace kvanalysis {

namespace {

using Handler = Reply (*)(Server&, Session&, const Request&);

// CN and LI are absent because answer deals with them before it looks here. Handlers are called
// without server.lock held and take it themselves; the mutex is not recursive, so locking around
// the call would deadlock.
const std::map<std::string, Handler> kRequests = {
    {"LT", listEntries}, {"DM", deleteEntry}, {"LL", loadEntry}, {"SA", saveEntry},
    {"DF", loadFormats}, {"SM", saveFormats}, {"91", runCommand},
    {"BN", blobNames}, {"GB", getBlob}, {"SB", saveBlob}, {"IB", isBlob}, {"DB", deleteBlob},
    {"AB", usersAndGroups}, {"GI", userNumber}, {"LU", listMembers}, {"UG", changeMember}, {"DI", deleteItem},
    {"VS", validateUser}, {"SR", setPassword}, {"PR", getPassword}, {"DU", deleteUser},
    {"GV", viewProperties}, {"VL", viewList}, {"VU", isUnique}, {"DV", deleteView}, {"EX", exportViews},
    {"SY", saveView}, {"CV", copyView}, {"92", viewGroups}, {"93", viewNames},
    {"CG", sendGroup}, {"GP", groupProperties}, {"94", groupList}, {"GC", sharedGroups}, {"GS", groupIsShared},
    {"DP", deleteGroup}, {"RG", renameGroup}, {"GO", groupOwners}, {"GG", groupNames}, {"FD", firstDatabase},
    {"IT", importGroup},
    {"SU", sendUser}, {"GU", userData}, {"UD", userDatabases},
    {"AA", allDatabases}, {"ND", renameDatabase}, {"DA", databaseInfo}, {"SI", storeDatabase},
    {"SC", storeConnections}, {"DY", deleteSystem}, {"SS", synchronize},
    {"FL", fillLists}, {"SL", saveList}, {"DL", deleteList},
};

bool readExactly(int fd, char* out, size_t n)
{
    while (n > 0) {
        pollfd p{fd, POLLIN, 0};
        // The limit bounds each silence, not the whole read: every piece received starts a new
        // wait of 300 * 1000 milliseconds. A timeout (0) and an error (-1) both end the read.
        if (::poll(&p, 1, kIdleSeconds * 1000) <= 0)
            return false;
        ssize_t got = ::recv(fd, out, n, 0);
        if (got <= 0)
            return false;
        out += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes, size_t pieceSize)
{
    for (size_t at = 0; at < bytes.size();) {
        // A pieceSize of 0 means all that is left. With 10 bytes and a pieceSize of 4 the pieces
        // are 4, 4 and 2.
        size_t n = std::min(bytes.size() - at, pieceSize ? pieceSize : bytes.size());
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE,
        // which by default ends the whole process.
        ssize_t sent = ::send(fd, bytes.data() + at, n, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += static_cast<size_t>(sent);
    }
    return true;
}

// A request frame: 0x04, four zero bytes, the body's length, the body.
bool readFrame(int fd, std::string& head, std::string& body)
{
    head.assign(9, '\0');
    if (!readExactly(fd, head.data(), 9) || head[0] != 0x04 || head.substr(1, 4) != std::string(4, '\0'))
        return false;
    const uint32_t length = getU32(head.data() + 5);
    // Checked before the body is sized, so a length above 16 MiB never leads to an allocation.
    if (length == 0 || length > kMaxRequest)
        return false;
    body.assign(length, '\0');
    return readExactly(fd, body.data(), length);
}

// Appends one entry: the frame as received, then its readable form, each behind its length. The
// lock keeps entries of different connections from mixing, and the flush hands each entry over
// before the next request is handled.
void recordFrame(Server& server, const std::string& raw, const std::string& plain)
{
    std::lock_guard<std::mutex> hold(server.lock);
    if (server.record == nullptr)
        return;
    std::string out;
    putU32(out, static_cast<uint32_t>(raw.size()));
    out += raw;
    putU32(out, static_cast<uint32_t>(plain.size()));
    out += plain;
    std::fwrite(out.data(), 1, out.size(), server.record);
    std::fflush(server.record);
}

std::string ownKeyHalf()
{
    static const char digits[] = "0123456789ABCDEF";
    std::random_device random;
    std::string half;
    for (int i = 0; i < 20; ++i)
        half += digits[random() % 16];
    return half;
}

bool isHex20(const std::string& text)
{
    return text.size() == 20 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Expects a hex digit, which isHex20 has checked for connect. Setting bit 0x20 folds upper case to
// lower: 'B' (0x42) becomes 'b' (0x62) and gives 11.
int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// "CN": the client's key half fills the even key positions, this server's
// half the odd ones; scrambling starts when both are whole.
Reply connect(Session& session, const Request& request)
{
    if (request.fields.size() != 10 || request.fields[0] != "210")
        return messageReply("CN", 2, 1000, "The handshake is not one this server speaks");
    const std::string& client = request.fields[1];
    const bool clientHalf = session.offered && isHex20(client);
    // The plan's field wins, then a fresh half if the client sent a whole one, else "0". A field
    // that is not 20 hex digits still completes the handshake, but no key is agreed.
    std::string field = !session.plan.keyField.empty() ? session.plan.keyField : clientHalf ? ownKeyHalf() : "0";
    if (clientHalf && isHex20(field)) {
        session.keyAgreed = true;
        // Two digits make one byte, and the halves alternate: a client half starting "A1B2" and a
        // field starting "0C0D" give a key starting A1 0C B2 0D.
        for (size_t i = 0; i < 10; ++i) {
            session.key[2 * i] = static_cast<unsigned char>(hexValue(client[2 * i]) * 16 + hexValue(client[2 * i + 1]));
            session.key[2 * i + 1] = static_cast<unsigned char>(hexValue(field[2 * i]) * 16 + hexValue(field[2 * i + 1]));
        }
    }
    session.connected = true;
    Reply reply;
    reply.code = "CN";
    reply.fields = {field};
    return reply;
}

Reply login(Server& server, Session& session, const Request& request)
{
    const auto& f = request.fields;
    std::lock_guard<std::mutex> hold(server.lock);
    // A request without exactly four fields is treated as an unknown user, so f[1] below is read
    // only when it exists.
    auto user = f.size() == 4 ? server.options.users.find(f[0]) : server.options.users.end();
    // An unknown user and a wrong password are answered alike.
    if (user == server.options.users.end() || user->second != f[1])
        return messageReply("LI", 2, 1001, "The user or password is not valid");
    if (f[0] != session.user && server.userConnections[f[0]] >= kMaxUserConnections)
        return messageReply("LI", 2, 1003, "Too many connections for this user");
    if (!session.user.empty())
        --server.userConnections[session.user];
    if (f[0] != session.user)
        ++server.userConnections[f[0]];
    session.user = f[0];
    Reply reply;
    reply.code = "LI";
    reply.fields = {session.user};
    return reply;
}

// The order of the checks decides the reply. A second CN falls through to the table, where it is
// not found, and an unknown code is reported as such even before login.
Reply answer(Server& server, Session& session, const Request& request)
{
    if (request.code == "CN" && !session.connected)
        return connect(session, request);
    if (!session.connected)
        return messageReply(request.code, 2, 1000, "The handshake comes first");
    if (request.code == "LI")
        return login(server, session, request);
    auto handler = kRequests.find(request.code);
    if (handler == kRequests.end())
        return notUnderstood();
    if (session.user.empty())
        return messageReply(request.code, 2, 1002, "Log in first");
    return handler->second(server, session, request);
}

// Writes one reply, with the plan's fault when it is this reply's turn;
// false when the connection is to end.
bool sendReply(Session& session, Reply reply, bool& stalled)
{
    // Counted before the comparison, so the greeting is reply 1 and the answer to the first
    // request is reply 2.
    ++session.replies;
    const bool faulted = session.replies == session.plan.faultReply;
    const std::string fault = faulted ? session.plan.fault : "";
    changeReply(fault, reply);
    const bool wasActive = session.scrambling;
    Sending sending = changeFrame(fault, writeReply(reply, wasActive ? &session.key : nullptr));
    stalled = sending.stall;
    // The bytes go out before the close flag is looked at, so a fault that ends the connection
    // still delivers its frame.
    return writeAll(session.fd, sending.bytes, session.plan.writeSize) && !sending.close;
}

void greet(Server& server, Session& session, bool& stalled)
{
    session.offered = session.plan.scramble;
    if (session.plan.fault == "no-greeting") {
        ++session.replies;
        stalled = true;
        return;
    }
    Reply greeting;
    greeting.code = "OK";
    greeting.fields = {session.offered ? "1" : "0"};
    (void)server;
    sendReply(session, greeting, stalled);
}

} // namespace

// The code goes out as MG and the answered code becomes the second field: messageReply("CN", 2,
// 1000, text) gives "2", "CN", "1000", text.
Reply messageReply(const std::string& answering, int severity, int number, const std::string& text)
{
    Reply reply;
    reply.code = "MG";
    reply.fields = {std::to_string(severity), answering, std::to_string(number), text};
    return reply;
}

Reply notUnderstood()
{
    Reply reply;
    reply.code = "MG";
    reply.fields = {std::string("\x02MG"), "2", "?", "0", "The request is not known to this server"};
    return reply;
}

// A user with no entry in the grants has no rights. It takes no lock itself, because its callers
// here already hold server.lock.
bool hasRight(Server& server, const Session& session, const std::string& right)
{
    auto granted = server.options.grants.find(session.user);
    return granted != server.options.grants.end() && granted->second.count(right) > 0;
}

void serveConnection(Server& server, int fd)
{
    Session session;
    session.fd = fd;
    session.plan = connectionPlan(server.options);
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    bool stalled = false;
    greet(server, session, stalled);
    std::string head, body;
    while (readFrame(fd, head, body)) {
        Request request;
        std::string why;
        const bool read = readRequest(body, session.activeKey(), request, why);
        // Recorded before the two checks below, so frames that arrive during a stall or cannot be
        // decoded are kept too; the latter are stored as received in both places.
        recordFrame(server, head + body, read ? head + request.plain : head + body);
        if (stalled)
            continue;
        if (!read)
            break;
        Reply reply = answer(server, session, request);
        // Worked out now because the next statement moves the reply away.
        const bool handshake = request.code == "CN" && reply.code == "CN";
        if (!sendReply(session, std::move(reply), stalled))
            break;
        // Switched on only after the CN reply has been written, since that reply carries the
        // server's key half and the client cannot unscramble anything before it has it.
        if (handshake)
            session.scrambling = session.keyAgreed;
    }
    std::lock_guard<std::mutex> hold(server.lock);
    if (!session.user.empty())
        --server.userConnections[session.user];
    ::close(fd);
}

} // namespace kvanalysis
