// The document server between two processes: a client of this test against a server
// program whose documents are text files, driven the way the suite's programs do.
#include <gtest/gtest.h>

#include "ClientHelpers.h"
#include "ServerProcess.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>

namespace {

using kvipctest::Request;
using kvipctest::ServeUntil;
using kvipctest::Watcher;
using Error = DulDdeConversation::DdeErrorType;

// Drives a document server program through its "System" topic and through conversations on single
// documents. SetUp writes a fresh text file and starts a fresh server for each test, then connects
// the system conversation that Command uses. Documents are opened by command or by connecting to
// them, and their text is then read, poked, appended to or watched. The DulDde object and the
// private runtime folder are shared by the whole suite, so they are created before the first test
// and removed after the last.
std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

class DocumentServer : public ::testing::Test {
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
        // The count is raised here and reused for the file name below, so no two tests share a
        // service or a document. The process id keeps parallel runs of the program apart.
        service = "KvIpcDocs" + std::to_string(getpid()) + "_" + std::to_string(++count);
        path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/Sales Report " +
               std::to_string(count) + ".dbq";
        // The temporary stream is closed at the end of the statement, so the text is on file
        // before the server starts.
        std::ofstream(path) << "SELECT 1";
        server = std::make_unique<kvipctest::ServerProcess>(KVIPC_DOCUMENT_SERVER, service);
        // Ready is true only after the server has written its "r"; connecting earlier could find
        // no service.
        ASSERT_TRUE(server->Ready());
        ASSERT_EQ(system.DdeConnect(service.c_str(), "System"), Error::kNone);
    }
    void TearDown() override { system.DdeDisconnect(); }

    Error Command(const std::string& command) { return system.DdeExecute(command.c_str()); }
    // The file name without ".dbq".
    std::string Title() const
    {
        size_t slash = path.rfind('/');
        // The 5 stands for the slash and the four characters of ".dbq". For "/r/Sales Report
        // 1.dbq" the size is 21 and the slash is at 2, so 14 characters from index 3 give "Sales
        // Report 1".
        return path.substr(slash + 1, path.size() - slash - 5);
    }

    static inline DulDde* client = nullptr;
    static inline int count = 0;
    std::string service;
    std::string path;
    std::unique_ptr<kvipctest::ServerProcess> server;
    DulDdeConversation system;
};

TEST_F(DocumentServer, TheQueryProgramsExchangeOpensReadsAndClosesADocument)
{
    EXPECT_EQ(Request(system, "topics"), "System");
    ASSERT_EQ(Command("[file.open(\"" + path + "\",1,1)]"), Error::kNone);
    // The open document joins the topic list as its full path, after a tab. The failed open below
    // must add nothing, which the last check of the test would show.
    EXPECT_EQ(Request(system, "Topics"), "System\t" + path);
    EXPECT_EQ(Command("[file.open(\"" + path + ".missing\",1,1)]"), Error::kOther);
    {
        DulDdeConversation document;
        ASSERT_EQ(document.DdeConnect(service.c_str(), path.c_str()), Error::kNone);
        EXPECT_EQ(Request(document, "ORVELInterfaceItem(57)"), "SELECT 1");
        // An existing item in a format other than CF_TEXT gives no data, just like an unknown
        // item.
        EXPECT_EQ(Request(document, "ORVELInterfaceItem(57)", 2), "<none>");
        EXPECT_EQ(Request(document, "Unknown"), "<none>");
        ASSERT_EQ(Command("[File.Close(\"" + path + "\",2)]"), Error::kNone);
        // The close is sent on the system conversation, so the end of this other one arrives
        // separately and has to be served before it shows.
        EXPECT_TRUE(ServeUntil([&] { return !document.DdeIsConnected(); }))
            << "closing the document ends the conversations on it";
    }
    EXPECT_EQ(Request(system, "Topics"), "System");
}

