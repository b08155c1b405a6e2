// The shell server on private XDG folders: registering a class, looking it up, opening
// a document in the registered program and closing it through the exchange layer.
#include <gtest/gtest.h>

#include "ClientHelpers.h"
#include "DulShellServer.h"
#include "ShellRegistry.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Registers document classes, looks them up, and opens and closes documents with the
// RecordingViewer program. SetUp points the XDG variables at new folders below one temporary root,
// so the user's own settings are neither read nor changed. The viewer reports its process id and
// arguments through a named pipe, which ViewerReport reads; its behaviour is chosen by environment
// variables set before the document is opened. Closing is judged by whether the file is still
// held, through kvshell::WaitUntilFree.
const char* const kClass = "application/x-kestrova-test";
const char* const kDescription = "Kestrova Test Document";

class ShellServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array, not a pointer to a literal, because mkdtemp writes the final name over the six
        // X characters.
        char folder[] = "/tmp/kvipc-shell-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        root = folder;
        for (const char* name : {"data", "config", "system", "docs"})
            std::filesystem::create_directory(root + "/" + name);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        // Both system-wide lists point to one empty folder, so programs installed on the machine
        // cannot supply an association that a test expects to be absent.
        setenv("XDG_DATA_DIRS", (root + "/system").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root + "/system").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        report = root + "/report";
        // A pipe with a name, because the viewer is started by the shell server and gets no
        // descriptor from the test; it opens the path found in KVIPC_VIEWER_REPORT.
        ASSERT_EQ(mkfifo(report.c_str(), 0600), 0);
        setenv("KVIPC_VIEWER_REPORT", report.c_str(), 1);
        // The tests share one process, so variables set by an earlier one would still apply and
        // make the viewer hold its document.
        unsetenv("KVIPC_VIEWER_HOLD");
        unsetenv("KVIPC_VIEWER_SERVICE");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Registers the test class for an extension, opened by the viewer program.
    void RegisterViewer(const char* type, const char* description, const char* extension)
    {
        DulShellServer server(type);
        ASSERT_TRUE(server.RegisterClassA(description));
        ASSERT_TRUE(server.RegisterExtension(extension));
        // The quotes keep a program path with spaces in one piece, and %f is where the document
        // goes. The viewer therefore reports three lines: process id, "--view" and the path.
        std::string command = std::string("\"") + KVIPC_VIEWER + "\" --view %f";
        ASSERT_TRUE(server.RegisterCommand(command.c_str(), DulShellServer::kOpenCommand));
    }

    std::string Document(const std::string& name)
    {
        std::string path = root + "/docs/" + name;
        // The file has to exist, since opening a missing one gives kNotFound. The temporary stream
        // is closed at once, so the test itself does not keep the document open.
        std::ofstream(path) << "data";
        return path;
    }

    // What the viewer reported: its process id, then its arguments; empty after 10 s.
    std::vector<std::string> ViewerReport()
    {
        // Held open for writing as well, so that the pipe waits for the viewer's one write.
        int pipe = open(report.c_str(), O_RDWR | O_NONBLOCK);
        // The viewer may start before this point: its own open for writing waits until the pipe
        // has a reader.
        std::string text;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The last line "end" marks a complete report, so text that arrives in parts is gathered
        // until then or until the time is up.
        while (!text.ends_with("end\n") && std::chrono::steady_clock::now() < end) {
            pollfd ready{pipe, POLLIN, 0};
            // Waits one second at most, so the deadline is checked again even if nothing arrives.
            // After such a pause the read returns at once with an error, because the pipe was
            // opened with O_NONBLOCK.
            poll(&ready, 1, 1000);
            char buffer[4096];
            ssize_t got = read(pipe, buffer, sizeof buffer);
            if (got > 0)
                text.append(buffer, got);
        }
        close(pipe);
        std::vector<std::string> lines;
        std::istringstream in(text);
        // "4711\n--view\n/d/a.kvt\nend\n" gives three entries; the closing "end" is not one of
        // them.
        for (std::string line; std::getline(in, line) && line != "end";)
            lines.push_back(line);
        return lines;
    }

    std::string root, report;
};

