/*
 * Loads the communication libraries at run time and calls them through entry points looked up by
 * name. A router's constructor binds its libraries, runs the shared start-up where the kind needs
 * one, and only then sets available_. The CPI-C router does real work: Allocate initializes a
 * conversation, sets its characteristics and allocates it, and later calls pass the same
 * conversation_ identifier and turn return codes into messages through Check. The other two
 * routers bind their libraries but refuse conversation operations through Unsupported. Start-up
 * counts are shared by the whole process, so the last user runs the clean-up.
 */
#include "yappcrouter.h"

#include "commtext.h"

#include <cstring>
#include <dlfcn.h>
#include <new>
#include <unistd.h>

namespace {

// Process-wide users of the WinCPIC and WinAPPC start-up.
int g_winCpicUsers = 0;
int g_winAppcUsers = 0;

// The router library names keep their product names, with the module
// suffix of this platform.
std::string ModuleName(const char* dllName)
{
    // Only the part after the last dot is replaced: "WCPIC32.DLL" becomes "WCPIC32.so", and a name
    // without a dot just gains the suffix.
    std::string name = dllName;
    size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".so";
}

// Gives exactly width characters, cutting a longer string and filling a shorter one with blanks.
std::string Padded(const std::string& s, size_t width)
{
    std::string out = s.substr(0, width);
    out.resize(width, ' ');
    return out;
}

} // namespace

// Derived destructors run before this one, so their clean-up entry points are still loaded when
// they call them.
YAppcRouter::~YAppcRouter()
{
    for (void* library : libraries_)
        ::dlclose(library);
}

// The nothrow form returns null when memory runs out, which YAppc tests for. FreeBuffer must keep
// the matching array delete.
void* YAppcRouter::AllocBuffer(int32_t size) { return new (std::nothrow) uint8_t[size]; }

void YAppcRouter::FreeBuffer(void* pointer) { delete[] static_cast<uint8_t*>(pointer); }

void YAppcRouter::Fail(int32_t messageId, std::initializer_list<std::string> args, int32_t errorClass)
{
    SetError(FormatCommText(messageId, args).c_str(), errorClass);
}

bool YAppcRouter::LoadLibraries(const std::vector<const char*>& files, const std::vector<const char*>& entries)
{
    for (const char* file : files) {
        std::string path = LibraryPath(ModuleName(file).c_str());
        // Requiring an absolute path keeps dlopen from searching the system's library folders for
        // a bare name.
        if (path.empty() || path[0] != '/' || ::access(path.c_str(), F_OK) != 0) {
            Fail(16384, {path}, kLoadFailure);
            return false;
        }
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            Fail(16385, {path}, kLoadFailure);
            return false;
        }
        // A library is kept as soon as it opens, so the destructor closes it even if a later file
        // or entry point fails.
        libraries_.push_back(library);
    }
    for (const char* name : entries) {
        void* entry = nullptr;
        // Libraries are asked in load order and the first one that has the name wins.
        for (void* library : libraries_)
            if ((entry = ::dlsym(library, name)) != nullptr)
                break;
        if (!entry) {
            Fail(16386, {}, kLoadFailure);
            return false;
        }
        entries_.emplace_back(name, entry);
    }
    return true;
}

// An unknown name gives null, and the callers here call the result without testing it. Each name
// they use must therefore be in the list given to LoadLibraries, and the router must be available.
void* YAppcRouter::Entry(const char* name) const
{
    for (const auto& [entryName, entry] : entries_)
        if (entryName == name)
            return entry;
    return nullptr;
}

// --- CPI-C -----------------------------------------------------------------

