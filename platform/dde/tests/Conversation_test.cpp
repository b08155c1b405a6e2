// Two processes in conversation: a forked server answers a client in the test.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Socket.h"
#include "kvdde/Ddeml.h"

namespace {

// ---- The server process -------------------------------------------------

DWORD serverInst = 0;
// The server state from here on changes only in the forked child, so each fixture test starts
// again from "first" with nothing held back.
std::string serverValue = "first";
// Counts how often "[later]" really ran; the number goes into the value so that the client can see
// a second run.
int serverLaterRuns = 0;
bool serverHeldOnce = false;
int serverSignal = -1;   // the server tells the test it reached a step
int serverRelease = -1;  // the test lets a held server go on
bool serverClosing = false;

void Signal(char step)
{
    (void)!write(serverSignal, &step, 1);
}

// The size counts the terminating zero, which the client's Request checks for.
HDDEDATA Text(DWORD inst, const std::string& text, HSZ item)
{
    return DdeCreateDataHandle(inst, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>(text.size() + 1), 0, item, CF_TEXT, 0);
}

std::string Name(DWORD inst, HSZ hsz)
{
    char buffer[256] = "";
    DdeQueryString(inst, hsz, buffer, sizeof buffer, CP_WINANSI);
    return buffer;
}

void Changed(HSZ topic, HSZ item)
{
    serverValue.resize(std::strlen(serverValue.c_str()));
    // This leads to an XTYP_ADVREQ callback for linked clients, which reads serverValue, so the
    // new value must be stored before the call.
    DdePostAdvise(serverInst, topic, item);
}

// Each bracketed command drives one path of the protocol: an acknowledgement, a refusal, a busy
// answer, a stall or a held-back transaction. Commands that are not listed are acknowledged
// without effect.
HDDEDATA ServerExecute(HSZ topic, HDDEDATA data)
{
    std::string command = reinterpret_cast<const char*>(DdeAccessData(data, nullptr));
    if (command == "[busy]")
        return reinterpret_cast<HDDEDATA>(DDE_FBUSY);
    if (command == "[hold]") {  // waits until the test lets it go, or kills it
        char go;
        // The signal goes out before the blocking read, so a test that sees 'h' knows the server
        // is inside the callback and cannot answer yet.
        Signal('h');
        (void)!read(serverRelease, &go, 1);
    }
    if (command == "[change]") {
        serverValue = "changed";
        HSZ item = DdeCreateStringHandle(serverInst, "Value", CP_WINANSI);
        Changed(topic, item);
        DdeFreeStringHandle(serverInst, item);
    }
    if (command == "[later]") {  // held back the first time it arrives
        if (!serverHeldOnce) {
            serverHeldOnce = true;
            // CBR_BLOCK leaves the transaction unanswered and queued; it is delivered again once
            // callbacks are enabled. The flag set above lets that second delivery through to run
            // the command.
            return CBR_BLOCK;
        }
        serverValue = "later " + std::to_string(++serverLaterRuns);
    }
    if (command == "[unblock]")
        DdeEnableCallback(serverInst, nullptr, EC_ENABLEALL);
    return reinterpret_cast<HDDEDATA>(command == "[unknown]" ? DDE_FNOTPROCESSED : DDE_FACK);
}

HDDEDATA ServerCallback(UINT type, UINT format, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                        ULONG_PTR, ULONG_PTR)
{
    // Items match without regard to case, so "VALUE" and "value" both reach the one item served,
    // and only as CF_TEXT.
    bool value = hsz2 && strcasecmp(Name(serverInst, hsz2).c_str(), "Value") == 0 &&
                 format == CF_TEXT;
    switch (type) {
    case XTYP_CONNECT:
        // The topic, by contrast, must be spelled exactly "Sheet"; a false result refuses the
        // conversation.
        return reinterpret_cast<HDDEDATA>(Name(serverInst, hsz1) == "Sheet");
    case XTYP_EXECUTE:
        return ServerExecute(hsz1, data);
    case XTYP_REQUEST:
    case XTYP_ADVREQ:
        // XTYP_ADVREQ shares this path, so a linked client is sent the same text a request would
        // return. Null means not processed.
        return value ? Text(serverInst, serverValue, hsz2) : nullptr;
    case XTYP_POKE:
        if (!value)
            return reinterpret_cast<HDDEDATA>(DDE_FNOTPROCESSED);
        serverValue = reinterpret_cast<const char*>(DdeAccessData(data, nullptr));
        Changed(hsz1, hsz2);
        return reinterpret_cast<HDDEDATA>(DDE_FACK);
    case XTYP_ADVSTART:
        return reinterpret_cast<HDDEDATA>(value);
    case XTYP_KVCLOSE:
        // The fixture's names run on past this prefix, as in "KvDdeTest42_1", so the comparison is
        // positive and RunServer's loop ends after this callback.
        serverClosing = strcasecmp(Name(serverInst, hsz1).c_str(), "kvddetest") > 0;
        Signal('c');
        return nullptr;
    default:
        return nullptr;
    }
}

// Runs in the forked child and leaves through _exit, so the test program's exit handlers and
// buffered output are not run or written twice. The exit code tells the test how far it got: 2 for
// a failed start, 3 for a failed registration, 7 for a close request that named the service.
[[noreturn]] void RunServer(const std::string& service)
{
    if (DdeInitialize(&serverInst, ServerCallback, 0, 0) != DMLERR_NO_ERROR)
        _exit(2);
    HSZ name = DdeCreateStringHandle(serverInst, service.c_str(), CP_WINANSI);
    if (!DdeNameService(serverInst, name, nullptr, DNS_REGISTER))
        _exit(3);
    // Sent only after registration, so a test waiting for 'r' cannot try to connect too early.
    Signal('r');
    while (!serverClosing && DdeDispatch(serverInst, -1)) {
    }
    _exit(serverClosing ? 7 : 0);
}

// ---- The client side, in the test ---------------------------------------

std::vector<std::string> advised;
int disconnects = 0;

// Records notices for the tests to compare. It runs in the test's own process, so advised and
// disconnects can be read directly, unlike the server's state.
HDDEDATA ClientCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, ULONG_PTR, ULONG_PTR)
{
    if (type == XTYP_ADVDATA)
        advised.push_back(reinterpret_cast<const char*>(DdeAccessData(data, nullptr)));
    if (type == XTYP_DISCONNECT)
        ++disconnects;
    return reinterpret_cast<HDDEDATA>(DDE_FACK);
}

