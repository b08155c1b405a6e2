// The query program as the transfer editor meets it: ORVEL offers "system"
// (any case) and each open document's path; executes on system are read with
// the command parser (FILE.OPEN, FILE.CLOSE, FILE.EXIT), "topics" lists the
// open documents, and a document's ORVELInterfaceItem(57) is its statement:
// from the fixture, else built by KVDBQ32 from the legacy file.
#include "opserver.h"

#include "dbq.h"

#include <DulParser.h>
#include <kvdde/Ddeml.h>

#include <dlfcn.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace opserver {

// Execute compares the parser's statement types with these three codes and refuses all others.
constexpr int kFileOpen = -11;
constexpr int kFileClose = -12;
constexpr int kFileExit = -16;
constexpr char kStatementItem[] = "ORVELInterfaceItem(57)";

// Holds the address of the caller's fixture, set by Run before DDE starts, so the fixture must
// live until Run returns.
const Fixture* g_fixture = nullptr;
DWORD g_inst = 0;
// Only a flag: the callback that sets it still returns its answer before Run's loop looks at it.
bool g_ending = false;
std::map<std::string, std::string> g_documents;  // path -> statement, in the order of paths

void Log(const std::string& line)
{
    if (const char* path = std::getenv("KV_QUERYPROG_LOG"))
        if (FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "ORVEL %s\n", line.c_str());
            std::fclose(f);
        }
}

