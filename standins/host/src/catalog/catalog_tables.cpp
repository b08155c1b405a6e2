// The host's table catalog (text 845): the tables and views of the
// libraries, or the list of libraries, of the database name or of the
// table types, as the driver's SQLTables asks for them.
#include "catalog.h"

#include "kvo_texts.h"
#include "system_names.h"

#include <algorithm>
#include <set>

namespace kvhost {

namespace {

using namespace kvotext;
enum TablesText {
    kQualifier = ProcParamQualifier, kOwner = ProcParamOwner, kTable = ProcParamTable,
    kTypes = ProcParamTableTypes, kToken = ProcParamTablesToken,
};
constexpr size_t kTokenColumn = 13;
constexpr size_t kCacheHandleColumn = 16;

std::vector<Column> tablesColumns(bool productCatalog)
{
    std::vector<Column> columns{textResultColumn("TABLE_QUALIFIER", 18), textResultColumn("TABLE_OWNER", 128),
            textResultColumn("TABLE_NAME", 128),     textResultColumn("TABLE_TYPE", 18),
            textResultColumn("REMARKS", 254),        textResultColumn("OBJECT_TYPE", 10),
            textResultColumn("SYSTEM_TABLE_NAME", 10), textResultColumn("SYSTEM_OWNER", 10),
            textResultColumn("FILE_ATTRIBUTE", 10),  textResultColumn("OBJECT_FLAGS", 20),
            textResultColumn("OBJECT_OWNER", 10),    textResultColumn("OWNER_FLAGS", 20),
            textResultColumn("ROW_CONDITION", 2000), textResultColumn("REFRESH_TOKEN", 64)};
    // With the product's catalog, the system names and the token under the
    // names the data engine reads.
    if (productCatalog)
        columns.insert(columns.end(), {textResultColumn("LIB_SYS_NAME", 10), textResultColumn("TABLE_SYS_NAME", 10),
                                       textResultColumn("Cache_Handle", 64)});
    return columns;
}

bool givenEmpty(const std::optional<std::string>& v) { return v && v->empty(); }
bool missingOrEmpty(const std::optional<std::string>& v) { return !v || v->empty(); }

std::string trimmed(const std::string& s)
{
    size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : trimRight(s.substr(first));
}

// The types a list such as 'TABLE' 'VIEW' or TABLE,VIEW names; empty: every type.
std::set<std::string> typesOf(const std::optional<std::string>& list)
{
    std::set<std::string> types;
    std::string text = list ? upper(*list) : std::string();
    if (text.find('\'') != std::string::npos) {
        for (size_t open = text.find('\''), close; open != std::string::npos; open = text.find('\'', close + 1)) {
            close = text.find('\'', open + 1);
            if (close == std::string::npos)
                break;
            types.insert(trimmed(text.substr(open + 1, close - open - 1)));
        }
    } else {
        for (size_t start = 0; start <= text.size();) {
            size_t comma = std::min(text.find(',', start), text.size());
            if (!trimmed(text.substr(start, comma - start)).empty())
                types.insert(trimmed(text.substr(start, comma - start)));
            start = comma + 1;
        }
    }
    if (types.count("%"))
        types.clear();
    return types;
}

std::string flagText(const ObjectSetting& s)
{
    // Places: select, insert, update, use, delete, alter, reference.
    std::string flags = "YYYYYYY";
    if (!s.mayUpdate)
        flags[1] = flags[2] = flags[4] = 'N';
    if (s.hidden)
        flags[3] = 'N';
    return flags;
}

Row tableRow(Job& job, const CatalogTable& t, const CatalogSettings& settings, const std::string& systemName)
{
    const ObjectSetting& s = settings.find(t.library, t.name);
    const ObjectSetting& library = settings.find(t.library, "*LIB");
    std::string listed = s.longName.empty() ? t.name : s.longName;
    const std::string owner = library.longName.empty() ? t.library : library.longName;
    Row row{job.config().systemName, owner, listed, t.type, textOrNull(s.text), "*FILE", textOrNull(systemName), t.library,
            t.type == "VIEW" ? "LF" : "PF", flagText(s), t.library, flagText(library),
            s.rowCondition.empty() ? Value{} : Value{s.rowCondition}, Value{}};
    if (job.config().catalogNames)
        row.insert(row.end(), {t.library, textOrNull(systemName), Value{}});
    return row;
}

std::vector<Row> tableRows(Job& job, const ProcedureCall& call, const CatalogSettings& settings,
                           const std::vector<std::string>& libraries)
{
    std::string tablePattern = patternParameter(call, kTable);
    std::set<std::string> types = typesOf(catalogParameter(call, kTypes));
    std::vector<Row> rows;
    for (const std::string& library : libraries) {
        const std::vector<CatalogTable> tables = tablesOf(job, library);
        const std::map<std::string, std::string> systemNames = tableSystemNames(job.store(), library, namesOf(tables));
        for (const CatalogTable& t : tables) {
            if (!types.empty() && !types.count(t.type))
                continue;
            Row row = tableRow(job, t, settings, systemNameOf(systemNames, t.name));
            if (catalogLike(tablePattern, t.name) || catalogLike(tablePattern, valueText(row[2])) ||
                catalogLike(tablePattern, valueText(row[6])))
                rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::vector<Row> libraryRows(Job& job, const ProcedureCall& call, const CatalogSettings& settings)
{
    std::vector<Row> rows;
    for (const std::string& library : librariesOf(job, patternParameter(call, kOwner), settings)) {
        const ObjectSetting& s = settings.find(library, "*LIB");
        rows.push_back({job.config().systemName, s.longName.empty() ? library : s.longName, Value{}, "LIBRARY",
                        textOrNull(s.text), "*LIB", library, library, Value{}, flagText(s), library, flagText(s),
                        Value{}, Value{}});
    }
    if (job.config().catalogNames)
        for (Row& row : rows)
            row.insert(row.end(), {row[7], Value{}, Value{}});
    return rows;
}

Row bareRow(const std::string& qualifier, const std::string& type)
{
    Row row(tablesColumns(false).size());
    if (!qualifier.empty())
        row[0] = qualifier;
    if (!type.empty())
        row[3] = type;
    return row;
}

// What a call lists: the table types, the system, the libraries or the tables.
enum class Listing { Types, System, Libraries, Tables };

Listing listingOf(const ProcedureCall& call)
{
    auto qualifier = catalogParameter(call, kQualifier), owner = catalogParameter(call, kOwner);
    auto table = catalogParameter(call, kTable), types = catalogParameter(call, kTypes);
    if (types && *types == "%" && missingOrEmpty(qualifier) && missingOrEmpty(owner) && missingOrEmpty(table))
        return Listing::Types;
    if (!missingOrEmpty(qualifier) && givenEmpty(owner) && givenEmpty(table))
        return Listing::System;
    if (missingOrEmpty(qualifier) && givenEmpty(table))
        return Listing::Libraries;
    return Listing::Tables;
}

// The rows of a call that lists other than tables.
std::vector<Row> listingRows(Job& job, const ProcedureCall& call, const CatalogSettings& settings, Listing listing)
{
    switch (listing) {
    case Listing::Types:
        return {bareRow({}, "TABLE"), bareRow({}, "VIEW")};
    case Listing::System:
        if (catalogLike(*catalogParameter(call, kQualifier), job.config().systemName))
            return {bareRow(job.config().systemName, {})};
        return {};
    default:
        return libraryRows(job, call, settings);
    }
}

void replyListed(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply, std::vector<Row>& rows,
                 const std::string& token)
{
    stampRefreshToken(rows, kTokenColumn, token);
    if (job.config().catalogNames)
        stampRefreshToken(rows, kCacheHandleColumn, token);
    replyCatalogResult(job, call, request, tablesColumns(job.config().catalogNames), rows, reply);
}

// What a table list's rows depend on besides their source, as one key: the
// server (its store), the server values a row carries and the arguments;
// the user too, so that users listing alike do not take each other's place.
std::string callKey(Job& job, const ProcedureCall& call)
{
    std::string key = std::to_string(job.store().instance()) + '\0' + job.config().systemName + '\0' +
                      (job.config().catalogNames ? "Y" : "N") + '\0' + job.user + '\0';
    for (int id : {kQualifier, kOwner, kTable, kTypes}) {
        const std::optional<std::string> value = catalogParameter(call, id);
        key += value ? "=" + *value : std::string("-");
        key += '\0';
    }
    return key;
}

// What the rows of a table list of `libraries` would be made from now; none
// when one of them is not read committed, as its list may yet be rolled back.
std::optional<TableLists::CallSource> callSource(Job& job, const std::vector<std::string>& libraries,
                                                 std::shared_ptr<const CatalogSettings> settings)
{
    TableLists::CallSource source{std::move(settings), {}};
    for (const std::string& library : libraries) {
        const TableListSource read = tableListSource(job, library);
        if (!read.kept())
            return std::nullopt;
        source.libraries.emplace_back(library, read.source);
    }
    return source;
}

// A table list whose arguments, settings and libraries are those of a token
// kept by any job of the process has that token: its rows are made again
// only when they are sent.
void listTablesOf(Job& job, const ProcedureCall& call, const std::shared_ptr<const CatalogSettings>& settings,
                  uint32_t request, ReplyMessage& reply)
{
    const std::vector<std::string> libraries = librariesOf(job, patternParameter(call, kOwner), *settings);
    std::optional<TableLists::CallSource> source = callSource(job, libraries, settings);
    const std::string key = callKey(job, call);
    const std::optional<std::string> callerToken = catalogParameter(call, kToken);
    TableListTokens& tokens = TableListTokens::shared();
    const std::optional<std::string> kept = source ? tokens.find(key, *source) : std::nullopt;
    // Each call is answered as still current or not once: with the kept
    // token when there is one.
    const bool asked = kept.has_value();
    if (asked && replyStillCurrent(job, callerToken, *kept, request, reply))
        return;
    std::vector<Row> rows = tableRows(job, call, *settings, libraries);
    const std::string token = refreshToken(rows, settings->aliasRevision());
    if (source)
        tokens.keep(key, std::move(*source), token);
    if (!asked && replyStillCurrent(job, callerToken, token, request, reply))
        return;
    replyListed(job, call, request, reply, rows, token);
}

} // namespace

void listTables(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // The settings the job read last, unless their files have changed since.
    const std::shared_ptr<const CatalogSettings> settings = job.sharedObjectSettings();
    const Listing listing = listingOf(call);
    if (listing == Listing::Tables) {
        listTablesOf(job, call, settings, request, reply);
        return;
    }
    std::vector<Row> rows = listingRows(job, call, *settings, listing);
    const std::string token = refreshToken(rows, settings->aliasRevision());
    if (!replyStillCurrent(job, catalogParameter(call, kToken), token, request, reply))
        replyListed(job, call, request, reply, rows, token);
}

} // namespace kvhost