YCpicRouter::YCpicRouter(uint16_t kind)
{
    std::vector<const char*> entries = {"cminit", "cmallc", "cmsend", "cmrcv",  "cmdeal", "cmsdt",
                                        "cmflus", "cmptr",  "cmsptr", "cmsrt",  "cmsf",   "cmrts",
                                        "cmserr", "cmecs",  "cmsct",  "cmsrc",  "cmssl",  "cmspln",
                                        "cmstpn", "cmsmn",  "xcscst", "xcscsu", "xcscsp"};
    bool win = kind == 19;
    if (win)
        entries.insert(entries.end(), {"WinCPICStartup", "WinCPICCleanup", "WinCPICUnhookBlockingHook",
                                       "WinCPICSetBlockingHook"});
    if (!LoadLibraries({win ? "WCPIC32.DLL" : "CPIC.DLL"}, entries))
        return;
    // Only the step from 0 to 1 users runs the start-up. If that fails the count is taken back,
    // and winStartup_ stays false so that the destructor does not lower it a second time.
    if (win && g_winCpicUsers++ == 0) {
        auto startup = reinterpret_cast<int (*)(uint16_t, void*)>(Entry("WinCPICStartup"));
        unsigned char data[512] = {};
        if (startup(1, data) != 0) {
            --g_winCpicUsers;
            Fail(16394, {}, kLoadFailure);
            return;
        }
    }
    winStartup_ = win;
    available_ = true;
}

YCpicRouter::~YCpicRouter()
{
    if (winStartup_ && --g_winCpicUsers == 0)
        reinterpret_cast<int (*)()>(Entry("WinCPICCleanup"))();
}

// Code 0 is success; other codes record a message and return false. Codes 1 and 2 name the partner
// and 6 the user, with the allocation class that YAppc::Open looks for. The rest get the verb
// class, and an unlisted code such as 20 falls to message 16407 with the number as its argument.
bool YCpicRouter::Check(int32_t rc)
{
    if (rc == 0)
        return true;
    switch (rc) {
    case 1:
    case 2: Fail(16524, {partner_, std::to_string(rc)}, kAllocationFailure); break;
    case 6: Fail(16525, {user_, std::to_string(rc)}, kAllocationFailure); break;
    case 9: Fail(16526, {partner_, std::to_string(rc)}, kVerbFailure); break;
    case 10:
    case 11: Fail(16527, {std::to_string(rc)}, kVerbFailure); break;
    case 17:
    case 18:
    case 30:
    case 31: Fail(16528, {std::to_string(rc)}, kVerbFailure); break;
    case 19: Fail(16529, {std::to_string(rc)}, kVerbFailure); break;
    case 28: Fail(16530, {std::to_string(rc)}, kVerbFailure); break;
    default: Fail(16407, {std::to_string(rc)}, kVerbFailure); break;
    }
    return false;
}

// CPI-C takes its arguments by address, so the by-value parameter also serves as the storage the
// call reads from.
bool YCpicRouter::SetInt(const char* entry, int32_t value)
{
    int32_t rc = 0;
    reinterpret_cast<CallInt>(Entry(entry))(conversation_, &value, &rc);
    return Check(rc);
}

bool YCpicRouter::SetText(const char* entry, const std::string& text, size_t width)
{
    // A width of 0 passes the text at its own length; otherwise it is blank-padded, so "SYS1" with
    // width 8 goes out as eight characters with length 8.
    std::string field = width ? Padded(text, width) : text;
    int32_t length = static_cast<int32_t>(field.size()), rc = 0;
    reinterpret_cast<CallText>(Entry(entry))(conversation_, reinterpret_cast<unsigned char*>(field.data()),
                                             &length, &rc);
    return Check(rc);
}

// Nothing is asked of the library here, so this cannot fail; the local program name is ignored.
bool YCpicRouter::Start(const char*, const char* localName)
{
    localName_ = localName ? localName : "";
    return true;
}

