// A server in this test's own Qt event loop, served through the notifier, answering a
// client in a child process.
#include <gtest/gtest.h>

#include "ClientHelpers.h"
#include "DulDdeEventNotifier.h"

#include <QCoreApplication>
#include <QTimer>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks that a server is answered for by a running Qt event loop, with no dispatch call in the
// test itself. The parent registers LoopServer, creates the notifier and forks; the child connects
// to the "Loop" topic and sends "[Quit()]". That command sets executed and quits the loop, after
// which the parent collects the child's exit status.
bool executed = false;

class QuitConversation : public DulDdeConversation {
public:
    BOOL OnExecute(const CString&, const char* command) override
    {
        executed = std::string(command) == "[Quit()]";
        QCoreApplication::quit();
        // The same result is the client's answer: a different command would still quit the loop,
        // but its DdeExecute would fail.
        return executed;
    }
};

class LoopServer : public DulDde {
public:
    LoopServer() : DulDde(APPCMD_FILTERINITS) {}
    BOOL OnConnect(const CString&, const CString& topic) override
    {
        return topic.CompareNoCase("Loop") == 0;
    }
    DulDdeConversation* OnConnectConfirm(const CString&, const CString&) override
    {
        return new QuitConversation;
    }
};

TEST(EventNotifier, AQtEventLoopServesTheExchange)
{
    kvipctest::UsePrivateRuntimeFolder();
    int argc = 1;
    char name[] = "KVIPC_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    std::string service = "KvIpcLoop" + std::to_string(getpid());
    {
        LoopServer server;
        ASSERT_TRUE(server.RegisterService(service.c_str()));
        DulDdeEventNotifier notifier;
        ASSERT_TRUE(notifier.IsWatching());
        pid_t client = fork();
        // The child leaves through _exit, so the server, notifier and application it inherited
        // from fork are not destroyed there. Its own copy of executed stays false; its result
        // travels back as exit code 0 or 1.
        if (client == 0) {
            DulDde own;
            DulDdeConversation conversation;
            bool done =
                conversation.DdeConnect(service.c_str(), "Loop") == DulDdeConversation::kNone &&
                conversation.DdeExecute("[Quit()]") == DulDdeConversation::kNone;
            _exit(done ? 0 : 1);
        }
        QTimer::singleShot(10000, &application, &QCoreApplication::quit);  // a stuck loop ends
        application.exec();
        int status = -1;
        ASSERT_EQ(waitpid(client, &status, 0), client);
        EXPECT_TRUE(executed);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    kvipctest::RemovePrivateRuntimeFolder();
}

}  // namespace