TEST_F(ShellServer, ARegisteredClassIsFoundByItsExtensionDescriptionAndCommands)
{
    RegisterViewer(kClass, kDescription, ".kvt");
    DulShellServer server(kClass);
    // Only the close command gets an exchange name. The open command has none, which is why the
    // two application names below differ.
    ASSERT_TRUE(server.RegisterDdeExec("[File.Close(\"%1\")]", DulShellServer::kCloseCommand));
    ASSERT_TRUE(server.RegisterDdeApplication("KvViewer", DulShellServer::kCloseCommand));
    CString text;
    // Asked in capitals though registered as ".kvt": the case of an extension does not matter, nor
    // does that of a description further down.
    EXPECT_TRUE(DulShellServer::GetExtensionClass(".KVT", text));
    EXPECT_STREQ(text, kClass);
    EXPECT_TRUE(DulShellServer::GetClassDescription(kClass, text));
    EXPECT_STREQ(text, kDescription);
    EXPECT_TRUE(DulShellServer::IsServerExtensionRegistered(".kvt", text));
    EXPECT_STREQ(text, kDescription);
    EXPECT_TRUE(DulShellServer::IsServerRegistered("kestrova test DOCUMENT", text));
    EXPECT_STREQ(text, kClass);
    EXPECT_TRUE(DulShellServer::GetServerExtension(kDescription, text));
    EXPECT_STREQ(text, ".kvt");
    EXPECT_TRUE(DulShellServer::GetOpenApplicationName(kClass, text));
    EXPECT_STREQ(text, "RecordingViewer") << "the program's file name, without an exchange name";
    EXPECT_TRUE(DulShellServer::GetCloseApplicationName(kClass, text));
    EXPECT_STREQ(text, "KvViewer");
    EXPECT_TRUE(DulShellServer::GetCloseTopicName(kClass, text));
    // No topic was registered, so this is the default.
    EXPECT_STREQ(text, "System");
    // With 0 as the last argument only the file name replaces %1, so "/d/a b.kvt" becomes "a
    // b.kvt". With 1 the whole path is inserted, as the next test shows.
    EXPECT_TRUE(DulShellServer::GetDdeCloseCommand(kClass, "/d/a b.kvt", text, 0));
    EXPECT_STREQ(text, "[File.Close(\"a b.kvt\")]");

    EXPECT_FALSE(DulShellServer::GetExtensionClass(".nothing", text));
    EXPECT_FALSE(DulShellServer::IsServerRegistered("", text));
    // The name holds steps to parent folders, so the check below looks for a desktop file in the
    // root, outside the data and config folders.
    DulShellServer outside("../../escape");
    EXPECT_FALSE(outside.RegisterClassA("x")) << "a class name that is no plain type is refused";
    EXPECT_FALSE(std::filesystem::exists(root + "/escape.desktop"));
}

TEST_F(ShellServer, DocumentNamesAndKnownCloseCommandsAreInsertedEverywhere)
{
    struct Case {
        const char* command;
        const char* document;
        const char* expected;
    } cases[] = {
        {"[Open(\"%1\")]", "/d/x.dbq", "[Open(\"/d/x.dbq\")]"},
        {"%1 and %1 %1", "q", "q and q q"},
        {"no placeholder", "q", "no placeholder"},
    };
    for (auto& each : cases) {
        CString command(each.command);
        DulShellServer::InsertDocumentName(each.document, command);
        EXPECT_STREQ(command, each.expected) << each.command;
    }
    CString command;
    // No class is given and none is registered in this test, so the command follows from the
    // extension alone, in either case of letters. ".XLS" and ".wk4" have different commands, and
    // ".txt" has none.
    EXPECT_TRUE(DulShellServer::GetDdeCloseCommand("", "/d/Sales.XLS", command, 1));
    EXPECT_STREQ(command, "[Close(\"/d/Sales.XLS\")]");
    EXPECT_TRUE(DulShellServer::GetDdeCloseCommand("", "/d/Sales.wk4", command, 0));
    EXPECT_STREQ(command, "[File.Close(\"Sales.wk4\")]");
    EXPECT_FALSE(DulShellServer::GetDdeCloseCommand("", "/d/Sales.txt", command, 1));
}