bool YCpicRouter::Allocate(const char* program, const char* system, const char* user, const char* password,
                           const char* mode)
{
    // Names are cut to fixed maximum lengths first. The partner keeps up to 11 characters for
    // messages, while cmspln below receives exactly 8.
    partner_ = std::string(system ? system : "").substr(0, 11);
    user_ = std::string(user ? user : "").substr(0, 15);
    std::string modeName = std::string(mode ? mode : "").substr(0, 11);
    std::string programName = std::string(program ? program : "").substr(0, 64);
    // A blank destination means no side information entry is used, so partner, program and mode
    // have to be set by the calls below.
    unsigned char destination[8];
    std::memset(destination, ' ', sizeof destination);
    int32_t rc = 0;
    reinterpret_cast<void (*)(unsigned char*, unsigned char*, int32_t*)>(Entry("cminit"))(conversation_,
                                                                                          destination, &rc);
    // The order matters: cminit fills in conversation_, which the setters pass on, and
    // characteristics have to be set before cmallc. The chain stops at the first failure, leaving
    // that call's message as the recorded error.
    if (!Check(rc) || !SetInt("cmsct", 0) || !SetInt("cmsrc", 0) || !SetInt("cmssl", 0) ||
        !SetText("cmspln", partner_, 8) || !SetText("cmstpn", programName, 0) || !SetText("cmsmn", modeName, 0) ||
        !SetInt("xcscst", 2) || !SetText("xcscsu", user_, 0) || !SetText("xcscsp", password ? password : "", 0))
        return false;
    reinterpret_cast<Call1>(Entry("cmallc"))(conversation_, &rc);
    allocated_ = Check(rc);
    return allocated_;
}

// Returns 2, the value IsReset tests for, both without a conversation and when the query fails.
// The query's code bypasses Check, so asking for the state never replaces a recorded error.
int32_t YCpicRouter::ConversationState()
{
    if (!allocated_)
        return 2;
    int32_t state = 0, rc = 0;
    reinterpret_cast<CallInt>(Entry("cmecs"))(conversation_, &state, &rc);
    return rc == 0 ? state : 2;
}

bool YCpicRouter::Deallocate()
{
    // The deallocation type depends on the current state, so it must be set while the conversation
    // still exists.
    if (!SetInt("cmsdt", IsSendState() ? 1 : 3))
        return false;
    int32_t rc = 0;
    reinterpret_cast<Call1>(Entry("cmdeal"))(conversation_, &rc);
    // Cleared before the result is checked: even if cmdeal fails, the conversation counts as reset
    // and YAppc will not close it again.
    allocated_ = false;
    return Check(rc);
}

bool YCpicRouter::Flush()
{
    int32_t rc = 0;
    reinterpret_cast<Call1>(Entry("cmflus"))(conversation_, &rc);
    return Check(rc);
}

bool YCpicRouter::PrepareToReceive()
{
    if (!SetInt("cmsptr", 0))
        return false;
    int32_t rc = 0;
    reinterpret_cast<Call1>(Entry("cmptr"))(conversation_, &rc);
    return Check(rc);
}

bool YCpicRouter::Receive(void* buffer, int32_t n, int32_t receiveType)
{
    // The receive type is a characteristic of the conversation, not an argument of cmrcv. It is
    // set before each receive because waiting and immediate receives share the conversation.
    if (!SetInt("cmsf", 0) || !SetInt("cmsrt", receiveType))
        return false;
    int32_t requested = n, dataReceived = 0, received = 0, status = 0, rts = 0, rc = 0;
    unsigned char none = 0;
    reinterpret_cast<void (*)(unsigned char*, unsigned char*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                              int32_t*)>(Entry("cmrcv"))(conversation_, buffer ? static_cast<unsigned char*>(buffer)
                                                                               : &none,
                                                         &requested, &dataReceived, &received, &status, &rts, &rc);
    // Both results are stored before the return code is checked, so they describe the latest
    // receive even when it failed.
    receivedLength_ = received;
    whatReceived_ = dataReceived;
    return Check(rc);
}

bool YCpicRouter::ReceiveAndWait(void* buffer, int32_t n) { return Receive(buffer, n, 0); }

bool YCpicRouter::ReceiveImmediate(void* buffer, int32_t n) { return Receive(buffer, n, 1); }

bool YCpicRouter::RequestToSend()
{
    int32_t rc = 0;
    reinterpret_cast<Call1>(Entry("cmrts"))(conversation_, &rc);
    return Check(rc);
}

// The length goes through a local because the call takes its address. The request-to-send
// indicator that comes back is not used.
bool YCpicRouter::Send(const void* buffer, int32_t n)
{
    int32_t length = n, rts = 0, rc = 0;
    reinterpret_cast<void (*)(unsigned char*, const void*, int32_t*, int32_t*, int32_t*)>(Entry("cmsend"))(
        conversation_, buffer, &length, &rts, &rc);
    return Check(rc);
}

