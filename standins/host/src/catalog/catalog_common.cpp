// What the catalog procedures share: parameters, name patterns, the
// libraries, tables and columns of the SQLite store, ODBC type codes, and
// the delivery of a result by request kind.
#include "catalog.h"

#include "commands.h"
#include "dialect_tokens.h"
#include "kvo_texts.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <sqlite3.h>

namespace kvhost {

namespace {

// Whether a parameter's name, blanks after it aside, is `name` in any case.
// Every list call asks this of each parameter several times: no copies.
bool sameName(const std::string& given, const char* name)
{
    const size_t end = given.find_last_not_of(' ');
    const size_t length = end == std::string::npos ? 0 : end + 1;
    if (std::strlen(name) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (std::toupper(static_cast<unsigned char>(given[i])) != std::toupper(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

} // namespace

std::optional<std::string> catalogParameter(const ProcedureCall& call, int nameId)
{
    const char* name = KvoTextById(nameId);
    for (const auto& [given, value] : call.parameters)
        if (name && sameName(given, name))
            return value ? std::optional<std::string>(trimRight(*value)) : std::nullopt;
    return std::nullopt;
}

std::string patternParameter(const ProcedureCall& call, int nameId)
{
    std::optional<std::string> value = catalogParameter(call, nameId);
    return value && !value->empty() ? upper(*value) : "%";
}

namespace {

// The next pattern element at `p`: its character and whether it is a
// wildcard; an escaped character is ordinary.
bool wildcardAt(const std::string& pattern, size_t& p, char& c)
{
    if (pattern[p] == '\\' && p + 1 < pattern.size()) {
        c = pattern[++p];
        return false;
    }
    c = pattern[p];
    return c == '%' || c == '_';
}

} // namespace

bool catalogLike(const std::string& rawPattern, const std::string& rawName)
{
    std::string pattern = upper(rawPattern), name = upper(rawName);
    // A mismatch goes back to the last '%' only, so long patterns stay linear.
    size_t p = 0, t = 0, starPattern = std::string::npos, starText = 0;
    while (t < name.size()) {
        size_t at = p;
        char c = 0;
        bool wild = p < pattern.size() && wildcardAt(pattern, at, c);
        if (p < pattern.size() && wild && c == '%') {
            starPattern = p = at + 1;
            starText = t;
        } else if (p < pattern.size() && ((wild && c == '_') || (!wild && c == name[t]))) {
            p = at + 1;
            ++t;
        } else if (starPattern != std::string::npos) {
            p = starPattern;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> librariesOf(Job& job, const std::string& ownerPattern)
{
    return librariesOf(job, ownerPattern, job.objectSettings());
}

std::vector<std::string> librariesOf(Job& job, const std::string& ownerPattern, const CatalogSettings& settings)
{
    std::string owner = upper(ownerPattern);
    std::vector<std::string> found;
    if (owner == "*LIBL" || owner == "*CURLIB") {
        std::vector<std::string> named = owner == "*LIBL" ? job.libraryList()
                                                           : std::vector<std::string>{job.defaultCollection()};
        for (const std::string& library : named)
            if (!library.empty() && job.store().exists(library))
                found.push_back(library);
        return found;
    }
    // A library is named by its system name or by the name it is listed under.
    for (const std::string& library : job.store().libraries()) {
        const std::string& listed = settings.find(library, "*LIB").longName;
        if (catalogLike(owner, library) || (!listed.empty() && catalogLike(owner, listed)))
            found.push_back(library);
    }
    return found;
}

void eachQueryRow(Job& job, const std::string& sql, const std::function<void(sqlite3_stmt*)>& each)
{
    sqlite3* db = job.databaseFor(sql);
    SqliteStatement stmt;
    if (db && sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.out(), nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            each(stmt);
}


namespace {

// Where the created object's name is among the tokens of a CREATE text.
size_t nameIndex(const std::vector<Token>& t)
{
    size_t i = 0;
    while (i < t.size() && t[i].word != "TABLE" && t[i].word != "VIEW")
        ++i;
    ++i;
    if (i + 3 < t.size() && t[i].word == "IF" && t[i + 1].word == "NOT")
        i += 3;
    if (i + 2 < t.size() && t[i + 1].text == ".")
        i += 2;
    return i;
}

// The host folds a name written plainly to upper case and keeps a quoted one
// as written; SQLite keeps both as written, so its CREATE text tells which.
std::string hostTableName(const std::string& stored, const std::string& createText)
{
    // Every catalog call asks this for every table: the head of the text
    // holds the name, and the whole is read only when tokens past the name
    // are not all in the head.
    constexpr size_t kHead = 64;
    std::vector<Token> t = tokenize(createText.substr(0, kHead));
    size_t i = nameIndex(t);
    if (createText.size() > kHead && i + 3 >= t.size()) {
        t = tokenize(createText);
        i = nameIndex(t);
    }
    static const std::string quotes = "\"'[`";
    const bool quoted = i < t.size() && !t[i].text.empty() && quotes.find(t[i].text[0]) != std::string::npos;
    return quoted ? stored : upper(stored);
}

} // namespace

TableListSource tableListSource(Job& job, const std::string& library)
{
    // The store's count is read first: a library removed and made again
    // after it cannot pass for the one listed before.
    TableListSource read{{0, job.store().changes()}};
    eachQueryRow(job, "PRAGMA " + quotedName(library) + ".schema_version", [&](sqlite3_stmt* stmt) {
        read.source.schemaVersion = sqlite3_column_int64(stmt, 0);
        read.versioned = true;
        read.committed = sqlite3_get_autocommit(sqlite3_db_handle(stmt)) != 0;
    });
    return read;
}

std::vector<CatalogTable> tablesOf(Job& job, const std::string& library)
{
    const TableListSource read = tableListSource(job, library);
    if (read.versioned)
        if (const std::vector<CatalogTable>* kept = job.tableLists.find(library, read.source))
            return *kept;
    std::vector<CatalogTable> tables;
    std::string sql = "SELECT name, upper(type), sql FROM \"" + library +
                      "\".sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                      "ORDER BY upper(name)";
    eachQueryRow(job, sql, [&](sqlite3_stmt* stmt) {
        tables.push_back({library, hostTableName(columnText(stmt, 0), columnText(stmt, 2)), columnText(stmt, 1)});
    });
    if (read.kept())
        job.tableLists.keep(library, read.source, tables);
    return tables;
}

std::string quotedName(const std::string& name)
{
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void eachPragmaRow(Job& job, const std::string& pragma, const std::string& library, const std::string& object,
                   const std::function<void(sqlite3_stmt*)>& each)
{
    // The statement form, not the table-valued one: the job's authorizer
    // allows pragmas but not reads of their virtual tables.
    eachQueryRow(job, "PRAGMA " + quotedName(library) + "." + pragma + "(" + quotedName(object) + ")", each);
}

namespace {

// The column names a CREATE TABLE text writes quoted, as SQLite keeps them:
// the first token of each definition inside the outermost parentheses.
std::vector<std::string> quotedColumnNames(const std::string& createText)
{
    const std::vector<Token> t = tokenize(createText);
    size_t i = nameIndex(t) + 1;
    while (i < t.size() && t[i].text != "(")
        ++i;
    std::vector<std::string> names;
    int depth = 0;
    bool definitionStart = false;
    for (; i < t.size(); ++i) {
        const std::string& text = t[i].text;
        const bool starts = definitionStart;
        definitionStart = false;
        if (text == "(") {
            definitionStart = ++depth == 1;
        } else if (text == ")") {
            if (--depth == 0)
                break;
        } else if (depth == 1 && text == ",") {
            definitionStart = true;
        } else if (starts && text.size() >= 2 && text.front() == '"' && text.back() == '"') {
            std::string name;
            for (size_t c = 1; c + 1 < text.size(); ++c) {
                name += text[c];
                if (text[c] == '"' && text[c + 1] == '"')
                    ++c;
            }
            names.push_back(name);
        }
    }
    return names;
}

} // namespace

std::vector<CatalogColumn> columnsOf(Job& job, const std::string& library, const std::string& table)
{
    // table_info: cid, name, type, notnull, dflt_value, pk.
    std::vector<CatalogColumn> columns;
    std::vector<std::string> stored;
    eachPragmaRow(job, "table_info", library, table, [&](sqlite3_stmt* stmt) {
        CatalogColumn c;
        stored.push_back(columnText(stmt, 1));
        c.name = upper(stored.back());
        c.column = declaredColumn(c.name, upper(columnText(stmt, 2)));
        c.notNull = sqlite3_column_int(stmt, 3) != 0;
        c.keySequence = sqlite3_column_int(stmt, 5);
        if (sqlite3_column_type(stmt, 4) != SQLITE_NULL)
            c.defaultText = columnText(stmt, 4);
        columns.push_back(std::move(c));
    });
    // The host folds a name written plainly to upper case and keeps a quoted
    // one as written: only a name with a lower-case letter asks the CREATE
    // text which it was.
    if (std::none_of(stored.begin(), stored.end(), [](const std::string& n) { return n != upper(n); }))
        return columns;
    std::string literal = "'";
    for (char c : table)
        literal += c == '\'' ? std::string("''") : std::string(1, c);
    std::vector<std::string> quoted;
    eachQueryRow(job, "SELECT sql FROM " + quotedName(library) + ".sqlite_master WHERE name = " + literal + "'",
                 [&](sqlite3_stmt* stmt) { quoted = quotedColumnNames(columnText(stmt, 0)); });
    for (size_t i = 0; i < columns.size(); ++i)
        if (std::find(quoted.begin(), quoted.end(), stored[i]) != quoted.end())
            columns[i].name = stored[i];
    return columns;
}

std::vector<std::string> namesOf(const std::vector<CatalogTable>& tables)
{
    std::vector<std::string> names;
    for (const CatalogTable& t : tables)
        names.push_back(t.name);
    return names;
}

std::vector<std::string> namesOf(const std::vector<CatalogColumn>& columns)
{
    std::vector<std::string> names;
    for (const CatalogColumn& c : columns)
        names.push_back(c.name);
    return names;
}

int16_t odbcType(const Column& c)
{
    bool binary = c.ccsid == 65535;
    switch (c.baseType()) {
    case kDate: return 9;
    case kTime: return 10;
    case kTimestamp: return 11;
    case kChar: return binary ? -2 : 1;
    case kVarchar: return binary ? -3 : 12;
    case kLongVarchar: return binary ? -4 : -1;
    case kFloat: return c.fixedSize() == 4 ? 7 : 8;
    case kDecimal: return 3;
    case kNumeric: return 2;
    case kInteger: return 4;
    case kSmallint: return 5;
    default: return 1;
    }
}

std::string odbcTypeName(const Column& c)
{
    switch (odbcType(c)) {
    case 9: return "DATE";
    case 10: return "TIME";
    case 11: return "TIMESTAMP";
    case -2: return "BINARY";
    case -3: return "VARBINARY";
    case -4: return "LONG VARBINARY";
    case 12: return "VARCHAR";
    case -1: return "LONG VARCHAR";
    case 7: return "REAL";
    case 8: return "DOUBLE";
    case 3: return "DECIMAL";
    case 2: return "NUMERIC";
    case 4: return "INTEGER";
    case 5: return "SMALLINT";
    default: return "CHAR";
    }
}

int32_t odbcPrecision(const Column& c)
{
    switch (odbcType(c)) {
    case 7: return 7;
    case 8: return 15;
    case 4: return 10;
    case 5: return 5;
    default: return static_cast<int32_t>(c.decimal() ? c.length : c.fixedSize());
    }
}

int32_t odbcLength(const Column& c)
{
    switch (odbcType(c)) {
    case 9:
    case 10: return 6;
    case 11: return 16;
    case 3:
    case 2: return c.length + 2;
    default: return static_cast<int32_t>(c.fixedSize());
    }
}

Value textOrNull(const std::string& text)
{
    return text.empty() ? Value{} : Value{text};
}

Column textResultColumn(const std::string& name, uint16_t length)
{
    Column c;
    c.name = name;
    c.type = kVarchar | 1;
    c.length = length;
    return c;
}

Column smallintResultColumn(const std::string& name)
{
    Column c;
    c.name = name;
    c.type = kSmallint | 1;
    return c;
}

Column integerResultColumn(const std::string& name)
{
    Column c;
    c.name = name;
    c.type = kInteger | 1;
    return c;
}

} // namespace kvhost

namespace kvhost {

std::string cutToCharacters(const std::string& text, size_t characters)
{
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++seen > characters)
            return text.substr(0, i);
    return text;
}

std::string listedName(const CatalogSettings& settings, const std::string& library, const std::string& table,
                       const std::string& column)
{
    const ObjectSetting& s = settings.find(library, table, column);
    return !s.longName.empty() ? s.longName : column.empty() ? table : column;
}

namespace {

// The libraries listed under exactly this name (upper case).
std::vector<std::string> librariesNamed(Job& job, const std::string& name, const CatalogSettings& settings)
{
    std::vector<std::string> found;
    for (const std::string& library : job.store().libraries())
        if (upper(settings.find(library, "*LIB").longName) == name)
            found.push_back(library);
    return found;
}

} // namespace

std::vector<CatalogTable> namedTables(Job& job, const std::optional<std::string>& owner,
                                      const std::optional<std::string>& table, const CatalogSettings& settings)
{
    std::vector<CatalogTable> found;
    std::string wanted = table ? upper(*table) : std::string();
    if (wanted.empty())
        return found;
    std::string library = owner && !owner->empty() ? upper(*owner) : "*LIBL";
    std::vector<std::string> libraries = library.front() == '*' ? librariesOf(job, library)
                                                                 : std::vector<std::string>{library};
    if (library.front() != '*' && !(LibraryStore::validName(library) && job.store().exists(library)))
        libraries = librariesNamed(job, library, settings);
    for (const std::string& lib : libraries) {
        if (!LibraryStore::validName(lib) || !job.store().exists(lib))
            continue;
        for (const CatalogTable& t : tablesOf(job, lib))
            if (upper(t.name) == wanted || upper(listedName(settings, lib, t.name)) == wanted)
                found.push_back(t);
    }
    return found;
}

} // namespace kvhost
