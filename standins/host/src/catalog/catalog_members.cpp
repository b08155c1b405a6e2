// SP_MEMBERS: the members of the files of a library. Every SQLite table or
// view is a file with one member of its own name; files and libraries the
// user may not see (hidden, without all-object authority) are left out, or
// refused when named exactly.
#include "catalog.h"
#include "file_members.h"
#include "library_objects.h"
#include "refusals.h"
#include "system_names.h"

namespace kvhost {

namespace {

// Lists file members as rows that are read partly by place and partly by name. listMembers turns
// the arguments into a MemberQuery, memberRows walks the candidate libraries, and addFileMembers
// adds the rows of each. A refusal found on the way is kept in the shared query and afterwards
// replaces the whole result. Otherwise a token is worked out from the rows, checked against the
// caller's, and written into the column at this zero-based index, which must stay the place of
// REFRESH_TOKEN.
constexpr size_t kTokenColumn = 10;

// The 15 columns must match the row built in addFileMembers. The last four repeat values that
// stand earlier in the row under other names.
std::vector<Column> memberColumns()
{
    return {textResultColumn("QUALIFIER", 18),     textResultColumn("SYSTEM_LIB_NAME", 10),
            textResultColumn("SYSTEM_TABLE_NAME", 10), textResultColumn("MEMBER", 10),
            textResultColumn("MEMBER_TEXT", 50),   textResultColumn("OWNER", 128),
            textResultColumn("TABLE", 128),        textResultColumn("FILE_ATTRIBUTE", 10),
            textResultColumn("TABLE_TYPE", 18),    textResultColumn("MEMBER_KV_PRIVS", 20),
            textResultColumn("REFRESH_TOKEN", 64),
            // The data engine reads these by name; the catalog library reads the ones before by place.
            textResultColumn("table_qualifier", 18), textResultColumn("table_owner", 128),
            textResultColumn("table_name", 128),   textResultColumn("member_name", 10)};
}

// An empty long name means that the object has none, so it is not tried against the pattern.
bool nameMatches(const std::string& pattern, const std::string& systemName, const std::string& longName)
{
    return catalogLike(pattern, systemName) || (!longName.empty() && catalogLike(pattern, longName));
}

// Compares without wildcards, to tell a request for one object from a pattern that merely covers
// it: "PAY%" matches PAYROLL above but does not name it here.
bool namedExactly(const std::string& pattern, const std::string& systemName, const std::string& longName)
{
    return upper(pattern) == upper(systemName) || (!longName.empty() && upper(pattern) == upper(longName));
}

struct MemberQuery {
    std::string file, library, member;
    std::string refused;  // the refusal of an object named exactly that the user may not see
};

// The library list is taken as it stands; any other pattern is tried against each library's own
// name and its long name.
std::vector<std::string> candidateLibraries(Job& job, const std::string& pattern, const CatalogSettings& settings)
{
    if (pattern == "*LIBL" || pattern == "*CURLIB")
        return librariesOf(job, pattern);
    std::vector<std::string> found;
    for (const std::string& library : job.store().libraries())
        if (nameMatches(pattern, library, settings.find(library, "*LIB").longName))
            found.push_back(library);
    return found;
}

void addFileMembers(Job& job, const std::string& library, MemberQuery& query, const CatalogSettings& settings,
                    const AddedMembers& added, std::vector<Row>& rows)
{
    const ObjectSetting& lib = settings.find(library, "*LIB");
    const std::string owner = lib.longName.empty() ? library : lib.longName;
    const std::vector<CatalogTable> tables = tablesOf(job, library);
    const std::map<std::string, std::string> systemNames = tableSystemNames(job.store(), library, namesOf(tables));
    for (const CatalogTable& t : tables) {
        const ObjectSetting& file = settings.find(library, t.name);
        const std::string systemName = systemNameOf(systemNames, t.name);
        // A file can be asked for by its table name, its long name or its system name.
        if (!nameMatches(query.file, t.name, file.longName) && !catalogLike(query.file, systemName))
            continue;
        if (file.hidden && !hasAllObjects(job)) {
            if (namedExactly(query.file, t.name, file.longName))
                query.refused = notAuthorizedToObject(t.name, library, "*FILE");
            continue;
        }
        const std::string table = file.longName.empty() ? t.name : file.longName;
        // Both kinds of member pass through here, so the member pattern applies to the file's own
        // member and to the added ones alike. The null before the repeated columns keeps the place
        // for the token.
        const auto row = [&](const std::string& member, Value text) {
            if (catalogLike(query.member, member))
                rows.push_back({job.config().systemName, library, textOrNull(systemName), member, std::move(text), owner, table,
                                t.type == "VIEW" ? "LF" : "PF", t.type, authorityText(job, file), Value{},
                                job.config().systemName, owner, table, member});
        };
        row(t.name, Value{});
        // Added members are keyed by library and table name; an empty text is sent as null.
        if (const auto more = added.find({library, t.name}); more != added.end())
            for (const auto& [member, text] : more->second)
                row(member, text.empty() ? Value{} : Value(text));
    }
}

std::vector<Row> memberRows(Job& job, MemberQuery& query)
{
    CatalogSettings settings(job.config().dataFolder, job.user);
    const AddedMembers added = addedMembers(job.store());
    std::vector<Row> rows;
    for (const std::string& library : candidateLibraries(job, query.library, settings)) {
        const ObjectSetting& lib = settings.find(library, "*LIB");
        // A hidden library is passed over before its tables are read, so none of its files can add
        // a row or a refusal.
        if (lib.hidden && !hasAllObjects(job)) {
            if (namedExactly(query.library, library, lib.longName))
                query.refused = notAuthorizedToObject(library, "QSYS", "*LIB");
            continue;
        }
        addFileMembers(job, library, query, settings, added, rows);
    }
    return rows;
}

} // namespace

void listMembers(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() != 4 && call.parameters.size() != 5) {
        replyWrongArguments(call, request, reply);
        return;
    }
    // A missing or empty library means the library list.
    std::optional<std::string> library = positionalArgument(call, 1);
    MemberQuery query{patternArgument(call, 0), library && !library->empty() ? upper(*library) : "*LIBL",
                      patternArgument(call, 3), {}};
    std::vector<Row> rows = memberRows(job, query);
    // This outranks rows found elsewhere: one refused object named exactly turns the whole answer
    // into an error.
    if (!query.refused.empty()) {
        replySqlError(reply, request, -551, "42501", query.refused);
        return;
    }
    // The token has to be computed before stamping, while the token column is still null, since
    // stamping changes the rows it is computed from.
    const std::string token = refreshToken(rows, job.objectSettings().aliasRevision());
    // A true result means the request is already answered, so no second reply may follow.
    if (replyStillCurrent(job, positionalArgument(call, 4), token, request, reply))
        return;
    stampRefreshToken(rows, kTokenColumn, token);
    replyCatalogResult(job, call, request, memberColumns(), rows, reply);
}

} // namespace kvhost
