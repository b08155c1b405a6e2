// SP_CACHE_TABLES and SP_CACHE_COLUMNS: the table and column lists the
// catalog library caches, with the user's authority string on each object
// and a cache handle; objects the user may not see are never listed.
#include "catalog.h"
#include "library_objects.h"

#include "commands.h"
#include "system_names.h"

#include <array>

namespace kvhost {

namespace {

// Cached-list calls: (table, owner, unused, type or column, unused[, handle]).
enum : size_t { kTableArg = 0, kOwnerArg = 1, kThirdArg = 3, kHandleArg = 5 };
// Zero-based places of CACHE_HANDLE in cachedTablesColumns and cachedColumnsColumns. They must
// move with those lists, or the token would be stamped over another value.
constexpr size_t kTablesHandleColumn = 13;
constexpr size_t kColumnsHandleColumn = 28;
// The scale of a column that has none, as the host reports it.
constexpr int64_t kNoScale = 32484;

// The call's arguments by position; the text NULL is an absent argument.
struct CacheListArgs {
    // In the order the call sent them; the parameters' names are not looked at.
    std::vector<std::optional<std::string>> values;

    // A place past the end counts as not sent, so a five-argument call simply has no cache handle.
    std::optional<std::string> at(size_t i) const { return i < values.size() ? values[i] : std::nullopt; }
    std::string pattern(size_t i) const
    {
        std::optional<std::string> v = at(i);
        // Absent and empty both mean everything. A caller for which an empty text means something
        // else must look at at() first, as listCachedTables does.
        return v && !v->empty() ? upper(*v) : "%";
    }
};

bool readArgs(const ProcedureCall& call, CacheListArgs& args)
{
    // The sixth argument, the handle of a list the client already holds, is optional.
    if (call.parameters.size() != 5 && call.parameters.size() != 6)
        return false;
    for (const auto& [name, value] : call.parameters) {
        std::optional<std::string> v = value ? std::optional<std::string>(trimRight(*value)) : std::nullopt;
        // Compared without regard to case and after trimming, so "null  " is absent too. Values
        // are appended, so `args` must come in empty.
        args.values.push_back(v && upper(*v) == "NULL" ? std::nullopt : v);
    }
    return true;
}

// What the user may do with an object. Read needs the object visible to the
// user (or *ALLOBJ); manage needs *ALLOBJ or a manage privilege.
struct Rights {
    // Asked once for each list call and then applied to every object in it, rather than looked up
    // again for each row.
    bool allObjects = false;
    bool read(bool hidden) const { return allObjects || !hidden; }
    std::string text(bool hidden, bool mayUpdate, std::optional<Privilege> privilege) const
    {
        // `hidden` still matters for a user with all objects: such a user gets the row, and the
        // flag goes into the authority text.
        return authorityText(allObjects, hidden, mayUpdate, privilege);
    }
};

Rights rightsOf(Job& job)
{
    return Rights{hasAllObjects(job)};
}

std::string typeText(const std::string& type)
{
    // Any type other than VIEW is listed as a table.
    return type == "VIEW" ? "View" : "Table";
}

std::vector<Column> cachedTablesColumns()
{
    // The order is shared with cachedTableRows and cachedLibraryRows, which fill rows by position;
    // a column added here needs a value at the same place in both.
    return {textResultColumn("TABLE_QUALIFIER", 18), textResultColumn("OWNER", 128),
            textResultColumn("TABLE", 128),         textResultColumn("TYPE", 18),
            textResultColumn("TABLE_TEXT", 254),    textResultColumn("OBJECT_TYPE", 10),
            textResultColumn("SYSTEM_TABLE_NAME", 128), textResultColumn("SYSTEM_LIB_NAME", 128),
            textResultColumn("FILE_ATTRIBUTE", 10), textResultColumn("AUTHORITY", 20),
            textResultColumn("OBJECT_OWNER", 10),   textResultColumn("ROW_CONDITION", 2000),
            textResultColumn("LIBRARY_TEXT", 50),   textResultColumn("CACHE_HANDLE", 64)};
}

bool libraryHidden(const CatalogSettings& settings, const std::string& library)
{
    // A library's own settings are stored under the name *LIB in the place of a table name.
    return settings.find(library, "*LIB").hidden;
}

std::string listedLibrary(const CatalogSettings& settings, const std::string& library)
{
    const ObjectSetting& s = settings.find(library, "*LIB");
    return s.longName.empty() ? library : s.longName;
}

std::vector<Row> cachedTableRows(Job& job, const CacheListArgs& args)
{
    const CatalogSettings& settings = job.objectSettings();
    const Rights rights = rightsOf(job);
    const std::string tablePattern = args.pattern(kTableArg), typePattern = args.pattern(kThirdArg);
    std::vector<Row> rows;
    // The owner pattern is never empty here, since pattern() gives "%" for an owner that was not
    // sent; that differs from namedTables, where it means the library list.
    for (const std::string& library : librariesOf(job, args.pattern(kOwnerArg))) {
        const std::vector<CatalogTable> tables = tablesOf(job, library);
        // Given all tables of the library, not just those matching the pattern, because a made
        // name must avoid every short table name.
        const std::map<std::string, std::string> systemNames = tableSystemNames(job.store(), library, namesOf(tables));
        for (const CatalogTable& t : tables) {
            const ObjectSetting& s = settings.find(library, t.name);
            // Hiding a library hides each table in it, whatever the table's own setting says.
            const bool hidden = s.hidden || libraryHidden(settings, library);
            const std::string listed = listedName(settings, library, t.name);
            const std::string systemName = systemNameOf(systemNames, t.name);
            // The right to see the table and the type must both hold, while any one of its three
            // names may match. The type pattern is tested against the listed word, so "TABLE" and
            // "T%" both find "Table".
            if (!rights.read(hidden) || !catalogLike(typePattern, typeText(t.type)) ||
                !(catalogLike(tablePattern, t.name) || catalogLike(tablePattern, listed) ||
                  catalogLike(tablePattern, systemName)))
                continue;
            // The values stand in the order of cachedTablesColumns. OBJECT_OWNER carries the
            // library's name, and the last value stays null until replyCachedList stamps the token
            // there.
            rows.push_back({job.config().systemName, listedLibrary(settings, library), listed, typeText(t.type),
                            textOrNull(s.text), "*FILE", textOrNull(systemName), library,
                            t.type == "VIEW" ? "LF" : "PF",
                            rights.text(hidden, s.mayUpdate, s.privilege), library,
                            s.rowCondition.empty() ? Value{} : Value{s.rowCondition},
                            textOrNull(cutToCharacters(settings.find(library, "*LIB").text, 50)), Value{}});
        }
    }
    return rows;
}

std::vector<Column> cachedColumnsColumns()
{
    // Filled by position in cachedColumnRow, so the two lists must change together; CACHE_HANDLE
    // stands in the middle here, not at the end.
    std::vector<Column> columns{
        textResultColumn("TABLE_QUALIFIER", 18), textResultColumn("OWNER", 128),
        textResultColumn("TABLE", 128),          textResultColumn("COLUMN", 128),
        smallintResultColumn("DATA_TYPE"),       textResultColumn("TYPE_NAME", 128),
        integerResultColumn("PRECISION"),        integerResultColumn("LENGTH"),
        integerResultColumn("SCALE"),            smallintResultColumn("RADIX"),
        smallintResultColumn("NULLABLE"),        textResultColumn("COLUMN_TEXT", 50),
        textResultColumn("COLUMN_DEF", 254),     smallintResultColumn("SQL_DATA_TYPE"),
        smallintResultColumn("SQL_DATETIME_SUB"), integerResultColumn("CHAR_OCTET_LENGTH"),
        integerResultColumn("ORDINAL_POSITION"), textResultColumn("HEADING1", 30),
        textResultColumn("HEADING2", 30),        textResultColumn("HEADING3", 30),
        integerResultColumn("CCSID"),            textResultColumn("HOST_TYPE_NAME", 18),
        integerResultColumn("HOST_LENGTH"),      integerResultColumn("SCALE2"),
        smallintResultColumn("KEY_SEQUENCE"),    textResultColumn("IS_UPDATABLE", 1),
        textResultColumn("TABLE_TYPE", 18),      textResultColumn("FILE_ATTRIBUTE", 10),
        textResultColumn("CACHE_HANDLE", 64),    textResultColumn("SYSTEM_LIB_NAME", 128),
        textResultColumn("SYSTEM_TABLE_NAME", 128), textResultColumn("SYSTEM_COLUMN_NAME", 128),
        textResultColumn("HAS_DEFAULT", 1),      textResultColumn("IS_KEY", 1),
        textResultColumn("AUTHORITY", 20),       textResultColumn("ALLOW_COLUMN_IN_JOINS", 1),
        textResultColumn("ALLOW_RETURN_VALUES", 1)};
    return columns;
}

// What the rows of one table have in common, worked out once per table. The references point at
// objects of cachedColumnRows, so a value must not outlive the loop pass that made it.
struct TableOfColumns {
    Job& job;
    const CatalogTable& table;
    const CatalogSettings& settings;
    const Rights& rights;
    std::string listedLibrary;
    std::string listedTable;
    // True when the table or its library is hidden; a column's own flag is added to it later.
    bool hidden;
    std::string systemTable;  // the system names the host made
    // Empty at first; addTableColumns fills it before the first row is built.
    std::map<std::string, std::string> systemColumns;
};

Value scaleOf(const Column& c)
{
    // A decimal column with two decimals gives 2, an integer or smallint 0, and every other type
    // the no-scale value.
    if (c.decimal())
        return int64_t{c.scale};
    return c.baseType() == kInteger || c.baseType() == kSmallint ? Value{int64_t{0}} : Value{kNoScale};
}

Row cachedColumnRow(const TableOfColumns& t, const CatalogColumn& c, int position, const ObjectSetting& s)
{
    const ObjectSetting& tableSetting = t.settings.find(t.table.library, t.table.name);
    const std::string listed = s.longName.empty() ? c.name : s.longName;
    const Column& col = c.column;
    const int16_t type = odbcType(col);
    // Decides two values of the row: a character column gets its length in octets and the job's
    // CCSID, another column null and 0.
    const bool character = type == 1 || type == 12 || type == -1 || type < -1;
    // Both levels must allow updating, so a table closed to updates marks all its columns "N".
    const bool mayUpdate = tableSetting.mayUpdate && s.mayUpdate;
    // Without alias headings the first heading is the listed name, cut to a heading's 30 characters.
    const std::array<Value, 3> headings = s.headings ? std::array<Value, 3>{textOrNull((*s.headings)[0]),
                                                                            textOrNull((*s.headings)[1]),
                                                                            textOrNull((*s.headings)[2])}
                                                     : std::array<Value, 3>{cutToCharacters(listed, 30), Value{}, Value{}};
    // The order is that of cachedColumnsColumns, with a null at CACHE_HANDLE for the token.
    // NULLABLE is the reverse of notNull, and HAS_DEFAULT follows from whether a default text
    // exists. A privilege set on the column wins over the table's; without one the table's
    // applies.
    return {t.job.config().systemName, t.listedLibrary, t.listedTable, listed, int64_t{type}, odbcTypeName(col),
            int64_t{odbcPrecision(col)}, int64_t{odbcLength(col)}, scaleOf(col), Value{},
            int64_t{c.notNull ? 0 : 1}, textOrNull(s.text), c.defaultText ? Value{*c.defaultText} : Value{},
            int64_t{type},
            Value{}, character ? Value{int64_t{odbcLength(col)}} : Value{}, int64_t{position}, headings[0],
            headings[1], headings[2], int64_t{character ? t.job.config().ccsid : 0}, odbcTypeName(col),
            int64_t{static_cast<int64_t>(col.decimal() ? col.length : col.fixedSize())}, int64_t{0},
            int64_t{c.keySequence}, mayUpdate ? "Y" : "N", typeText(t.table.type),
            t.table.type == "VIEW" ? "LF" : "PF", Value{}, t.table.library, textOrNull(t.systemTable),
            textOrNull(systemNameOf(t.systemColumns, c.name)),
            c.defaultText ? "Y" : "N", c.keySequence > 0 ? "Y" : "N",
            t.rights.text(t.hidden || s.hidden, mayUpdate, s.privilege ? s.privilege : tableSetting.privilege),
            s.mayJoin ? "Y" : "N", s.mayDistinct ? "Y" : "N"};
}

void addTableColumns(TableOfColumns& t, LibraryColumnNames& systemNames, const std::string& columnPattern,
                     std::vector<Row>& rows)
{
    int position = 0;
    const std::vector<CatalogColumn> columns = columnsOf(t.job, t.table.library, t.table.name);
    // Needs the full column list, as short column names block numbers, and must run before the
    // loop, which matches against the system names and lists them.
    t.systemColumns = systemNames.of(t.table.name, namesOf(columns));
    for (const CatalogColumn& c : columns) {
        // Counted before any filter, so the ordinal is the column's place in the table: with the
        // second of three columns hidden, the other two are listed as 1 and 3.
        ++position;
        const ObjectSetting& s = t.settings.find(t.table.library, t.table.name, c.name);
        const std::string listed = s.longName.empty() ? c.name : s.longName;
        // The column must be visible to the user and match by its own, its listed or its system
        // name.
        if (t.rights.read(t.hidden || s.hidden) &&
            (catalogLike(columnPattern, c.name) || catalogLike(columnPattern, listed) ||
             catalogLike(columnPattern, systemNameOf(t.systemColumns, c.name))))
            rows.push_back(cachedColumnRow(t, c, position, s));
    }
}

std::vector<Row> cachedColumnRows(Job& job, const CacheListArgs& args)
{
    const CatalogSettings& settings = job.objectSettings();
    const Rights rights = rightsOf(job);
    const std::string tablePattern = args.pattern(kTableArg), columnPattern = args.pattern(kThirdArg);
    std::vector<Row> rows;
    for (const std::string& library : librariesOf(job, args.pattern(kOwnerArg))) {
        const std::vector<CatalogTable> tables = tablesOf(job, library);
        const std::map<std::string, std::string> systemTables = tableSystemNames(job.store(), library, namesOf(tables));
        // Made outside the table loop so that all tables of the library share one read of the kept
        // names.
        LibraryColumnNames systemColumns(job.store(), library);
        for (const CatalogTable& table : tables) {
            const bool hidden = settings.find(library, table.name).hidden || libraryHidden(settings, library);
            TableOfColumns t{job, table, settings, rights, listedLibrary(settings, library),
                             listedName(settings, library, table.name), hidden,
                             systemNameOf(systemTables, table.name), {}};
            // Tested before the columns are read, so a table that is hidden or does not match
            // costs no column query and has no column names made for it.
            if (rights.read(hidden) && (catalogLike(tablePattern, table.name) ||
                                        catalogLike(tablePattern, t.listedTable) ||
                                        catalogLike(tablePattern, t.systemTable)))
                addTableColumns(t, systemColumns, columnPattern, rows);
        }
    }
    return rows;
}

// The host gives these lists as character columns only: clients read each
// value as text into a buffer of the column's length.
void makeCharacterOnly(std::vector<Column>& columns, std::vector<Row>& rows)
{
    // Eleven characters hold the longest 32-bit integer, "-2147483648". Varchar columns keep the
    // length they were given.
    for (Column& c : columns)
        if (c.baseType() != kVarchar)
            c = textResultColumn(c.name, 11);
    // Just integers are rewritten, 12 becoming "12"; nulls stay null and texts stay as they are.
    // Descriptions and values must change together, or a column described as text would carry a
    // number.
    for (Row& row : rows)
        for (Value& v : row)
            if (const auto* n = std::get_if<int64_t>(&v))
                v = std::to_string(*n);
}

// Takes columns and rows by value because it rewrites both before replying.
void replyCachedList(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply,
                     std::vector<Column> columns, std::vector<Row> rows, const CacheListArgs& args,
                     size_t handleColumn)
{
    makeCharacterOnly(columns, rows);
    // Computed while the handle column is still null in every row; with the token already in the
    // rows, an unchanged list would never give the same token again.
    const std::string token = refreshToken(rows, job.objectSettings().aliasRevision());
    // When this is true the reply has already been made, so nothing more may be added to it.
    if (replyStillCurrent(job, args.at(kHandleArg), token, request, reply))
        return;
    stampRefreshToken(rows, handleColumn, token);
    replyCatalogResult(job, call, request, columns, rows, reply);
}

} // namespace

void listCachedTables(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    CacheListArgs args;
    if (!readArgs(call, args))
        return replyWrongArguments(call, request, reply);
    // An empty table pattern asks for the libraries themselves.
    const std::optional<std::string> table = args.at(kTableArg);
    // An empty table argument differs from one not sent: "" lists libraries, while an absent one
    // or the text NULL lists every table. The type argument plays no part in the library list.
    std::vector<Row> rows = table && table->empty() ? cachedLibraryRows(job, args.pattern(kOwnerArg))
                                                    : cachedTableRows(job, args);
    // Library rows and table rows share one column list, so the handle has the same place in both.
    replyCachedList(job, call, request, reply, cachedTablesColumns(), rows, args, kTablesHandleColumn);
}

void listCachedColumns(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    CacheListArgs args;
    if (!readArgs(call, args))
        return replyWrongArguments(call, request, reply);
    // An empty table argument has no special meaning here; pattern() turns it into "%", and the
    // columns of all visible tables are listed.
    replyCachedList(job, call, request, reply, cachedColumnsColumns(), cachedColumnRows(job, args), args,
                    kColumnsHandleColumn);
}

} // namespace kvhost