class Conversation : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char folder[] = "/tmp/kvdde-test-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        // Set before any server is forked, so both processes inherit the same folder and compute
        // the same socket path. mkdtemp creates it with mode 0700.
        setenv("XDG_RUNTIME_DIR", folder, 1);
    }

    static void TearDownTestSuite()
    {
        std::filesystem::remove_all(std::getenv("XDG_RUNTIME_DIR"));
    }

    void SetUp() override
    {
        // Process id and counter keep names apart between test runs and between tests in one run.
        service = "KvDdeTest" + std::to_string(getpid()) + "_" + std::to_string(++count);
        int toTest[2], toServer[2];
        ASSERT_EQ(pipe(toTest), 0);
        ASSERT_EQ(pipe(toServer), 0);
        // Forked before this process initializes its own instance, so the server does not inherit
        // a live client.
        server = fork();
        if (server == 0) {
            serverSignal = toTest[1];
            serverRelease = toServer[0];
            RunServer(service);
        }
        // With the parent's copy of the write end closed, Step sees end of file if the server
        // dies, instead of waiting forever.
        close(toTest[1]);
        close(toServer[0]);
        fromServer = toTest[0];
        release = toServer[1];
        ASSERT_EQ(Step(), 'r');
        advised.clear();
        disconnects = 0;
        ASSERT_EQ(DdeInitialize(&inst, ClientCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
    }

    void TearDown() override
    {
        DdeUninitialize(inst);
        // A failed fork leaves -1 here, and kill with -1 would signal every process it may. A test
        // that has already reaped its server sets -1 too, so a reused process id is not hit.
        if (server > 0) {
            kill(server, SIGKILL);
            // Reaps the killed child, which would otherwise stay as a zombie until the test
            // program ends.
            waitpid(server, nullptr, 0);
        }
        close(fromServer);
        close(release);
    }

    // Blocks for the server's next one-byte signal; 0 stands for end of file or a read error, and
    // matches no step letter.
    char Step()
    {
        char step = 0;
        return read(fromServer, &step, 1) == 1 ? step : 0;
    }

    HCONV Connect(const char* topic)
    {
        HSZ s = DdeCreateStringHandle(inst, service.c_str(), CP_WINANSI);
        HSZ t = DdeCreateStringHandle(inst, topic, CP_WINANSI);
        HCONV conversation = DdeConnect(inst, s, t, nullptr);
        DdeFreeStringHandle(inst, s);
        DdeFreeStringHandle(inst, t);
        return conversation;
    }

    // Performs one synchronous transaction and frees the item handle whatever the outcome. The
    // default time-out is about 24 days in milliseconds, in effect none, so a test that expects a
    // time-out passes its own. Text is sent with its terminating zero.
    HDDEDATA Transact(HCONV conversation, UINT type, const char* item, const char* text = nullptr,
                      DWORD timeout = 0x7FFFFFFF)
    {
        HSZ hsz = item ? DdeCreateStringHandle(inst, item, CP_WINANSI) : nullptr;
        HDDEDATA result = DdeClientTransaction(
            reinterpret_cast<const BYTE*>(text), text ? DWORD(std::strlen(text) + 1) : 0,
            conversation, hsz, CF_TEXT, type, timeout, nullptr);
        if (hsz)
            DdeFreeStringHandle(inst, hsz);
        return result;
    }

    std::string Request(HCONV conversation, const char* item)
    {
        HDDEDATA data = Transact(conversation, XTYP_REQUEST, item);
        if (!data)
            return "<none>";
        DWORD size = 0;
        std::string text(reinterpret_cast<const char*>(DdeAccessData(data, &size)));
        EXPECT_EQ(size, text.size() + 1) << "text comes with its terminating zero";
        DdeUnaccessData(data);
        DdeFreeDataHandle(data);
        return text;
    }

    static inline int count = 0;
    std::string service;
    pid_t server = -1;
    int fromServer = -1, release = -1;
    DWORD inst = 0;
};

TEST_F(Conversation, ExecuteRequestAndPokeReachTheServer)
{
    HCONV conversation = Connect("Sheet");
    ASSERT_TRUE(conversation);
    // Upper case on purpose: the server's item comparison ignores case.
    EXPECT_EQ(Request(conversation, "VALUE"), "first");
    EXPECT_TRUE(Transact(conversation, XTYP_POKE, "Value", "poked"));
    EXPECT_EQ(Request(conversation, "Value"), "poked");
    EXPECT_TRUE(Transact(conversation, XTYP_EXECUTE, nullptr, "[change]"));
    EXPECT_EQ(Request(conversation, "Value"), "changed");

    // The server returns null for an item it does not serve, which the client must see as not
    // processed rather than as a broken conversation.
    EXPECT_EQ(Request(conversation, "Other"), "<none>");
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_NOTPROCESSED);
    EXPECT_FALSE(Transact(conversation, XTYP_EXECUTE, nullptr, "[unknown]"));
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_NOTPROCESSED);
    EXPECT_FALSE(Transact(conversation, XTYP_EXECUTE, nullptr, "[busy]"));
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_BUSY);
    EXPECT_TRUE(DdeDisconnect(conversation));
}

