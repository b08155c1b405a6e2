/*
 * Runs kvhost as a child process and speaks its wire format byte by byte. A request is built by
 * chaining Body calls, framed with its kind and number by request, and sent as one block by
 * sendBlock; readMessage then joins the blocks of the reply and parseItems cuts the result into
 * items. The remaining readers pick row counts, SQL entries and host messages out of those items
 * at fixed offsets. Numbers travel high byte first and text in EBCDIC. A host that gave no port
 * shows as port 0 and a refused connection as descriptor -1; neither throws.
 */
#include "host_client.h"

#include "codepage.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kvhost_test {

// Returns once the host has printed its first line, so a test can connect at once. port() stays 0
// when KVHOST_PROGRAM is not set or that line is not the expected one.
HostProcess::HostProcess(const std::string& dataFolder, const std::vector<std::string>& extraArgs)
{
    const char* program = std::getenv("KVHOST_PROGRAM");
    if (!program)
        return;
    int out[2], in[2];
    if (pipe(out) != 0 || pipe(in) != 0)
        return;
    // The password comes on standard input, out of sight of the process list.
    std::vector<std::string> args = {program, "--data", dataFolder, "--user-file", "-"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // argv points into the strings of args, so args must not change between here and the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    // The child must not keep the write end of its own standard input, or it would never see the
    // end of the user list.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    if (posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, a child that dies early ends the read loop
    // below instead of leaving it waiting.
    close(out[1]);
    close(in[0]);
    const std::string users = "tester:secret\n";
    ssize_t written = write(in[1], users.data(), users.size());
    close(in[1]);
    if (written != static_cast<ssize_t>(users.size()))
        return;
    // Wait on the first line: the listening port.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    size_t colon = line.rfind(':');
    // The rfind from position 0 is a "starts with" test. A line ending in ":5021" gives port 5021.
    if (line.rfind("kvhost listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos)
        port_ = static_cast<uint16_t>(std::atoi(line.c_str() + colon + 1));
}

HostProcess::~HostProcess() { stop(); }

int HostProcess::stop()
{
    // The guard matters for kill as well: a pid of 0 or -1 would signal a whole group of
    // processes. Since pid_ is reset below, a second call, such as the destructor's after a test's
    // own stop(), does nothing and returns -1.
    if (pid_ <= 0)
        return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RawConnection::RawConnection(uint16_t port)
{
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection()
{
    if (fd_ >= 0)
        close(fd_);
}

bool RawConnection::sendRaw(const std::vector<uint8_t>& bytes)
{
    // MSG_NOSIGNAL turns a connection closed by the host into a false result; otherwise SIGPIPE
    // would end the test program.
    return fd_ >= 0 && send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool RawConnection::sendBlock(const std::vector<uint8_t>& requests)
{
    // The block length counts its own 4-byte header: 300 request bytes give 304, sent as 01 30.
    // The two zero bytes are the flags: not run-coded, no further block.
    std::vector<uint8_t> block = {static_cast<uint8_t>((requests.size() + 4) >> 8),
                                  static_cast<uint8_t>(requests.size() + 4), 0, 0};
    block.insert(block.end(), requests.begin(), requests.end());
    return sendRaw(block);
}

static bool recvAll(int fd, uint8_t* p, size_t n)
{
    // TCP may hand over fewer bytes than asked for, so this goes on until n bytes are in; an error
    // or the end of the connection gives false.
    while (n > 0) {
        ssize_t r = recv(fd, p, n, 0);
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// Decoding written from the block and run tables, independent of kvhost's encoder.
static std::vector<uint8_t> expandRuns(const std::vector<uint8_t>& coded)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < coded.size();) {
        uint8_t c = coded[i++];
        // The low six bits are a count of 0 to 63 and the top two choose the kind of run. 83 gives
        // three EBCDIC blanks, C4 F0 gives four F0 bytes, and 02 C1 C2 copies C1 C2 as they stand.
        size_t n = c & 0x3F;
        switch (c & 0xC0) {
        case 0x80: out.insert(out.end(), n, 0x40); break;
        case 0xC0: out.insert(out.end(), n, i < coded.size() ? coded[i] : 0); ++i; break;
        default: out.insert(out.end(), coded.begin() + i, coded.begin() + i + n); i += n; break;
        }
    }
    return out;
}

bool RawConnection::readMessage(std::vector<uint8_t>& message, int* blocks, int* codedBlocks)
{
    message.clear();
    int count = 0, coded = 0;
    while (true) {
        uint8_t head[4];
        if (!recvAll(fd_, head, 4))
            return false;
        uint16_t length = be16(head), word = be16(head + 2);
        // A zero length marks a block whose second word is the data size and which has no flags:
        // 00 00 00 0C is followed by 12 bytes. Otherwise the length includes the header: 00 0A 80
        // 00 is followed by 6 bytes, run-coded.
        size_t n = length == 0 ? word : length - 4u;
        uint16_t flags = length == 0 ? word : word;
        std::vector<uint8_t> data(n);
        if (n && !recvAll(fd_, data.data(), n))
            return false;
        ++count;
        if (length != 0 && (flags & 0x8000)) {
            ++coded;
            // Each block is expanded by itself before it is joined on, so no run goes over a
            // block's end.
            data = expandRuns(data);
        }
        message.insert(message.end(), data.begin(), data.end());
        // Bit 0x4000 says that another block follows. A block with zero length is the last one.
        if (length == 0 || !(flags & 0x4000))
            break;
    }
    if (blocks)
        *blocks = count;
    if (codedBlocks)
        *codedBlocks = coded;
    return true;
}

std::vector<Item> RawConnection::exchange(const std::vector<uint8_t>& requests)
{
    std::vector<uint8_t> message;
    // A failed send or a connection that ended gives an empty list, the same as a reply without
    // items.
    if (!sendBlock(requests) || !readMessage(message))
        return {};
    return parseItems(message);
}

std::vector<uint8_t> request(uint16_t kind, uint32_t number, const std::vector<uint8_t>& body)
{
    Body b;
    // The length counts the 8-byte header too, so a 2-byte body gives 10. parseItems expects the
    // same framing in replies.
    b.u16(static_cast<uint16_t>(body.size() + 8)).u16(kind).u32(number).raw(body);
    return b.bytes;
}

std::vector<Item> parseItems(const std::vector<uint8_t>& message)
{
    std::vector<Item> items;
    size_t pos = 0;
    while (pos + 8 <= message.size()) {
        uint16_t length = be16(&message[pos]);
        // A length under 8 could not move past its own header, and 0 would loop for ever. An item
        // cut off at the end is dropped, and those before it are kept.
        if (length < 8 || pos + length > message.size())
            break;
        items.push_back({be16(&message[pos + 2]), be32(&message[pos + 4]),
                         std::vector<uint8_t>(message.begin() + pos + 8, message.begin() + pos + length)});
        pos += length;
    }
    return items;
}

Body& Body::u16(uint16_t v)
{
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
}

Body& Body::u32(uint32_t v)
{
    u16(static_cast<uint16_t>(v >> 16));
    return u16(static_cast<uint16_t>(v));
}

Body& Body::f64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    // Shifting out the IEEE bits gives the same order on any machine: 3.0 becomes 40 08 and six
    // zero bytes.
    for (int s = 56; s >= 0; s -= 8)
        bytes.push_back(static_cast<uint8_t>(bits >> s));
    return *this;
}

Body& Body::text(const std::string& s)
{
    std::vector<uint8_t> e = toEbcdic(s);
    // The count is of EBCDIC bytes, taken after conversion. An empty text still takes two bytes,
    // 00 00.
    u16(static_cast<uint16_t>(e.size()));
    return raw(e);
}

Body& Body::raw(const std::vector<uint8_t>& b)
{
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
}

Body& Body::fixedText(const std::string& s, size_t width)
{
    std::vector<uint8_t> e = toEbcdic(s);
    // Pads with EBCDIC blanks or cuts to the width: "AB" in width 4 becomes C1 C2 40 40.
    e.resize(width, 0x40);
    return raw(e);
}

std::vector<uint8_t> toEbcdic(const std::string& s) { return kvhost::HostText(37).toHost(s); }

std::string fromEbcdic(const std::vector<uint8_t>& b) { return kvhost::HostText(37).toPc(b); }

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Each byte is widened before its shift, since a first byte of 0x80 or more would not fit a signed
// int.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::vector<uint8_t> initializeBody(const std::string& user, const std::string& password,
                                    const std::string& newPassword)
{
    Body b;
    // The fixed head is 16 bytes (8 + 2 + 4 + 2), followed by seven counted texts. Nothing names
    // the fields, so their order must not change.
    b.f64(3.0).u16(2).u32(0).u16(1);
    b.text("TESTAPP").text("1.0").text(user).text(password).text("WS01").text("").text(newPassword);
    return b.bytes;
}

TempFolder::TempFolder()
{
    // mkdtemp writes the unique name into this array, so it cannot be a string constant.
    char pattern[] = "/tmp/kvhost_test_XXXXXX";
    path_ = mkdtemp(pattern);
}

TempFolder::~TempFolder() { std::filesystem::remove_all(path_); }

// The result points into items, so it must not outlive that vector; null when no item has the
// kind.
const Item* find(const std::vector<Item>& items, uint16_t kind)
{
    for (const Item& i : items)
        if (i.kind == kind)
            return &i;
    return nullptr;
}

int rowsIn(const std::vector<Item>& items)
{
    int rows = 0;
    for (const Item& item : items) {
        if (item.kind == 0x0406 && item.data.size() >= 2)
            rows += be16(item.data.data());
        // Each row begins with a two-byte length that counts itself, so 12 bytes holding lengths 6
        // and 6 are two rows. The minimum step of 2 keeps a zero length from looping for ever.
        for (size_t at = 0; item.kind == 0x0401 && at + 2 <= item.data.size(); ++rows)
            at += std::max<size_t>(be16(&item.data[at]), 2);
    }
    return rows;
}

bool endsData(const std::vector<Item>& items)
{
    for (const Item& item : items)
        if (item.kind == 0x0403)
            for (const SqlEntry& e : sqlEntries(item))
                if (e.sqlcode == 100)
                    return true;
    return false;
}

std::vector<SqlEntry> sqlEntries(const Item& item)
{
    std::vector<SqlEntry> out;
    const uint8_t* p = item.data.data();
    size_t pos = 2;
    // An entry is 45 fixed bytes and then its text, whose length stands at offset 43; a text of 10
    // bytes puts the next entry 55 bytes on. The loop stops early when the fixed part of an entry
    // does not fit.
    for (uint16_t n = be16(p); n > 0 && pos + 45 <= item.data.size(); --n) {
        SqlEntry e;
        // The cast brings back the sign: FF FF FD D9 is -551.
        e.sqlcode = static_cast<int32_t>(be32(p + pos));
        e.rows = be32(p + pos + 12);
        e.state = fromEbcdic({p + pos + 31, p + pos + 36});
        e.messageId = fromEbcdic({p + pos + 36, p + pos + 43});
        uint16_t len = be16(p + pos + 43);
        e.text = fromEbcdic({p + pos + 45, p + pos + 45 + len});
        out.push_back(e);
        pos += 45u + len;
    }
    return out;
}

std::string firstHostMessageId(const std::vector<Item>& items)
{
    const Item* m = find(items, 0x0402);
    if (!m || m->data.size() < 9)
        return {};
    return fromEbcdic({m->data.begin() + 2, m->data.begin() + 9});
}

std::string firstHostMessageText(const std::vector<Item>& items)
{
    // Count, id (7), severity, an empty counted field, then the counted text.
    const Item* m = find(items, 0x0402);
    if (!m || m->data.size() < 15)
        return {};
    // The offset adds up as 2 + 7 + 2 + 2 = 13 and holds only while the counted field before the
    // text is empty.
    size_t length = be16(&m->data[13]);
    if (m->data.size() < 15 + length)
        return {};
    return fromEbcdic({m->data.begin() + 15, m->data.begin() + 15 + static_cast<long>(length)});
}

} // namespace kvhost_test
