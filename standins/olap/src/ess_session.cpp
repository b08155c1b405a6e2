// The entry points of the API's sessions: init and term, the default login
// and logout, the active database and EssFree.
#include "calls.h"

#include <cstdlib>
#include <cstring>

using namespace kvolap;

namespace {

// The copy includes the terminator and comes from malloc, because the caller gives it back through
// EssFree, which calls std::free.
char* Copy(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Locates the server's folder, applies a fault if there is one, and adds the context last. The
// server buffer is both input and output: on success the fixture's own name replaces the name
// asked for. The buffer, the access and the context are written only once nothing more can fail.
Status Login(Handle instance, char* server, std::uint16_t* access, Handle* context)
{
    // The length is bounded by the field, so a name that fills all 32 bytes without a terminator
    // is not read past its end.
    const std::string asked(server, strnlen(server, kServerNameSize));
    const std::optional<std::string> folder = ServerFixture::Locate(asked);
    Sessions& sessions = Sessions::Get();
    if (!folder)
        return sessions.Fail(instance, kNoServer, kErrorLevel, "Cannot connect to server [" + asked + "]");
    ServerFixture fixture(*folder);
    Call call;
    // This comes before AddContext, so a login refused by a fault leaves no context behind.
    ApplyFault(call, instance, fixture, "EssAutoLogin");
    if (call.status != kOk)
        return call.status;
    const std::string answer = fixture.AnswerName();
    // The terminator must fit too: a name of 31 characters passes, one of 32 is refused before
    // anything is copied.
    if (answer.size() >= kServerNameSize)
        return sessions.Fail(instance, kFixtureError, kErrorLevel, "Server name too long");
    const Handle handle = sessions.AddContext(instance, *folder);
    if (handle == 0)
        return sessions.Fail(instance, kTooManyHandles, kErrorLevel, "No more login handles");
    std::memcpy(server, answer.c_str(), answer.size() + 1);
    *access = 1;
    *context = handle;
    return kOk;
}

// An init fault row in any server of the root fails the next EssInit.
Status InitFault(const InitRecord& init)
{
    // The first folder that gives a fault ends the search, and the folders after it are not asked.
    for (const std::string& folder : ServerFolders()) {
        ServerFixture fixture(folder);
        if (const std::optional<Fault> fault = fixture.TakeFault("EssInit")) {
            // No instance exists yet, so the message goes straight to the function in the init
            // record instead of through Sessions::Fail, which takes an instance.
            if (init.messageFunction != nullptr)
                init.messageFunction(init.userContext, fault->status, static_cast<std::uint16_t>(fault->level),
                                     "OLAP stand-in", fault->message.c_str());
            return fault->status;
        }
    }
    return kOk;
}

} // namespace

KVOLAP_EXPORT Status EssInit(const InitRecord* init, Handle* instance)
{
    LogCall("EssInit");
    *instance = 0;
    const Status fault = InitFault(*init);
    if (fault != kOk)
        return fault;
    *instance = Sessions::Get().AddInstance(*init);
    return kOk;
}

// A handle that is not a known instance is refused, so a second EssTerm on a removed instance does
// not count as success.
KVOLAP_EXPORT Status EssTerm(Handle instance)
{
    LogCall("EssTerm");
    if (Sessions::Get().FindInstance(instance) == nullptr)
        return kBadHandle;
    Sessions::Get().RemoveInstance(instance);
    return kOk;
}

// The unnamed arguments play no part: the server name alone decides the login. Both results are
// zeroed before the instance is checked.
KVOLAP_EXPORT Status EssAutoLogin(Handle instance, char* server, const char*, const char*, const char*, const char*,
                                  std::uint16_t, std::uint16_t* access, Handle* context)
{
    LogCall("EssAutoLogin", {std::string(server, strnlen(server, kServerNameSize))});
    *access = 0;
    *context = 0;
    if (Sessions::Get().FindInstance(instance) == nullptr)
        return kBadHandle;
    return Login(instance, server, access, context);
}

KVOLAP_EXPORT Status EssLogout(Handle context)
{
    const Call call = Enter(context, "EssLogout");
    // The context goes even when Enter reports a failure, so a logout that answers an error still
    // ends the login. After this line only the status may be read from the call, not its context.
    Sessions::Get().RemoveContext(context);
    return call.status;
}

KVOLAP_EXPORT Status EssSetActive(Handle context, const char* application, const char* database,
                                  std::uint16_t* access)
{
    *access = 0;
    // Null names are taken as empty strings, since a std::string cannot be built from null.
    const std::string app = application != nullptr ? application : "";
    const std::string db = database != nullptr ? database : "";
    const Call call = Enter(context, "EssSetActive", {app, db});
    if (call.status != kOk)
        return call.status;
    const std::optional<int> level = ServerFixture(call.context->folder).Access(app, db, call.context->user);
    Sessions& sessions = Sessions::Get();
    if (!level)
        return sessions.Fail(call.context->instance, kNoSuchDatabase, kErrorLevel,
                             "Database " + app + "." + db + " does not exist");
    // A user's login needs access; the default login answers its level.
    if (!call.context->user.empty() && *level == 0)
        return sessions.Fail(call.context->instance, kNoAccess, kErrorLevel,
                             "User " + call.context->user + " has no access to " + app + "." + db);
    // The context changes only after both checks, so a refused call keeps the database that was
    // active before. The alias table goes back to Default because a table chosen earlier belonged
    // to the former database.
    call.context->application = app;
    call.context->database = db;
    call.context->aliasTable = "Default";
    *access = static_cast<std::uint16_t>(*level);
    return kOk;
}

KVOLAP_EXPORT Status EssGetActive(Handle context, char** application, char** database, std::uint16_t* access)
{
    *application = *database = nullptr;
    *access = 0;
    const Call call = Enter(context, "EssGetActive");
    // Having no active database is not an error here: the status is kOk, with null names and
    // access 0.
    if (call.status != kOk || call.context->application.empty())
        return call.status;
    const Context& active = *call.context;
    *access = static_cast<std::uint16_t>(
        ServerFixture(active.folder).Access(active.application, active.database, active.user).value_or(0));
    *application = Copy(active.application);
    *database = Copy(active.database);
    return kOk;
}

KVOLAP_EXPORT Status EssFree(Handle, void* block)
{
    LogCall("EssFree");
    // Lists and names are allocated with malloc or calloc to match this call. A null block is
    // allowed and does nothing.
    std::free(block);
    return kOk;
}