TEST_F(Conversation, AServiceIsAliveUntilItsProgramTakesTheCloseRequest)
{
    std::string lower = service;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(KvDdeServiceAlive(service.c_str()));
    // SocketPath lower-cases the name, so both spellings lead to the same socket.
    EXPECT_TRUE(KvDdeServiceAlive(lower.c_str()));
    EXPECT_FALSE(KvDdeServiceAlive((service + "x").c_str()));
    EXPECT_FALSE(KvDdeRequestClose((service + "x").c_str()));
    HCONV conversation = Connect("Sheet");
    ASSERT_TRUE(conversation);
    ASSERT_TRUE(KvDdeRequestClose(lower.c_str()));
    EXPECT_EQ(Step(), 'c');
    int status = 0;
    // Collects the exit status here, so the process id is no longer ours to kill; server is reset
    // for TearDown.
    ASSERT_EQ(waitpid(server, &status, 0), server);
    server = -1;
    EXPECT_EQ(WEXITSTATUS(status), 7) << "the request names the service";
    EXPECT_FALSE(KvDdeServiceAlive(service.c_str()));
    // The conversation was opened before the server ended, so this checks that a request on a dead
    // one fails instead of hanging.
    EXPECT_EQ(Request(conversation, "Value"), "<none>");
}

TEST_F(Conversation, ConnectionsTheServerDoesNotTakeFail)
{
    EXPECT_FALSE(Connect("Elsewhere"));
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_NO_CONV_ESTABLISHED);
    // Changes only the name that Connect asks for; the running server stays registered under the
    // old one.
    service += "_nobody";
    EXPECT_FALSE(Connect("Sheet"));
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_NO_CONV_ESTABLISHED);
}

