// The framework between two processes: a client conversation of this test against
// a server program started for it.
#include <gtest/gtest.h>

#include "ClientHelpers.h"
#include "ServerProcess.h"

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using kvipctest::Request;
using kvipctest::ServeUntil;
using kvipctest::Watcher;

// Tests the conversation calls against the small server program of FrameworkServer.cpp, which
// serves "System" and a "Sheet" topic with the item "Value". SetUp starts a new server process
// under a new name for each test, so changes to the value do not carry over. The client's DulDde
// and the private runtime folder last for the whole suite. A call that the server refuses, or that
// finds no server, comes back as kOther, and events such as advise data or a lost server are
// picked up through ServeUntil.
class Framework : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        kvipctest::UsePrivateRuntimeFolder();
        client = new DulDde;
    }
    static void TearDownTestSuite()
    {
        delete client;
        kvipctest::RemovePrivateRuntimeFolder();
    }
    void SetUp() override
    {
        service = "KvIpcTest" + std::to_string(getpid()) + "_" + std::to_string(++count);
        server = std::make_unique<kvipctest::ServerProcess>(KVIPC_FRAMEWORK_SERVER, service);
        ASSERT_TRUE(server->Ready());
    }
    static inline DulDde* client = nullptr;
    static inline int count = 0;
    std::string service;
    std::unique_ptr<kvipctest::ServerProcess> server;
};

TEST_F(Framework, TheSystemTopicAnswersItsStandardItemsAsTextOnly)
{
    DulDdeConversation system;
    ASSERT_EQ(system.DdeConnect(service.c_str(), "system"), DulDdeConversation::kNone);
    EXPECT_EQ(Request(system, "tOpIcS"), "System");
    EXPECT_EQ(Request(system, "SysItems"),
              "Topics\tSysItems\tReturnMessage\tStatus\tFormats\tHelp");
    EXPECT_EQ(Request(system, "Status"), "Ready");
    EXPECT_EQ(Request(system, "Formats"), "Text");
    EXPECT_EQ(Request(system, "Help"), "");
    // The item exists, but the format is not CF_TEXT, so there is no data.
    EXPECT_EQ(Request(system, "Topics", 2), "<none>");
    EXPECT_EQ(Request(system, "Unknown"), "<none>");
    HDDEDATA none = nullptr;
    EXPECT_EQ(system.DdeRequest(none, "Unknown", CF_TEXT), DulDdeConversation::kOther);
    EXPECT_EQ(system.DdeExecute("[Open(\"x\")]"), DulDdeConversation::kOther) << "the base refuses";
    EXPECT_EQ(system.DdeDisconnect(), DulDdeConversation::kNone);
    EXPECT_FALSE(system.DdeIsConnected());
}

TEST_F(Framework, PokeRequestAndExecuteReachTheServersConversation)
{
    DulDdeConversation sheet;
    ASSERT_EQ(sheet.DdeConnect(service.c_str(), "Sheet"), DulDdeConversation::kNone);
    EXPECT_EQ(Request(sheet, "Value"), "first");
    // Quotes, a semicolon and shell characters must pass as plain data. The size sent includes the
    // closing null; the server stores the text without it and adds it again when answering.
    char poked[] = "poked \"text\"; with $(shell) characters";
    EXPECT_EQ(sheet.DdePoke("value", poked, sizeof poked, CF_TEXT), DulDdeConversation::kNone);
    EXPECT_EQ(Request(sheet, "Value"), poked);
    // OnPoke in the server returns 0 for any item but "Value", and the client sees that as kOther.
    EXPECT_EQ(sheet.DdePoke("Other", poked, sizeof poked, CF_TEXT), DulDdeConversation::kOther);
    EXPECT_EQ(sheet.DdeExecute("[change]"), DulDdeConversation::kNone);
    // The command replaced the poked text, since poke, request and execute all work on the same
    // value in the server.
    EXPECT_EQ(Request(sheet, "Value"), "changed");
    EXPECT_EQ(sheet.DdeExecute("[unknown]"), DulDdeConversation::kOther);
}

