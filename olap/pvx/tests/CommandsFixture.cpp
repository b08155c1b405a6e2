#include "CommandsFixture.h"

#include "QueryTexts.h"

#include <mfc/KvHooks.h>

namespace pvxtest {

std::vector<ShownBox> Commands::boxes;
int Commands::answer = IDYES;

void Commands::SetUp()
{
    ASSERT_TRUE(LoadQueryTexts());
    pvapitest::Server();
    boxes.clear();
    answer = IDYES;
    KvSetMessageBoxHandler([](LPCTSTR text, UINT type, UINT) {
        boxes.push_back({text, type});
        // The low four bits hold the button set: MB_YESNO with a question icon is 0x24, and 0x24 &
        // 0xF is 4.
        return (type & 0xF) == MB_YESNO ? answer : IDOK;
    });
    LoginAt("4.5.21");
}

void Commands::TearDown()
{
    // Cleared before the logoff, so a planned fault cannot hit it.
    pvapitest::Server().SetPlan("");
    if (server != nullptr)
        server->Logoff();
    KvSetMessageBoxHandler(nullptr);
}

void Commands::LoginAt(const char* version, const char* user, const char* password)
{
    if (server != nullptr)
        server->Logoff();
    // Destroys the previous connection, so pointers to it must not be kept.
    own = std::make_unique<KvlPVXControlServer>("Main", "I;Main;;;;");
    server = own.get();
    pvapitest::Server().SetPlan(std::string("--version ") + version);
    ASSERT_EQ(0, server->Login(user, password));
}

std::string Commands::Frame91(const std::string& record)
{
    // The literals are split because "\x11A" would read as one hex escape.
    const std::string body = std::string("?91\x11") + "A" + pvapitest::Word(4) + "300\x03" + "B" +
                             pvapitest::Word(static_cast<uint32_t>(record.size())) + record;
    return pvapitest::FrameHead(body.size()) + body;
}

std::string Commands::Last91()
{
    std::string last;
    for (const pvapitest::Frame& frame : pvapitest::Server().Frames())
        if (pvapitest::CodeOf(frame) == "91")
            last = frame.plain;
    return last;
}

std::vector<std::string> Commands::Names(const char* folder)
{
    CPtrArray files;
    std::vector<std::string> names;
    if (server->ListFolders(folder, "*.*", files) != 0)
        names.push_back("failed");
    for (int i = 0; i < files.GetSize(); ++i)
        names.push_back(static_cast<const char*>(static_cast<KvlServerFile*>(files[i])->Name()));
    // The names were copied, so the rows can go.
    KvlPVXControlServer::FreeFiles(files);
    return names;
}

} // namespace pvxtest