TEST_F(Conversation, AnAdviseLinkDeliversChangesUntilStopped)
{
    HCONV conversation = Connect("Sheet");
    ASSERT_TRUE(conversation);
    // The server answers XTYP_ADVSTART with false for any item but "Value", so no link may come
    // about.
    EXPECT_FALSE(Transact(conversation, XTYP_ADVSTART, "Other"));
    ASSERT_TRUE(Transact(conversation, XTYP_ADVSTART, "Value"));
    // The server sends the notice before it answers, so it has arrived when the call returns.
    ASSERT_TRUE(Transact(conversation, XTYP_EXECUTE, nullptr, "[change]"));
    ASSERT_TRUE(Transact(conversation, XTYP_POKE, "Value", "poked"));
    EXPECT_EQ(advised, (std::vector<std::string>{"changed", "poked"}));

    ASSERT_TRUE(Transact(conversation, XTYP_ADVSTOP, "value"));
    ASSERT_TRUE(Transact(conversation, XTYP_POKE, "Value", "quiet"));
    // The value did change, and this round trip gives a stray notice the chance to arrive before
    // advised is counted: it must still hold just "changed" and "poked".
    EXPECT_EQ(Request(conversation, "Value"), "quiet");
    EXPECT_EQ(advised.size(), 2u);
}

// Has two parts. First a held command times out after 100 ms, the server is let go, and the next
// request must get its own answer, not the late one. Then the server is killed in the middle of a
// call, which must fail rather than wait out its very long time-out.
TEST_F(Conversation, ACallOutlivesNeitherItsTimeOutNorItsPartner)
{
    HCONV conversation = Connect("Sheet");
    ASSERT_TRUE(conversation);
    EXPECT_FALSE(Transact(conversation, XTYP_EXECUTE, nullptr, "[hold]", 100));
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_EXECACKTIMEOUT);
    // Also takes the first 'h' out of the pipe, so the killer thread below waits for the second
    // hold.
    ASSERT_EQ(Step(), 'h');
    ASSERT_EQ(write(release, "g", 1), 1);
    EXPECT_EQ(Request(conversation, "Value"), "first") << "the late answer is not taken for this one";

    // The main thread is blocked inside Transact, so the kill has to come from another one.
    // Waiting for 'h' makes sure the command is under way.
    std::thread killer([&] {
        if (Step() == 'h')
            kill(server, SIGKILL);
    });
    EXPECT_FALSE(Transact(conversation, XTYP_EXECUTE, nullptr, "[hold]"));
    killer.join();
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_NO_CONV_ESTABLISHED);
    EXPECT_EQ(disconnects, 0) << "the notice waits until the call has returned";
    // The disconnect callback runs only when the client dispatches, which takes the count from 0
    // to 1.
    DdeDispatch(inst, 0);
    EXPECT_EQ(disconnects, 1);
}

// Trace: "[later]" is held back and times out, the other conversation still reads "first", and
// "[unblock]" then lets the held command run. Both conversations must end at "later 1"; a second
// run would show "later 2".
TEST_F(Conversation, AHeldBackTransactionRunsOnceWhenCallbacksAreEnabled)
{
    HCONV held = Connect("Sheet");
    HCONV other = Connect("Sheet");
    ASSERT_TRUE(held && other);
    EXPECT_FALSE(Transact(held, XTYP_EXECUTE, nullptr, "[later]", 100));
    EXPECT_EQ(DdeGetLastError(inst), DMLERR_EXECACKTIMEOUT);
    EXPECT_EQ(Request(other, "Value"), "first") << "other conversations go on";
    ASSERT_TRUE(Transact(other, XTYP_EXECUTE, nullptr, "[unblock]"));
    EXPECT_EQ(Request(other, "Value"), "later 1");
    EXPECT_EQ(Request(held, "Value"), "later 1");
}

TEST_F(Conversation, BadFramesEndOnlyTheirConversation)
{
    std::string path = kvdde::SocketPath(service);
    // The first length is out of range and fails in FrameReader. The second, 6, fits the six bytes
    // after the header, so the frame is complete and Decode must reject its kind, 99.
    for (std::uint32_t length : {0xFFFFFFFFu, 6u}) {
        int fd = kvdde::ConnectTo(path);
        ASSERT_GE(fd, 0);
        char frame[10] = {char(length), char(length >> 8), char(length >> 16), char(length >> 24),
                          99, 0, 0, 0, 0, 0};
        ASSERT_EQ(send(fd, frame, sizeof frame, MSG_NOSIGNAL), ssize_t(sizeof frame));
        char answer;
        // 0 is an orderly close and -1 a reset; either way no answer byte came.
        EXPECT_LE(recv(fd, &answer, 1, 0), 0) << "the server closes the connection";
        close(fd);
    }
    HCONV conversation = Connect("Sheet");
    ASSERT_TRUE(conversation);
    EXPECT_EQ(Request(conversation, "Value"), "first");
}