TEST_F(Framework, AnAdviseLinkDeliversChangesUntilStopped)
{
    Watcher sheet;
    ASSERT_EQ(sheet.DdeConnect(service.c_str(), "Sheet"), DulDdeConversation::kNone);
    // The server's OnAdviseStart accepts only "Value" as CF_TEXT.
    EXPECT_EQ(sheet.DdeAdviseStart("Other", CF_TEXT), DulDdeConversation::kOther);
    ASSERT_EQ(sheet.DdeAdviseStart("Value", CF_TEXT), DulDdeConversation::kNone);
    ASSERT_EQ(sheet.DdeExecute("[change]"), DulDdeConversation::kNone);
    EXPECT_TRUE(ServeUntil([&] { return !sheet.advised.empty(); }));
    // Compares the whole list, so one change must deliver its data exactly once.
    EXPECT_EQ(sheet.advised, std::vector<std::string>{"changed"});
    EXPECT_EQ(sheet.DdeAdviseStop("Value", CF_TEXT), DulDdeConversation::kNone);
}

TEST_F(Framework, ConnectionsTheServerDoesNotTakeFailAndLeaveTheConversationUnconnected)
{
    DulDdeConversation conversation;
    // The service exists but refuses the topic; the next connection asks for a service that nobody
    // registered. Both give the same error and leave the object usable for another try.
    EXPECT_EQ(conversation.DdeConnect(service.c_str(), "Elsewhere"), DulDdeConversation::kOther);
    EXPECT_FALSE(conversation.DdeIsConnected());
    EXPECT_EQ(conversation.DdeConnect((service + "_gone").c_str(), "System"),
              DulDdeConversation::kOther);
    EXPECT_FALSE(conversation.DdeIsConnected());
    EXPECT_EQ(conversation.DdeExecute("[change]"), DulDdeConversation::kOther);
    // A conversation that never connected must not be found by its handle.
    EXPECT_EQ(DulDde::FromHandle(conversation.Handle()), nullptr);
}

TEST_F(Framework, AServerKilledInTheMiddleOfACallEndsTheCallWithAnError)
{
    DulDdeConversation sheet;
    ASSERT_EQ(sheet.DdeConnect(service.c_str(), "Sheet"), DulDdeConversation::kNone);
    // Kept in a variable because the lookup has to be repeated with the old handle after the
    // connection is lost.
    HCONV handle = sheet.Handle();
    EXPECT_EQ(DulDde::FromHandle(handle), &sheet);
    // The server raises SIGKILL inside OnExecute, so no answer is ever sent and the call must end
    // by noticing the loss.
    EXPECT_EQ(sheet.DdeExecute("[die]"), DulDdeConversation::kOther);
    // This also collects the process, so the destructor of ServerProcess has nothing left to kill.
    EXPECT_TRUE(server->WaitKilled());
    EXPECT_TRUE(ServeUntil([&] { return !sheet.DdeIsConnected(); }));
    // Once disconnected, the old handle no longer leads to the object, though sheet itself still
    // exists.
    EXPECT_EQ(DulDde::FromHandle(handle), nullptr);
    EXPECT_EQ(sheet.DdeExecute("[change]"), DulDdeConversation::kOther);
}

TEST_F(Framework, AClientOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can become another user";
    // Let the other user into the folder: the socket and the server must keep it out.
    std::string folder = std::getenv("XDG_RUNTIME_DIR");
    // Mode 0711 lets others pass through the folder to a name they know, but not list it.
    ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
    pid_t other = fork();
    if (other == 0) {
        // The group goes first: after setuid the process is no longer root and could not change
        // it. Exit code 10 keeps a failed switch apart from the test's own results.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(10);
        DulDde own;
        DulDdeConversation conversation;
        // Here 1 means the connection was made and 0 that it was refused, the reverse of the usual
        // sense of success.
        _exit(conversation.DdeConnect(service.c_str(), "System") == DulDdeConversation::kNone);
    }
    int status = -1;
    waitpid(other, &status, 0);
    // Restored before the assertions, so a failing one cannot leave the folder open to others.
    chmod(folder.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user was let in";
    DulDdeConversation own;
    EXPECT_EQ(own.DdeConnect(service.c_str(), "System"), DulDdeConversation::kNone)
        << "the server serves its own user still";
}

}  // namespace