bool YCpicRouter::SendError()
{
    int32_t rts = 0, rc = 0;
    reinterpret_cast<CallInt>(Entry("cmserr"))(conversation_, &rts, &rc);
    return Check(rc);
}

// Two states allow sending, 3 and 5. Each test queries the library anew, so the answer follows a
// turn made by the partner.
bool YCpicRouter::IsSendState()
{
    int32_t s = ConversationState();
    return s == 3 || s == 5;
}

bool YCpicRouter::IsReceiveState() { return ConversationState() == 4; }

// Testing allocated_ first avoids a library call before Allocate has succeeded.
bool YCpicRouter::IsReset() { return !allocated_ || ConversationState() == 2; }

// --- APPC verbs and EHNAPPC ------------------------------------------------

YForeignVerbRouter::YForeignVerbRouter(int32_t otherCodeMessage, int32_t dataComplete, int32_t dataIncomplete)
    : otherCodeMessage_(otherCodeMessage), dataComplete_(dataComplete), dataIncomplete_(dataIncomplete)
{
}

// The code argument is a fixed "0", as no library call was made. Nothing here moves state_ from
// kNoConversation, so IsReset holds and YAppc treats the conversation as not open.
bool YForeignVerbRouter::Unsupported()
{
    Fail(otherCodeMessage_, {"0"}, kVerbFailure);
    return false;
}

// Kinds 14 and 18 take the Windows library names and the counted start-up; other kinds load the
// plain pair without it. Both entry points are searched across the two libraries.
YAppcVerbRouter::YAppcVerbRouter(uint16_t kind) : YForeignVerbRouter(16405, 0x0200, 0x0400)
{
    bool win = kind == 14 || kind == 18;
    std::vector<const char*> entries = {"APPC", "ACSSVC"};
    if (win)
        entries.insert(entries.end(), {"WinAPPCStartup", "WinAPPCCleanup", "WinAPPCUnhookBlockingHook",
                                       "WinAPPCSetBlockingHook"});
    if (!LoadLibraries(win ? std::vector<const char*>{"WAPPC32.DLL", "WINCSV32.DLL"}
                           : std::vector<const char*>{"APPC.DLL", "ACSSVC.DLL"},
                       entries))
        return;
    // The same counting as for WinCPIC but with a counter of its own, since the two start-ups are
    // independent.
    if (win && g_winAppcUsers++ == 0) {
        auto startup = reinterpret_cast<int (*)(uint16_t, void*)>(Entry("WinAPPCStartup"));
        unsigned char data[512] = {};
        if (startup(1, data) != 0) {
            --g_winAppcUsers;
            Fail(16393, {}, kLoadFailure);
            return;
        }
    }
    winStartup_ = win;
    available_ = true;
}

YAppcVerbRouter::~YAppcVerbRouter()
{
    if (winStartup_ && --g_winAppcUsers == 0)
        reinterpret_cast<int (*)()>(Entry("WinAPPCCleanup"))();
}

YEhnAppcRouter::YEhnAppcRouter() : YForeignVerbRouter(16408, 1, 2)
{
    // There is no start-up step, so the router is available exactly when the library and all its
    // listed entry points were bound.
    available_ = LoadLibraries({"E32APPC.DLL"},
                               {"EHNAPPC_Allocate", "EHNAPPC_ExtendedAllocate", "EHNAPPC_SendData",
                                "EHNAPPC_ReceiveAndWait", "EHNAPPC_Deallocate", "EHNAPPC_SendError",
                                "EHNAPPC_PrepareToReceive", "EHNAPPC_Flush", "EHNAPPC_QuerySystems",
                                "EHNAPPC_GetCapabilities", "EHNAPPC_IsRouterLoaded", "EHNAPPC_QueryConvState",
                                "EHNAPPC_ReceiveImmediate", "EHNAPPC_RqsToSend", "EHNAPPC_QueryConfiguredSystems",
                                "EHNAPPC_Cleanup"});
}
