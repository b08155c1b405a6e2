// The entry points that list what a server holds: applications (refused),
// databases, alias tables, users, and the member queries read back in small
// blocks with EssGetString.
#include "calls.h"
#include "cube_cache.h"
#include "member_query.h"

#include <cstdlib>
#include <cstring>

using namespace kvolap;

namespace {

// Empty aliases in the middle keep their place: "A", "", "C" becomes "A\t\tC", while "A", "", ""
// becomes just "A". Names are never trimmed.
std::string Joined(const std::vector<Member>& members, bool aliases)
{
    std::string text;
    for (std::size_t i = 0; i < members.size(); ++i)
        text += (i > 0 ? "\t" : "") + (aliases ? members[i].alias : members[i].name);
    // The server leaves out the empty aliases at the end.
    while (aliases && !text.empty() && text.back() == '\t')
        text.pop_back();
    return text;
}

// `<desc "M"` or `<altnames <desc "M"`: the member, and whether aliases are asked.
bool ParseQuery(const std::string& query, std::string& member, bool& aliases)
{
    static const std::string kDesc = "<desc \"";
    static const std::string kAltnames = "<altnames ";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It is exact in case and spacing.
    aliases = query.rfind(kAltnames, 0) == 0;
    const std::string rest = aliases ? query.substr(kAltnames.size()) : query;
    if (rest.rfind(kDesc, 0) != 0)
        return false;
    // The first quote after the name must also be the last character, so trailing text is refused
    // and a member name cannot hold a quote.
    const std::size_t close = rest.find('"', kDesc.size());
    if (close == std::string::npos || close + 1 != rest.size())
        return false;
    member = rest.substr(kDesc.size(), close - kDesc.size());
    return true;
}

// The newer query form, one line per member.
Status AnswerLines(Context& context, const std::string& query)
{
    ServerFixture fixture(context.folder);
    std::string why;
    // The shared pointer keeps the cube alive while the query runs, even if another call empties
    // the cache meanwhile.
    const std::shared_ptr<const Cube> cube = SharedCube(fixture, context.application, context.database, why);
    if (!cube)
        return Sessions::Get().Fail(context.instance, kFixtureError, kErrorLevel, why);
    ScriptError error;
    // Blocks are queued only for a complete answer, so a query that fails leaves nothing for
    // EssGetString to read.
    const std::optional<std::string> answer = AnswerMemberQuery(query, *cube, context.aliasTable, error);
    if (!answer)
        return Sessions::Get().Fail(context.instance, error.status, kErrorLevel, error.message);
    QueueBlocks(context, *answer);
    return kOk;
}

Status AnswerMembers(Context& context, const char* query)
{
    ServerFixture fixture(context.folder);
    // The null test must come first, since AnswerLines takes the query as a std::string. A line
    // query is answered from the cached cube; the other two forms below read the fixture directly.
    if (query != nullptr && IsLineQuery(query))
        return AnswerLines(context, query);
    if (query == nullptr) {
        // No query at all means the dimensions, and each name becomes a block of its own instead
        // of going through QueueBlocks.
        for (const std::string& dimension : fixture.Dimensions(context.application, context.database))
            context.pending.push_back(dimension);
        return kOk;
    }
    std::string member;
    bool aliases = false;
    if (!ParseQuery(query, member, aliases))
        return Sessions::Get().Fail(context.instance, kBadQuery, kErrorLevel, std::string("Bad query ") + query);
    const auto members = fixture.Descendants(context.application, context.database, member);
    if (!members)
        return Sessions::Get().Fail(context.instance, kUnknownMember, kErrorLevel, "Unknown member " + member);
    QueueBlocks(context, Joined(*members, aliases));
    return kOk;
}

} // namespace

KVOLAP_EXPORT Status EssListApplications(Handle context, std::uint16_t* count, void** list)
{
    *count = 0;
    *list = nullptr;
    // The handle is still checked first, so a bad one gets its own status; a good one is always
    // refused.
    const Call call = Enter(context, "EssListApplications");
    if (call.status != kOk)
        return call.status;
    return Sessions::Get().Fail(call.context->instance, kNotSupported, kErrorLevel, "Not supported");
}

KVOLAP_EXPORT Status EssListDatabases(Handle context, const char* application, std::uint16_t* count, void** list)
{
    *count = 0;
    *list = nullptr;
    const Call call = Enter(context, "EssListDatabases");
    if (call.status != kOk)
        return call.status;
    if (AnswerReplaced(call, sizeof(DatabaseRecord), count, list))
        return kOk;
    const auto pairs = ServerFixture(call.context->folder).Databases(application);
    *count = static_cast<std::uint16_t>(pairs.size());
    // The count alone is the answer here: the list stays null when there is nothing to copy or the
    // call asks for a null list.
    if (call.nullList || pairs.empty())
        return kOk;
    // The array comes from malloc and passes to the caller; nothing here keeps a pointer to it.
    auto* records = static_cast<DatabaseRecord*>(std::malloc(pairs.size() * sizeof(DatabaseRecord)));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        PutField(records[i].application, kAppNameSize, pairs[i].first);
        PutField(records[i].database, kDbNameSize, pairs[i].second);
    }
    *list = records;
    return kOk;
}

KVOLAP_EXPORT Status EssListAliases(Handle context, std::uint16_t* count, void** list)
{
    *count = 0;
    *list = nullptr;
    const Call call = Enter(context, "EssListAliases");
    if (call.status != kOk)
        return call.status;
    if (const Status status = RequireActive(call); status != kOk)
        return status;
    const Context& active = *call.context;
    return AnswerNames(call, ServerFixture(active.folder).Aliases(active.application, active.database),
                       kAliasNameSize, count, list);
}

// The two unnamed strings are accepted but not used, so they do not narrow the list.
KVOLAP_EXPORT Status EssListUsers(Handle context, const char*, const char*, std::uint16_t* count, void** list)
{
    return ListPrincipals(context, "EssListUsers", "user", count, list);
}

KVOLAP_EXPORT Status EssQueryDatabaseMembers(Handle context, const char* query)
{
    // A null query is logged as "(null)" to tell it apart from an empty one.
    const Call call = Enter(context, "EssQueryDatabaseMembers", {query != nullptr ? query : "(null)"});
    if (call.status != kOk)
        return call.status;
    // Blocks left from an earlier query go before the next checks, so a query refused from here on
    // cannot be followed by old text.
    call.context->pending.clear();
    if (const Status status = RequireActive(call); status != kOk)
        return status;
    // A replaced output still needs an active database, but the query text itself is then not
    // looked at.
    if (call.output) {
        QueueBlocks(*call.context, *call.output);
        return kOk;
    }
    return AnswerMembers(*call.context, query);
}

KVOLAP_EXPORT Status EssGetString(Handle context, char** text)
{
    *text = nullptr;
    const Call call = Enter(context, "EssGetString");
    // An empty queue is no error: the status is kOk and the text stays null, which tells the
    // caller that all blocks have been read.
    if (call.status != kOk || call.context->pending.empty())
        return call.status;
    // The block is copied out first because pop_front destroys the queued string. The extra byte
    // allocated and copied below is the terminating zero.
    const std::string block = call.context->pending.front();
    call.context->pending.pop_front();
    *text = static_cast<char*>(std::malloc(block.size() + 1));
    std::memcpy(*text, block.c_str(), block.size() + 1);
    return kOk;
}
