// Commands sent as DDE executes, as the transfer editor sends them to the
// query program, reach a small server that parses them with DulParser; the
// client then asks for what the server made of the last one.
#include "DulParser.h"
#include "kvdde/Ddeml.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// ---- The server: parses each execute and keeps the result -----------------

DWORD serverInst = 0;
// Written and read by the callback while the server thread dispatches, so the test gets at it with
// a request and not by reading the variable.
std::string lastParse;

// Gives the count, the statement types in order, then the transformed text:
// "[RUN.QUERY(,,5)][FILE.CLOSE('a''b',2)]" becomes "2 statements: -13 -12 | 5;a'b 2".
std::string Describe(const kvodde32::DulParser& parser)
{
    std::string out = std::to_string(parser.GetNumberOfStatements()) + " statements:";
    for (int i = 0; i < parser.GetNumberOfStatements(); ++i)
        out += " " + std::to_string(parser.GetStatementType(i));
    char text[512];
    parser.GetTransformedText(text, sizeof text);
    return out + " | " + text;
}

HDDEDATA Execute(HDDEDATA data)
{
    DWORD size = 0;
    // The block is read as a C string, which relies on Send counting the terminating zero in the
    // size it passes.
    const char* command = reinterpret_cast<const char*>(DdeAccessData(data, &size));
    kvodde32::DulParser parser(command);
    // A failed parse is recorded too, so a refused command replaces the previous result and the
    // client can still ask for its error number.
    lastParse = parser.InError() ? "error " + std::to_string(parser.GetError()) : Describe(parser);
    DdeUnaccessData(data);
    // These are result codes cast to a handle, not data. DDE_FNOTPROCESSED is 0 and so equals a
    // null handle.
    return reinterpret_cast<HDDEDATA>(parser.InError() ? DDE_FNOTPROCESSED : DDE_FACK);
}

HDDEDATA ServerCallback(UINT type, UINT, HCONV, HSZ, HSZ item, HDDEDATA data, ULONG_PTR, ULONG_PTR)
{
    switch (type) {
    case XTYP_CONNECT:
        return reinterpret_cast<HDDEDATA>(1);
    case XTYP_EXECUTE:
        return Execute(data);
    case XTYP_REQUEST:
        // The item name is not examined, so a request for any item gets the last parse. The extra
        // byte carries the terminating zero the client needs to read the block as a string.
        return DdeCreateDataHandle(serverInst, reinterpret_cast<const BYTE*>(lastParse.c_str()),
                                   static_cast<DWORD>(lastParse.size() + 1), 0, item, CF_TEXT, 0);
    default:
        return nullptr;
    }
}

HDDEDATA ClientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    return nullptr;
}

class DdeCommands : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/kvdde-parsers-XXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        folder_ = folder;
        // Done before the server thread starts, since changing the environment while another
        // thread reads it is a data race.
        setenv("XDG_RUNTIME_DIR", folder, 1);
        service_ = "KvQuery" + std::to_string(getpid());
        // 0 while the server is starting, 1 once the service name is registered, -1 when either
        // step failed.
        std::atomic<int> ready{0};
        server_ = std::thread([this, &ready] {
            if (DdeInitialize(&serverInst, ServerCallback, 0, 0) != DMLERR_NO_ERROR) {
                ready = -1;
                return;
            }
            HSZ name = DdeCreateStringHandle(serverInst, service_.c_str(), CP_WINANSI);
            ready = DdeNameService(serverInst, name, nullptr, DNS_REGISTER) ? 1 : -1;
            ready.notify_one();
            // The 20 ms limit makes the loop look at stop_ regularly even when no traffic arrives,
            // which bounds how long TearDown waits in join.
            while (!stop_)
                DdeDispatch(serverInst, 20);
            DdeUninitialize(serverInst);
        });
        // Holds the client back while the value is still 0, so that it does not try to connect
        // before the name is registered.
        ready.wait(0);
        ASSERT_EQ(ready.load(), 1);
        ASSERT_EQ(DdeInitialize(&inst_, ClientCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
        HSZ service = DdeCreateStringHandle(inst_, service_.c_str(), CP_WINANSI);
        HSZ topic = DdeCreateStringHandle(inst_, "System", CP_WINANSI);
        conversation_ = DdeConnect(inst_, service, topic, nullptr);
        // The conversation stores its own copies of both texts, so the handles are not needed
        // after the connect.
        DdeFreeStringHandle(inst_, service);
        DdeFreeStringHandle(inst_, topic);
        ASSERT_TRUE(conversation_);
    }

    void TearDown() override
    {
        // The client leaves while the server is still dispatching. The folder goes last, after the
        // join, when neither side is using it.
        DdeUninitialize(inst_);
        stop_ = true;
        server_.join();
        std::filesystem::remove_all(folder_);
    }

    // Sends `command` as the editor does; true when the server took it.
    bool Send(const std::string& command)
    {
        // An acknowledged execute yields a non-null code. A refusal, a lost partner and a wait
        // beyond 10 seconds all yield null, so false alone does not tell them apart; the test's
        // check of LastParse does.
        return DdeClientTransaction(reinterpret_cast<const BYTE*>(command.c_str()),
                                    static_cast<DWORD>(command.size() + 1), conversation_, nullptr, CF_TEXT,
                                    XTYP_EXECUTE, 10000, nullptr) != nullptr;
    }

    std::string LastParse()
    {
        HSZ item = DdeCreateStringHandle(inst_, "LastParse", CP_WINANSI);
        HDDEDATA data = DdeClientTransaction(nullptr, 0, conversation_, item, CF_TEXT, XTYP_REQUEST, 10000, nullptr);
        DdeFreeStringHandle(inst_, item);
        if (!data)
            return "<none>";
        // Copied into a string before the handle is released, because the pointer belongs to the
        // data handle.
        std::string text = reinterpret_cast<const char*>(DdeAccessData(data, nullptr));
        DdeUnaccessData(data);
        DdeFreeDataHandle(data);
        return text;
    }

    std::string folder_;
    std::string service_;
    std::thread server_;
    std::atomic<bool> stop_{false};
    DWORD inst_ = 0;
    HCONV conversation_ = nullptr;
};

TEST_F(DdeCommands, CommandsSentAsExecutesAreParsedByTheServer)
{
    // The expected texts show the rebuilding rules: omitted arguments leave nothing behind, a
    // doubled quote becomes one, list items are joined by blanks like other arguments, and a
    // semicolon separates statements. In the last two rows Send fails, yet the parse read back is
    // that command's own error.
    struct Row {
        const char* command;
        bool taken;
        const char* parse;
    } rows[] = {
        {"[FILE.OPEN('C:\\Q\\SALES.DBQ',1,1)]", true, "1 statements: -11 | C:\\Q\\SALES.DBQ 1 1"},
        {"[RUN.QUERY(,,5)][FILE.CLOSE('a''b',2)]", true, "2 statements: -13 -12 | 5;a'b 2"},
        {"[SET.VARIABLE(,'V',{'A','B'})]", true, "1 statements: -14 | V A B"},
        {"[RUN.QUERY('q',-1)]", false, "error 2"},
        {"FILE.EXIT()", false, "error 2"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Send(row.command), row.taken) << row.command;
        EXPECT_EQ(LastParse(), row.parse) << row.command;
    }
}

} // namespace
