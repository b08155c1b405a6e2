// The stand-in program: offers its service (with its process id after
// /SERVER), answers executes and requests from its fixture, logs each one to
// KV_QUERYPROG_LOG and ends when its last conversation does; the query
// program also serves its documents (/OPSERVER, last on the command line).
#include "fixture.h"
#ifdef KV_OPSERVER
#include "opserver.h"
#endif

#include <kvdde/Ddeml.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

Fixture g_fixture;
DWORD g_inst = 0;
int g_conversations = 0;
// Tells the wait for the first conversation from the end of the last one, as the count is 0 in
// both.
bool g_started = false;

std::string text(HSZ h)
{
    // Names are cut at 255 characters; the zeroed buffer reads as an empty text if nothing is
    // written to it.
    char buf[256] = {};
    DdeQueryString(g_inst, h, buf, sizeof buf, CP_WINANSI);
    return buf;
}

void log(const std::string& line)
{
    const char* path = std::getenv("KV_QUERYPROG_LOG");
    if (!path)
        return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s %s\n", KV_SERVICE, line.c_str());
        std::fclose(f);
    }
}

HDDEDATA callback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR, ULONG_PTR)
{
    switch (type) {
    // A non-zero result accepts the conversation; the topic must match exactly, case included.
    case XTYP_CONNECT: return reinterpret_cast<HDDEDATA>(static_cast<std::uintptr_t>(text(hsz1) == KV_TOPIC));
    // Counted on the confirmation, when the conversation exists, so that each count is matched by
    // one disconnect.
    case XTYP_CONNECT_CONFIRM: ++g_conversations; g_started = true; return nullptr;
    case XTYP_DISCONNECT: --g_conversations; return nullptr;
    case XTYP_EXECUTE: {
        DWORD size = 0;
        BYTE* p = DdeAccessData(data, &size);
        // Copied before the data is released, and cut at the first null or at the block's size, so
        // a block without a closing null is not read past its end.
        std::string command(reinterpret_cast<char*>(p), strnlen(reinterpret_cast<char*>(p), size));
        DdeUnaccessData(data);
        log("execute " + command);
        auto it = g_fixture.executes.find(command);
        // A command the fixture lacks is refused, and so is one whose answer is neither ack nor
        // busy.
        std::string how = it == g_fixture.executes.end() ? "refuse" : it->second;
        DWORD answer = how == "ack" ? DDE_FACK : how == "busy" ? DDE_FBUSY : DDE_FNOTPROCESSED;
        return reinterpret_cast<HDDEDATA>(static_cast<std::uintptr_t>(answer));
    }
    case XTYP_REQUEST: {
        std::string item = text(hsz2);
        log("request " + item);
        auto it = g_fixture.requests.find(item);
        // A null result means no answer. An item stored with an empty text is different: it still
        // gets a data handle.
        if (it == g_fixture.requests.end())
            return nullptr;
        return DdeCreateDataHandle(g_inst, reinterpret_cast<const BYTE*>(it->second.data()),
                                   static_cast<DWORD>(it->second.size()), 0, hsz2, CF_TEXT, 0);
    }
    default: return nullptr;
    }
}

} // namespace

int main(int argc, char** argv)
{
    g_fixture = readFixture(std::getenv("KV_QUERYPROG_FIXTURE"));
#ifdef KV_OPSERVER
    if (argc > 1 && std::strcmp(argv[argc - 1], "/OPSERVER") == 0) {
        log("started /OPSERVER");
        return RunOpServer(g_fixture);
    }
#endif
    bool server = argc > 1 && std::strcmp(argv[1], "/SERVER") == 0;
    log(std::string("started") + (server ? " /SERVER" : ""));
    // Leaves before DDE is set up, so a client finds no service however long it looks.
    if (g_fixture.silentMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(*g_fixture.silentMs));
        return 0;
    }
    if (DdeInitialize(&g_inst, callback, CBF_SKIP_REGISTRATIONS, 0) != DMLERR_NO_ERROR)
        return 1;
    // With /SERVER and process id 4711 the name is KV_SERVICE followed by 4711, which keeps
    // servers running side by side apart.
    std::string service = server ? KV_SERVICE + std::to_string(getpid()) : std::string(KV_SERVICE);
    HSZ name = DdeCreateStringHandle(g_inst, service.c_str(), CP_WINANSI);
    if (!DdeNameService(g_inst, name, nullptr, DNS_REGISTER))
        return 1;
    // Nobody connecting within a minute ends the program too.
    auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Until the first conversation only the deadline ends the loop. After it only the count does,
    // so a long conversation may outlast the minute.
    while ((!g_started || g_conversations > 0) && (g_started || std::chrono::steady_clock::now() < until))
        DdeDispatch(g_inst, 200);
    DdeNameService(g_inst, name, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(g_inst, name);
    DdeUninitialize(g_inst);
    return 0;
}
