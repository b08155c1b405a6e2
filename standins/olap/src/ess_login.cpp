// The entry points of logins by user and password, and of the password
// change that an expired password leaves as the only way in.
#include "calls.h"

#include <cstdlib>
#include <cstring>

using namespace kvolap;

namespace {

// The user's password is checked with case; a wrong one gets a number that
// offers no password change.
Status CheckUser(Handle instance, const ServerFixture& fixture, const std::string& user, const std::string& password,
                 bool changing)
{
    // An unknown user and a wrong password get the same answer. This test comes before the state
    // tests, so only someone with the right password learns that it has expired or must be
    // changed.
    const std::optional<User> found = fixture.FindUser(user);
    Sessions& sessions = Sessions::Get();
    if (!found || found->password != password)
        return sessions.Fail(instance, kBadPassword, kErrorLevel, "Invalid user name or password");
    // A password change skips both state tests, since otherwise an expired password could never be
    // replaced.
    if (!changing && found->state == "expired")
        return sessions.Fail(instance, kPasswordExpired, kErrorLevel, "Password for user " + user + " has expired");
    if (!changing && found->state == "mustchange")
        return sessions.Fail(instance, kPasswordMustChange, kErrorLevel,
                             "User " + user + " must change the password");
    return kOk;
}

// The pairs of the databases the user may use, 18-byte records.
void AnswerPairs(const Call& call, const ServerFixture& fixture, const std::string& user, std::uint16_t* count,
                 void** list)
{
    if (AnswerReplaced(call, sizeof(DatabaseRecord), count, list))
        return;
    std::vector<std::pair<std::string, std::string>> pairs;
    // A database for which Access returns no value counts as level 0 and is left out, just like an
    // explicit 0.
    for (const auto& pair : fixture.Databases(nullptr))
        if (fixture.Access(pair.first, pair.second, user).value_or(0) > 0)
            pairs.push_back(pair);
    *count = static_cast<std::uint16_t>(pairs.size());
    if (call.nullList || pairs.empty())
        return;
    auto* records = static_cast<DatabaseRecord*>(std::malloc(pairs.size() * sizeof(DatabaseRecord)));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        PutField(records[i].application, kAppNameSize, pairs[i].first);
        PutField(records[i].database, kDbNameSize, pairs[i].second);
    }
    *list = records;
}

// Serves both logins: a null newPassword means a plain login, anything else a password change.
// Failures return before the count, list and context are written, so these keep the zeros set by
// the entry points.
Status UserLogin(Handle instance, const char* function, const std::string& server, const std::string& user,
                 const std::string& password, const char* newPassword, std::uint16_t* count, void** list,
                 Handle* context)
{
    Sessions& sessions = Sessions::Get();
    // Without a known instance there is nothing to pass to Fail, so the bare status goes back.
    if (sessions.FindInstance(instance) == nullptr)
        return kBadHandle;
    const std::optional<std::string> folder = ServerFixture::Locate(server);
    if (server.size() > kMaxServerName || !folder)
        return sessions.Fail(instance, kNoServer, kErrorLevel, "Cannot connect to server [" + server + "]");
    ServerFixture fixture(*folder);
    Call call;
    // There is no context to enter yet, so the call is set up by hand. A status set by the fault
    // wins over the user check, which then does not run.
    ApplyFault(call, instance, fixture, function);
    const Status status =
        call.status != kOk ? call.status : CheckUser(instance, fixture, user, password, newPassword != nullptr);
    if (status != kOk)
        return status;
    // The handle is taken before the new password is stored, so a login that fails for lack of
    // handles leaves the old password in force.
    const Handle handle = sessions.AddContext(instance, *folder, user);
    if (handle == 0)
        return sessions.Fail(instance, kTooManyHandles, kErrorLevel, "No more login handles");
    if (newPassword != nullptr)
        fixture.SetPassword(user, newPassword);
    // The list is built only now because it depends on which databases this user may access.
    AnswerPairs(call, fixture, user, count, list);
    *context = handle;
    return kOk;
}

} // namespace

KVOLAP_EXPORT Status EssLogin(Handle instance, const char* server, const char* user, const char* password,
                              std::uint16_t* count, void** list, Handle* context)
{
    // Only the server and user go to the log; the password is left out on purpose.
    LogCall("EssLogin", {Text(server), Text(user)});
    *count = 0;
    *list = nullptr;
    *context = 0;
    // The literal null in the newPassword place keeps the expired and must-change tests switched
    // on.
    return UserLogin(instance, "EssLogin", Text(server), Text(user), Text(password), nullptr, count, list, context);
}

KVOLAP_EXPORT Status EssLoginSetPassword(Handle instance, const char* server, const char* user, const char* password,
                                         const char* newPassword, std::uint16_t* count, void** list, Handle* context)
{
    LogCall("EssLoginSetPassword", {Text(server), Text(user)});
    *count = 0;
    *list = nullptr;
    *context = 0;
    // Passing a new password here makes UserLogin skip the state tests and store it once the old
    // one has been checked.
    return UserLogin(instance, "EssLoginSetPassword", Text(server), Text(user), Text(password), Text(newPassword),
                     count, list, context);
}