TEST_F(DocumentServer, ADocumentIsReachedByItsPathOrTitleInAnyCaseAndAClosedFileIsOpened)
{
    DulDdeConversation first;
    ASSERT_EQ(first.DdeConnect(service.c_str(), path.c_str()), Error::kNone)
        << "a closed file that exists is opened by the connection";
    // For the second test of a run these are the whole path in capitals, "Sales Report 2" and
    // "SALES REPORT 2.DBQ". Each must lead to the document that the first conversation opened.
    for (std::string topic : {Upper(path), Title(), Upper(Title()) + ".DBQ"}) {
        DulDdeConversation other;
        EXPECT_EQ(other.DdeConnect(service.c_str(), topic.c_str()), Error::kNone) << topic;
        EXPECT_EQ(Request(other, "Text"), "SELECT 1") << topic;
    }
    // Four connections under four spellings still leave a single entry.
    EXPECT_EQ(Request(system, "Topics"), "System\t" + path) << "opened once";
    DulDdeConversation missing;
    EXPECT_EQ(missing.DdeConnect(service.c_str(), (path + ".missing").c_str()), Error::kOther);
    EXPECT_FALSE(missing.DdeIsConnected());
}

TEST_F(DocumentServer, ItemsArePokedRequestedAndAdvisedUntilEveryLinkIsStopped)
{
    Watcher document("Text");
    ASSERT_EQ(document.DdeConnect(service.c_str(), path.c_str()), Error::kNone);
    char text[] = "SELECT \"A\", 'b' FROM T";
    // The size counts the closing null character, and the item name differs in case from the one
    // requested next. The quotes in the text must come back unchanged.
    EXPECT_EQ(document.DdePoke("text", text, sizeof text, CF_TEXT), Error::kNone);
    EXPECT_EQ(Request(document, "Text"), text);
    EXPECT_EQ(document.DdePoke("Text", text, sizeof text, 2), Error::kOther);
    EXPECT_EQ(document.DdeAdviseStart("Unknown", CF_TEXT), Error::kOther);
    ASSERT_EQ(document.DdeAdviseStart("Text", CF_TEXT), Error::kNone);
    // A second link on the same item, spelled in capitals, so that the single stop below has two
    // links to end.
    ASSERT_EQ(document.DdeAdviseStart("TEXT", CF_TEXT), Error::kNone);
    ASSERT_EQ(document.DdeExecute("[Append(\" WHERE 1=1\")]"), Error::kNone);
    // The append works on the poked text, not on the file's "SELECT 1".
    std::string changed = std::string(text) + " WHERE 1=1";
    EXPECT_TRUE(ServeUntil([&] { return !document.advised.empty(); }));
    EXPECT_EQ(document.advised.front(), changed);
    EXPECT_EQ(document.DdeExecute("[Unknown()]"), Error::kOther);

    // One stop ends both links on the item: no data arrives before the next answer.
    EXPECT_EQ(document.DdeAdviseStop("Text", CF_TEXT), Error::kNone);
    // Emptied first, so that anything found here at the end can only have come after the stop.
    document.advised.clear();
    ASSERT_EQ(document.DdeExecute("[Append(\";\")]"), Error::kNone);
    EXPECT_EQ(Request(document, "Text"), changed + ";");
    EXPECT_TRUE(document.advised.empty());
}

TEST_F(DocumentServer, AConversationOnADocumentWithRequestsDisabledWaitsUntilTheyAreEnabled)
{
    ASSERT_EQ(Command("[file.open(\"" + path + "\",1,1)]"), Error::kNone);
    ASSERT_EQ(Command("[Requests.Disable(\"" + Title() + "\")]"), Error::kNone);
    // The held-back client needs a process of its own, because this one must stay free to ask the
    // server about it and to enable requests again.
    pid_t other = fork();
    if (other == 0) {
        DulDde own;
        DulDdeConversation late;
        bool done = late.DdeConnect(service.c_str(), path.c_str()) == Error::kNone &&
                    late.DdeExecute("[Append(\" late\")]") == Error::kNone;
        // Leaving through _exit skips the destructors of the inherited fixture; the one of
        // ServerProcess would kill the server that the parent still uses.
        _exit(done ? 0 : 1);
    }
    // The server holds the other client's command back until it is let through.
    EXPECT_TRUE(ServeUntil([&] { return Command("[Requests.Waiting()]") == Error::kNone; }));
    // Has to come before waitpid: the child ends only after its command is answered, so the parent
    // would otherwise wait for a client that cannot go on.
    ASSERT_EQ(Command("[Requests.Enable(\"" + Title() + "\")]"), Error::kNone);
    int status = -1;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    DulDdeConversation document;
    ASSERT_EQ(document.DdeConnect(service.c_str(), path.c_str()), Error::kNone);
    // The appended " late" shows that the command was held back and then carried out, not dropped.
    EXPECT_EQ(Request(document, "Text"), "SELECT 1 late");
}

}  // namespace
