// The entry points that tell about the server and its active database:
// versions, dimension information, the alias table in use and the
// substitution variables of a server, application or database.
#include "calls.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

using namespace kvolap;

namespace {

template <typename T>
void Put(char* at, T value)
{
    // Copying bytes works at any offset, whereas a cast pointer would need the address to be
    // aligned for T.
    std::memcpy(at, &value, sizeof(value));
}

// Name, dimension number, member count and tag of a dimension record.
void FillDimension(char* record, const ServerFixture& fixture, const Context& active, const std::string& name,
                   std::uint16_t number)
{
    // Bytes that none of the fields below cover stay zero.
    std::memset(record, 0, kDimensionRecordSize);
    PutField(record, kMemberNameSize, name);
    Put<std::uint16_t>(record + kDimensionNumberAt, number);
    const auto members = fixture.Descendants(active.application, active.database, name);
    // One is added to the number of descendants, and a dimension for which the fixture returns no
    // list counts as 1.
    Put<std::uint32_t>(record + kDimensionMembersAt, static_cast<std::uint32_t>(members ? members->size() + 1 : 1));
    const bool time = fixture.IsTimeDimension(active.application, active.database, name);
    Put<std::uint16_t>(record + kDimensionTagAt, time ? kTimeTag : 0);
}

// A field filled to its full size has no terminating zero, so the length is bounded by the field.
std::string Field(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

} // namespace

// KV_OLAP_API_VERSION ("major.minor") stands for an older or newer client.
KVOLAP_EXPORT Status EssGetAPIVersion(std::uint32_t* version)
{
    LogCall("EssGetAPIVersion");
    *version = kApiVersion;
    // The major number goes in the upper 16 bits and the minor in the lower: "11.2" gives
    // 0x000B0002. Without a dot right after the first number, the minor is 0.
    if (const char* wanted = std::getenv("KV_OLAP_API_VERSION")) {
        char* rest = nullptr;
        const unsigned long major = std::strtoul(wanted, &rest, 10);
        const unsigned long minor = *rest == '.' ? std::strtoul(rest + 1, nullptr, 10) : 0;
        *version = static_cast<std::uint32_t>(((major & 0xFFFF) << 16) | (minor & 0xFFFF));
    }
    return kOk;
}

KVOLAP_EXPORT Status EssGetVersion(Handle context, std::int32_t* release, std::int32_t* version,
                                   std::int32_t* revision)
{
    *release = *version = *revision = 0;
    const Call call = Enter(context, "EssGetVersion");
    if (call.status != kOk)
        return call.status;
    // The numbers passed to Setting are the fallbacks, so a fixture that sets none of the three
    // answers 11, 1, 2.
    const ServerFixture fixture(call.context->folder);
    *release = static_cast<std::int32_t>(fixture.Setting("release", 11));
    *version = static_cast<std::int32_t>(fixture.Setting("version", 1));
    *revision = static_cast<std::int32_t>(fixture.Setting("revision", 2));
    return kOk;
}

KVOLAP_EXPORT Status EssGetDimensionInfo(Handle context, const char* dimension, std::uint16_t* count, void** list)
{
    *count = 0;
    *list = nullptr;
    Call call = Enter(context, "EssGetDimensionInfo", {Text(dimension)});
    // RequireActive runs only after Enter has succeeded, and its result is stored in the call so
    // that one return serves both failures.
    if (call.status != kOk || (call.status = RequireActive(call)) != kOk)
        return call.status;
    // A replaced answer is given before the name is looked up, so it does not depend on the
    // dimension being in the fixture.
    if (AnswerReplaced(call, kDimensionRecordSize, count, list))
        return kOk;
    const ServerFixture fixture(call.context->folder);
    const std::vector<std::string> dimensions = fixture.Dimensions(call.context->application, call.context->database);
    for (std::size_t i = 0; i < dimensions.size(); ++i)
        if (strcasecmp(dimensions[i].c_str(), Text(dimension)) == 0) {
            *count = 1;
            // The count is already set here, so the caller sees one record announced with a null
            // list.
            if (call.nullList)
                return kOk;
            *list = std::malloc(kDimensionRecordSize);
            // The record carries the fixture's spelling of the name, not the caller's, and a
            // number that counts from 1: the third dimension gets 3.
            FillDimension(static_cast<char*>(*list), fixture, *call.context, dimensions[i],
                          static_cast<std::uint16_t>(i + 1));
            return kOk;
        }
    return Sessions::Get().Fail(call.context->instance, kUnknownMember, kErrorLevel,
                                std::string("Member ") + Text(dimension) + " not found");
}

KVOLAP_EXPORT Status EssSetAlias(Handle context, const char* table)
{
    const Call call = Enter(context, "EssSetAlias", {Text(table)});
    if (call.status != kOk)
        return call.status;
    if (const Status status = RequireActive(call); status != kOk)
        return status;
    const std::string name = Text(table);
    Context& active = *call.context;
    // The match ignores case but the context keeps the table's own spelling. When nothing matches,
    // the table chosen earlier stays in use.
    for (const std::string& known : ServerFixture(active.folder).Aliases(active.application, active.database))
        if (strcasecmp(known.c_str(), name.c_str()) == 0) {
            active.aliasTable = known;
            return kOk;
        }
    // The default table is accepted even when the fixture does not list it.
    if (strcasecmp(name.c_str(), "Default") == 0) {
        active.aliasTable = "Default";
        return kOk;
    }
    // The length only decides which error is reported; a long name that the fixture lists has
    // already been accepted above.
    const Status status = name.size() > kMaxAliasTable ? kNameTooLong : kNoSuchAlias;
    return Sessions::Get().Fail(active.instance, status, kErrorLevel, "Alias table " + name + " does not exist");
}

KVOLAP_EXPORT Status EssListVariables(Handle context, const VariableRequest* request, std::uint16_t* count,
                                      void** list)
{
    *count = 0;
    *list = nullptr;
    const std::string server = Field(request->server, sizeof(request->server));
    const std::string app = Field(request->application, sizeof(request->application));
    const std::string db = Field(request->database, sizeof(request->database));
    const Call call = Enter(context, "EssListVariables", {server, app, db});
    if (call.status != kOk)
        return call.status;
    if (AnswerReplaced(call, kVariableRecordSize, count, list))
        return kOk;
    // The request names the server whose variables are asked for.
    const std::optional<std::string> folder = ServerFixture::Locate(server);
    // An empty server name is refused even if Locate finds a folder for it. The variables come
    // from the folder found here, not from the one the context is logged in to.
    if (server.empty() || !folder)
        return Sessions::Get().Fail(call.context->instance, kNoServer, kErrorLevel, "Unknown server " + server);
    const std::vector<Variable> variables = ServerFixture(*folder).Variables(app, db);
    *count = static_cast<std::uint16_t>(variables.size());
    // The count is set before this return, so it is reported even when no list is handed out.
    if (call.nullList || variables.empty())
        return kOk;
    char* records = static_cast<char*>(std::malloc(variables.size() * kVariableRecordSize));
    for (std::size_t i = 0; i < variables.size(); ++i) {
        char* record = records + i * kVariableRecordSize;
        // Each record opens with a copy of the whole request, so its server, application and
        // database fields repeat what was asked. The variable's name and then its value follow
        // directly behind it.
        std::memcpy(record, request, sizeof(VariableRequest));
        PutField(record + sizeof(VariableRequest), kMemberNameSize, variables[i].name);
        PutField(record + sizeof(VariableRequest) + kMemberNameSize, kVariableValueSize, variables[i].value);
    }
    *list = records;
    return kOk;
}