std::string Text(HSZ h)
{
    // The first query gives the length without the closing null, hence the extra byte; the resize
    // takes it off again. For "system" that is 6, then 7 bytes, then 6. Sizing by query keeps long
    // document paths whole.
    std::string text(DdeQueryString(g_inst, h, nullptr, 0, CP_WINANSI) + 1, '\0');
    DdeQueryString(g_inst, h, text.data(), static_cast<DWORD>(text.size()), CP_WINANSI);
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool IsSystem(const std::string& topic) { return strcasecmp(topic.c_str(), "system") == 0; }

// The statement KVDBQ32 builds from a legacy file, bound by ordinal as the program does.
std::string LegacyStatement(const std::string& path)
{
    // Loaded on the first call and kept for the life of the process. A failed load is kept as
    // well, and each later call then gives an empty statement.
    static void* library = dlopen(KV_DBQ_MODULE, RTLD_NOW | RTLD_LOCAL);
    auto lookup = library ? reinterpret_cast<void* (*)(uint32_t)>(dlsym(library, "DbqProcByOrdinal")) : nullptr;
    if (!lookup)
        return {};
    // Each ordinal must belong to the function whose type it is cast to; nothing checks the pair
    // when the program runs.
    DBQHANDLE document = reinterpret_cast<decltype(&DbqReadFile)>(lookup(2))(path.c_str());
    DBQHANDLE sql = 0;
    std::string text;
    if (document != 0 && reinterpret_cast<decltype(&DbqBuildSql)>(lookup(4))(document, &sql, 0, 0) == 0 && sql) {
        const char* built = static_cast<const char*>(reinterpret_cast<decltype(&DbqLock)>(lookup(27))(sql, 0));
        // The text is copied while the block is locked, because the next two calls unlock and free
        // it.
        text = built ? built : "";
        reinterpret_cast<decltype(&DbqUnlock)>(lookup(30))(sql);
        reinterpret_cast<decltype(&DbqFree)>(lookup(26))(sql);
    }
    if (document != 0)
        reinterpret_cast<decltype(&DbqFreeDocument)>(lookup(3))(&document);
    if (text.empty())
        Log("refused " + path);
    return text;
}

void Open(const std::string& path)
{
    auto given = g_fixture->statements.find(path);
    // The fixture's statement wins over the legacy file. Opening a path again replaces its
    // statement, and a file that yields none is still listed as open, with an empty statement.
    g_documents[path] = given != g_fixture->statements.end() ? given->second : LegacyStatement(path);
}

// Every command must read; FILE.OPEN and FILE.CLOSE need their path.
bool Execute(const std::string& command)
{
    DulParser parser(command.c_str());
    if (parser.InError() || parser.GetNumberOfStatements() == 0)
        return false;
    // Statements take effect one by one, so when the second of two is refused the first has
    // already opened or closed its document, though the whole command is answered as not
    // processed.
    for (int i = 0; i < parser.GetNumberOfStatements(); ++i) {
        const DulAbstractSyntaxTree* statement = parser.GetStatement(i);
        const DulAbstractSyntaxTree* argument = statement->GetChild();
        const int kind = statement->GetType();
        // Checked before either branch reads the argument's text, since the argument may be
        // missing.
        if ((kind == kFileOpen || kind == kFileClose) && (!argument || argument->GetType() != -20))
            return false;
        if (kind == kFileOpen)
            Open(static_cast<const char*>(argument->GetText()));
        else if (kind == kFileClose)
            g_documents.erase(static_cast<const char*>(argument->GetText()));
        else if (kind == kFileExit)
            g_ending = true;
        else
            return false;
    }
    return true;
}

HDDEDATA Answer(const std::string& text, HSZ item)
{
    // The size counts the closing null, so "ab" goes out as 3 bytes.
    return DdeCreateDataHandle(g_inst, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>(text.size() + 1), 0, item, CF_TEXT, 0);
}

HDDEDATA Request(const std::string& topic, HSZ hsz2)
{
    const std::string item = Text(hsz2);
    Log("request " + topic + " " + item);
    // The fixture is asked first, so it can replace the built-in "topics" list. Its items match by
    // exact case, while "topics" is taken in any case.
    auto given = g_fixture->requests.find(item);
    if (IsSystem(topic) && given != g_fixture->requests.end())
        return Answer(given->second, hsz2);
    if (IsSystem(topic) && strcasecmp(item.c_str(), "topics") == 0) {
        // Open paths a and b are answered as a, a tab, then b. With nothing open the answer is an
        // empty text, not a refusal.
        std::string topics;
        for (auto& [path, statement] : g_documents)
            topics += (topics.empty() ? "" : "\t") + path;
        return Answer(topics, hsz2);
    }
    // A document's topic must equal its path exactly and answers this one item only.
    auto document = g_documents.find(topic);
    if (document != g_documents.end() && item == kStatementItem)
        return Answer(document->second, hsz2);
    return nullptr;
}

HDDEDATA Callback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR, ULONG_PTR)
{
    switch (type) {
    case XTYP_CONNECT:
        // A document can be connected to only while it is open; "system" is there from the start.
        return reinterpret_cast<HDDEDATA>(IsSystem(Text(hsz1)) || g_documents.count(Text(hsz1)) > 0);
    case XTYP_EXECUTE: {
        DWORD size = 0;
        const char* bytes = reinterpret_cast<const char*>(DdeAccessData(data, &size));
        const std::string command(bytes, strnlen(bytes, size));
        DdeUnaccessData(data);
        Log("execute " + command);
        // On a document's topic the command is logged but not run, as the test stops before
        // Execute.
        const bool done = IsSystem(Text(hsz1)) && Execute(command);
        return reinterpret_cast<HDDEDATA>(done ? DDE_FACK : DDE_FNOTPROCESSED);
    }
    case XTYP_REQUEST:
        return Request(Text(hsz1), hsz2);
    case XTYP_KVCLOSE:
        Log("close request");
        g_ending = true;
        return nullptr;
    default:
        return nullptr;
    }
}

int Run(const Fixture& fixture)
{
    g_fixture = &fixture;
    if (DdeInitialize(&g_inst, Callback, CBF_SKIP_REGISTRATIONS, 0) != DMLERR_NO_ERROR)
        return 1;
    // Done before the service name is registered, so the first client to connect already finds
    // these documents.
    for (const std::string& path : fixture.opened)
        Open(path);
    HSZ name = DdeCreateStringHandle(g_inst, "ORVEL", CP_WINANSI);
    if (!DdeNameService(g_inst, name, nullptr, DNS_REGISTER))
        return 1;
    // Ten minutes at most, should a test leave it running.
    auto until = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    // Conversations are not counted here: the loop goes on after clients leave, until an exit
    // command, a close request or the deadline.
    while (!g_ending && std::chrono::steady_clock::now() < until)
        DdeDispatch(g_inst, 200);
    DdeNameService(g_inst, name, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(g_inst, name);
    DdeUninitialize(g_inst);
    return 0;
}

}  // namespace opserver

int RunOpServer(const Fixture& fixture)
{
    return opserver::Run(fixture);
}