TEST_F(Conversation, APartnerOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can become another user";
    // Loosen the modes, as a careless hand might, so that only the credential check is left.
    std::string path = kvdde::SocketPath(service);
    // Path and folder are fetched before the modes are loosened, because RuntimeFolder returns an
    // empty string once group or others have any access.
    std::string folder = kvdde::RuntimeFolder();
    ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
    ASSERT_EQ(chmod(std::getenv("XDG_RUNTIME_DIR"), 0711), 0);
    // Connecting to a Unix socket needs write permission on it, and 0711 on the folders lets the
    // other user pass through them.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    pid_t other = fork();
    if (other == 0) {
        // The group must go first: once the user id is dropped, the process may no longer change
        // its group.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(10);
        int fd = kvdde::ConnectTo(path);
        if (fd < 0)
            _exit(11);  // the modes kept it out: not what this test is about
        kvdde::Message connect;
        connect.kind = kvdde::Kind::Connect;
        connect.name1 = path.substr(path.rfind('/') + 1);
        connect.name2 = "Sheet";
        // The result is ignored because the server may already have closed the connection; the
        // recv below decides the outcome.
        kvdde::SendMessage(fd, connect);
        char answer;
        _exit(recv(fd, &answer, 1, 0) <= 0 ? 0 : 1);
    }
    // As -1 does not count as a normal exit, a failed waitpid cannot pass for success.
    int status = -1;
    waitpid(other, &status, 0);
    // Restored before the last Connect, since RuntimeFolder refuses a folder open to others.
    chmod(folder.c_str(), 0700);
    chmod(std::getenv("XDG_RUNTIME_DIR"), 0700);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Connect("Sheet")) << "the server serves its own user still";
}

}  // namespace

namespace {

HDDEDATA AcceptAll(UINT type, UINT, HCONV, HSZ, HSZ item, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    if (type == XTYP_CONNECT)
        return reinterpret_cast<HDDEDATA>(1);
    if (type == XTYP_REQUEST)
        return DdeCreateDataHandle(serverInst, reinterpret_cast<const BYTE*>("own"), 4, 0, item,
                                   CF_TEXT, 0);
    return nullptr;
}

// Runs twice, with self-connections allowed and then refused. The same instance registers the
// service and connects to it, so the calls must serve both sides without a second process or
// thread.
TEST(SameProcess, AServerInTheCallersOwnProcessAnswersUnlessItRefusesSelfConnections)
{
    char folder[] = "/tmp/kvdde-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    setenv("XDG_RUNTIME_DIR", folder, 1);
    for (DWORD flags : {DWORD(0), CBF_FAIL_SELFCONNECTIONS}) {
        // DdeInitialize takes a nonzero value as an existing instance to reinitialize, so it is
        // cleared for a fresh one.
        serverInst = 0;
        ASSERT_EQ(DdeInitialize(&serverInst, AcceptAll, flags, 0), DMLERR_NO_ERROR);
        DWORD client = serverInst;  // one instance serves and asks, as a program's one instance does
        HSZ name = DdeCreateStringHandle(serverInst, "KvDdeOwn", CP_WINANSI);
        ASSERT_TRUE(DdeNameService(serverInst, name, nullptr, DNS_REGISTER));
        HSZ service = DdeCreateStringHandle(client, "kvddeown", CP_WINANSI);
        HSZ topic = DdeCreateStringHandle(client, "Any", CP_WINANSI);
        // The waiting client call also serves the instance's own server side.
        HCONV conversation = DdeConnect(client, service, topic, nullptr);
        EXPECT_EQ(conversation != nullptr, flags == 0) << flags;
        if (conversation) {
            // The topic handle doubles as the item name, because AcceptAll answers any request.
            HDDEDATA data = DdeClientTransaction(nullptr, 0, conversation, topic, CF_TEXT,
                                                XTYP_REQUEST, 1000, nullptr);
            ASSERT_TRUE(data);
            EXPECT_STREQ(reinterpret_cast<const char*>(DdeAccessData(data, nullptr)), "own");
            DdeFreeDataHandle(data);
        }
        // Ends the instance within the loop, so the next pass can register the same name with
        // other flags.
        DdeUninitialize(serverInst);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
