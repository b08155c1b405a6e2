#include "attribute_list.h"
#include "commands.h"
#include "job_registry.h"
#include "server_settings.h"
#include "server_values.h"
#include "value_record.h"

#include <optional>

namespace kvhost {

namespace {

std::string readText(Job& job, WireReader& r)
{
    return job.text().toPc(r.counted());
}

// The column and row that answer a get-value request.
void replyValue(Job& job, uint32_t number, const std::string& name, const ServerValue& v, ReplyMessage& reply)
{
    Column c;
    c.name = name;
    Value value;
    switch (v.kind) {
    case ServerValue::Short:
        c.type = kSmallint;
        value = static_cast<int64_t>(v.number);
        break;
    case ServerValue::Long:
        c.type = kInteger;
        value = static_cast<int64_t>(v.number);
        break;
    case ServerValue::Text:
        c.type = kChar;
        c.length = std::max<uint16_t>(v.width, static_cast<uint16_t>(job.text().toHost(v.text).size()));
        value = v.text;
        break;
    }
    reply.recordFormat(number, {c});
    reply.rows(number, {c}, {{value}});
    reply.namedValues(number, {{name, false, v.kind == ServerValue::Text ? v.text : std::to_string(v.number)}});
}

struct InitializeRequest {
    uint16_t mode = 0;
    std::string application, user, password, newPassword;
};

bool readInitialize(Job& job, WireReader& r, InitializeRequest& init)
{
    r.f64();  // the client's protocol level
    init.mode = r.u16();
    r.u32();  // flag word
    r.u16();  // update switch
    init.application = readText(job, r);
    readText(job, r);  // application version
    init.user = upper(trimRight(readText(job, r)));
    init.password = trimRight(readText(job, r));
    readText(job, r);  // workstation id
    readText(job, r);
    init.newPassword = trimRight(readText(job, r));  // a blank when there is none
    return !r.failed();
}

void replySignedOn(Job& job, uint16_t mode, uint32_t number, ReplyMessage& reply)
{
    ServerAttributes a;
    a.serverValue = mode;
    a.hostCcsid = static_cast<uint16_t>(job.text().ccsid());
    a.jobName = job.jobName();
    a.serverLevel = job.config().serverLevel;
    a.user = job.user;
    a.defaultCollection = userCollection(job);
    a.databaseName = job.config().systemName;
    a.relationalDatabase = job.config().systemName;
    a.flags[0] = a.flags[1] = job.config().catalogNames ? 1 : 0;  // values 235, 236: the product's catalog
    a.flags[3] = job.profile.libraryList.empty() ? 0 : 1;  // library-list mode
    reply.serverAttributes(number, a);
    reply.namedValues(number, attributeListValues(job));
}

void replyNoUser(uint32_t number, ReplyMessage& reply)
{
    reply.hostMessages(number, {{"CPF2204", 40, "User profile not given.", ""}});
}

// The host's message for a sign-on that did not succeed. A wrong password
// names the user given whether or not such a profile exists, so that a
// caller cannot tell which one was wrong.
HostMessage signOnRefusal(SignOnResult result, const std::string& user)
{
    switch (result) {
    case SignOnResult::Expired: return {"CPF22E4", 40, "Password for user profile " + user + " has expired.", ""};
    // The client sends at most 10 characters of a password: a longer one could never be used.
    case SignOnResult::NewPasswordNotValid:
        return {"CPF22E9", 40, "Password of user profile " + user + " not changed.",
                "The new password must be 1 to 10 characters."};
    case SignOnResult::Failed: return {"CPF22E9", 40, "Password of user profile " + user + " not changed.", ""};
    default: return {"CPF22E2", 40, "Password not correct for user profile " + user + ".", ""};
    }
}

void signOn(Job& job, const InitializeRequest& init, uint32_t number, ReplyMessage& reply)
{
    UserProfile profile;
    SignOnResult result = !UserProfiles::validUser(init.user) || init.password.empty()
                              ? SignOnResult::Refused
                              : job.profiles().signOn(init.user, init.password, init.newPassword,
                                                      job.config().maxSignOnAttempts, profile);
    if (result != SignOnResult::Accepted) {
        reply.hostMessages(number, {signOnRefusal(result, init.user)});
        return;
    }
    // One user may not take every connection the server serves.
    if (!job.registry().signedOn(job.jobName(), init.user, job.config().maxUserConnections)) {
        reply.hostMessages(number, {{"SQL0904", 40, "Resource limit exceeded.", ""}});
        return;
    }
    job.signedOn = true;
    job.parked = false;
    job.user = init.user;
    job.profile = profile;
    job.application = init.application;
    seedServerValues(job);
    setUserValues(job);
    replySignedOn(job, init.mode, number, reply);
}

// A client that parked this job takes it over with an initialize request
// without credentials: the job was signed on before its reset.
void takeOverParkedJob(Job& job, const InitializeRequest& init, uint32_t number, ReplyMessage& reply)
{
    if (!job.parked) {
        replyNoUser(number, reply);
        return;
    }
    job.parked = false;
    job.application = init.application;
    replySignedOn(job, init.mode, number, reply);
}

// Before sign-on a peer may keep no more than the values of a connect
// sequence; after it, the values count toward the job memory.
constexpr size_t kUnsignedValueBytes = 64 * 1024;

bool valueFits(Job& job, const std::string& name, const ServerValue& v)
{
    auto old = job.values.find(name);
    size_t replaced = old == job.values.end() ? 0 : Job::valueSize(name, old->second);
    size_t held = job.memoryInUse() - replaced + Job::valueSize(name, v);
    return held <= (job.signedOn ? job.config().jobMemory : kUnsignedValueBytes);
}

} // namespace

void initializeSession(Job& job, Request& request, ReplyMessage& reply)
{
    InitializeRequest init;
    if (!readInitialize(job, request.body, init)) {
        replyMalformed(reply, request.number, "an initialize request cut short");
        return;
    }
    if (init.user.empty() && init.password.empty())
        takeOverParkedJob(job, init, request.number, reply);
    else if (init.user.empty())
        replyNoUser(request.number, reply);
    else
        signOn(job, init, request.number, reply);
}

void setValue(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    std::string name = upper(trimRight(readText(job, r)));
    if (r.failed() || name.empty()) {
        replyMalformed(reply, request.number, "a set-value request without a name");
        return;
    }
    // The request carries no type: two bytes are a 16-bit number, four a
    // 32-bit number, a length word that matches the rest a variable text,
    // anything else a fixed text.
    size_t n = r.remaining();
    ServerValue v;
    if (n == 2) {
        v.kind = ServerValue::Short;
        v.number = r.i16();
    } else if (n == 4 && getU16(r.current()) != 2) {
        v.kind = ServerValue::Long;
        v.number = static_cast<int32_t>(r.u32());
    } else if (n >= 2 && getU16(r.current()) == n - 2) {
        v.text = trimRight(readText(job, r));
        v.width = static_cast<uint16_t>(n - 2);
    } else {
        v.text = trimRight(job.text().toPc(r.bytes(n)));
        v.width = static_cast<uint16_t>(n);
    }
    if (!valueFits(job, name, v)) {
        replySqlError(reply, request.number, -904, "57011", "Resource limit exceeded.");
        return;
    }
    recordSetValue(job.config().valueRecordFile, name, v);
    if (isServerSetting(name)) {
        std::string why;
        const std::string text = v.kind == ServerValue::Text ? v.text : std::to_string(v.number);
        if (!administersServer(job)) {
            replySqlError(reply, request.number, -551, "42501", "Not authorized to change server setting " + name + ".");
            return;
        }
        if (!writeServerSettings(job, {{name, text}}, why)) {
            replySqlError(reply, request.number, -904, "57011", "The server setting was not changed: " + why);
            return;
        }
        replySqlOk(reply, request.number);
        return;
    }
    auto old = job.values.find(name);
    std::optional<ServerValue> before;
    if (old != job.values.end())
        before = old->second;
    job.values[name] = v;
    if (!job.settleHeldWork()) {
        if (before)
            job.values[name] = *before;
        else
            job.values.erase(name);
        replySqlError(reply, request.number, -913, "57033", "Row or object in use: the held work was not committed.");
        return;
    }
    replySqlOk(reply, request.number);
}

void getValue(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    std::string name = upper(trimRight(readText(job, r)));
    if (r.failed()) {
        replyMalformed(reply, request.number, "a get-value request cut short");
        return;
    }
    ServerValue value;
    if (!readServerValue(job, name, value)) {
        // A value the host does not hold: no record, as for an empty value.
        reply.raw(kItemSkip, request.number, {});
        return;
    }
    replyValue(job, request.number, name, value, reply);
}

void translationTableRequest(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    uint16_t source = r.u16();
    r.u16();  // table kind (337)
    uint16_t target = r.u16();
    if (r.failed()) {
        replyMalformed(reply, request.number, "a translation-table request cut short");
        return;
    }
    auto table = translationTable(source, target);
    if (!table) {
        reply.hostMessages(request.number, {{"CPF3CF1", 40,
                                             "No translation from CCSID " + std::to_string(source) + " to " +
                                                 std::to_string(target) + ".",
                                             ""}});
        return;
    }
    reply.translationTable(request.number, *table);
}

void resetConnection(Job& job, Request& request, ReplyMessage& reply)
{
    // The job goes back to what it was right after its sign-on.
    job.resetSession();
    job.values.clear();
    seedServerValues(job);
    setUserValues(job);
    job.parked = true;
    replySqlOk(reply, request.number);
}

void endJob(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    std::vector<uint8_t> name = r.bytes(26);
    r.bytes(10);  // option: immediate or controlled end; both end it now
    if (r.failed()) {
        replyMalformed(reply, request.number, "an end-job request cut short");
        return;
    }
    std::string jobName = job.text().toPc(name);
    if (jobName == job.jobName()) {
        reply.hostMessages(request.number, {{"CPF1362", 40, "A job cannot end itself.", ""}});
        return;
    }
    // Job numbers follow one another: only the job's own user or job-control
    // authority may end it.
    const bool jobControl = UserProfiles::authorityFlags(job.profile.specialAuthorities)[2] == 'Y';
    switch (job.registry().end(jobName, job.user, jobControl)) {
    case JobRegistry::EndResult::NotFound:
        reply.hostMessages(request.number, {{"CPF1321", 40, "Job " + trimRight(jobName) + " not found.", ""}});
        return;
    case JobRegistry::EndResult::NotAuthorized:
        reply.hostMessages(request.number,
                           {{"CPF1344", 40, "Not authorized to control job " + trimRight(jobName) + ".", ""}});
        return;
    case JobRegistry::EndResult::Ended:
        break;
    }
    reply.hostMessages(request.number, {{"CPC1224", 0, "Job " + trimRight(jobName) + " ended.", ""}});
}

void connectDatabase(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    std::string database = trimRight(readText(job, r));
    readText(job, r);
    readText(job, r);
    if (r.failed()) {
        replyMalformed(reply, request.number, "a connect request cut short");
        return;
    }
    if (!database.empty() && upper(database) != upper(job.config().systemName)) {
        replySqlError(reply, request.number, -950, "42705", "Relational database " + database + " not in directory.");
        return;
    }
    replySqlOk(reply, request.number);
}

} // namespace kvhost