TEST_F(ShellServer, OpeningRunsTheRegisteredProgramWithThePathIntactAsOneArgument)
{
    RegisterViewer(kClass, kDescription, ".kvt");
    // The name is full of characters that a shell would act on. If one ever read it, the path
    // would be split or "touch pwned" would run and leave a file behind.
    std::string path = Document("Q1 report; $(touch pwned) `touch pwned` & 'x' \"y\".kvt");
    ASSERT_EQ(DulShellServer::OpenDocument(path.c_str(), 1, nullptr), DulShellServer::kOpened);
    auto report = ViewerReport();
    // Process id, "--view" and the path; a path split at its spaces would give more lines.
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[1], "--view");
    EXPECT_EQ(report[2], path);
    // A relative name would be created in the working folder of whichever process ran the command,
    // so both the test's folder and the document's are checked.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(root + "/docs/pwned"));

    EXPECT_EQ(DulShellServer::OpenDocument((root + "/none.kvt").c_str(), 1, nullptr),
              DulShellServer::kNotFound);
    // This file exists, so the failure comes from its extension and not from a missing document as
    // above.
    EXPECT_EQ(DulShellServer::OpenDocument(Document("plain.unknown").c_str(), 1, nullptr),
              DulShellServer::kNoAssociation);
    // This form takes a description first. The document's extension is registered, yet an unknown
    // description still fails and does not fall back on the extension.
    EXPECT_EQ(DulShellServer::OpenDocument("No such description", path.c_str(), 1),
              DulShellServer::kNoAssociation);
    EXPECT_EQ(DulShellServer::OpenDocumentDirect("/nonexistent/program arg", 1),
              DulShellServer::kExecFailed);
}

TEST_F(ShellServer, OpeningByAViewerDescriptionFindsTheClassOfTheSuitesExtensions)
{
    RegisterViewer("text/x-kestrova-csv", "Comma Separated Value", ".csv");
    std::string path = Document("list.csv");
    // The program is asked for by the description it was registered with, and must receive the
    // document's path just as when opening by extension.
    ASSERT_EQ(DulShellServer::OpenDocument("Comma Separated Value", path.c_str(), 1),
              DulShellServer::kOpened);
    auto report = ViewerReport();
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[2], path);
}

TEST_F(ShellServer, ClosingGoesThroughTheProgramsExchangeAndWaitsUntilTheFileIsFree)
{
    RegisterViewer(kClass, kDescription, ".kvt");
    // The process id keeps the name apart from a viewer of another test run.
    std::string service = "KvViewer" + std::to_string(getpid());
    DulShellServer server(kClass);
    ASSERT_TRUE(server.RegisterDdeExec("[File.Close(\"%1\")]", DulShellServer::kCloseCommand));
    ASSERT_TRUE(server.RegisterDdeApplication(service.c_str(), DulShellServer::kCloseCommand));
    // Both variables must be set before OpenDocument, because the viewer reads them from the
    // environment it inherits when started.
    setenv("KVIPC_VIEWER_HOLD", "1", 1);
    setenv("KVIPC_VIEWER_SERVICE", service.c_str(), 1);
    std::string path = Document("held open.kvt");
    ASSERT_EQ(DulShellServer::OpenDocument(path.c_str(), 1, nullptr), DulShellServer::kOpened);
    // The viewer opens the document and registers its service before it reports. Once the report
    // is here, the file is held and the exchange can be reached.
    ASSERT_EQ(ViewerReport().size(), 3u);
    EXPECT_FALSE(kvshell::WaitUntilFree(path, 0)) << "the viewer holds the document";
    DulShellServer::CloseDocument(path.c_str());
    // The viewer compares the command with its full path, closes the file and only then answers. A
    // wait of 0 is therefore enough to find it free.
    EXPECT_TRUE(kvshell::WaitUntilFree(path, 0));
}

TEST_F(ShellServer, ClosingADocumentAProgramKeepsOpenGivesUpAfterAWhile)
{
    RegisterViewer(kClass, kDescription, ".kvt");
    // Without a service name the viewer only holds the file and pauses, so there is no exchange
    // through which it could be asked to let go.
    setenv("KVIPC_VIEWER_HOLD", "1", 1);
    std::string path = Document("kept.kvt");
    ASSERT_EQ(DulShellServer::OpenDocument(path.c_str(), 1, nullptr), DulShellServer::kOpened);
    auto report = ViewerReport();
    ASSERT_EQ(report.size(), 3u);
    DulShellServer::CloseDocument(path.c_str());
    EXPECT_FALSE(kvshell::WaitUntilFree(path, 0)) << "still held, and the close returned";
    // The size check above comes first because the process id is taken from the report. The viewer
    // pauses until a signal ends it, so the test has to kill it.
    kill(std::stoi(report[0]), SIGKILL);
    // The kill takes effect on its own time, so here a real wait is allowed instead of 0.
    EXPECT_TRUE(kvshell::WaitUntilFree(path, 10000)) << "a holder that dies lets it go";
    // Neither the file nor an extension to find a program by exists; the call only has to return.
    DulShellServer::CloseDocument((root + "/docs/no extension").c_str());
}

}  // namespace
