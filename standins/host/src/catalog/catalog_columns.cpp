// The host's column catalog (text 844): the columns of the tables matching
// the owner and table arguments, with their long and system names, the
// column rules and a refresh token, as the driver's SQLColumns reads them,
// and after them the field descriptions the data engine reads by name.
#include "catalog.h"
#include "column_descriptions.h"
#include "system_names.h"

#include "kvo_texts.h"

namespace kvhost {

namespace {

using namespace kvotext;
// Ids rather than the names themselves: catalogParameter turns each into text with KvoTextById and
// compares it with the call's parameter names, ignoring case and trailing blanks.
enum ColumnsText { kOwner = ProcParamOwner, kTable = ProcParamTable, kColumn = ProcParamColumn, kToken = ProcParamColumnsToken };
// Zero-based places in a row, where the result's own columns count from one: index 28 is column
// 29, REFRESH_TOKEN, and index 52 is column 53, Cache_Handle. Both must move when a column is
// inserted before them.
constexpr size_t kTokenColumn = 28;
constexpr size_t kCacheHandleColumn = 52;

std::vector<Column> columnsColumns(bool productCatalog)
{
    // These 37 definitions pair with the cells of columnRow by position alone. A column added,
    // removed or moved here needs the same change there, or values appear under the wrong names.
    std::vector<Column> columns{textResultColumn("TABLE_QUALIFIER", 18), textResultColumn("TABLE_OWNER", 128),
            textResultColumn("TABLE_NAME", 128),     textResultColumn("COLUMN_NAME", 128),
            smallintResultColumn("DATA_TYPE"),       textResultColumn("TYPE_NAME", 128),
            integerResultColumn("PRECISION"),        integerResultColumn("LENGTH"),
            smallintResultColumn("SCALE"),           smallintResultColumn("RADIX"),
            smallintResultColumn("NULLABLE"),        textResultColumn("REMARKS", 254),
            textResultColumn("COLUMN_DEF", 254),     smallintResultColumn("SQL_DATA_TYPE"),
            smallintResultColumn("SQL_DATETIME_SUB"), integerResultColumn("CHAR_OCTET_LENGTH"),
            integerResultColumn("ORDINAL_POSITION"), textResultColumn("IS_NULLABLE", 3),
            textResultColumn("COLUMN_HEADING", 128),  textResultColumn("COLUMN_TEXT", 50),
            integerResultColumn("CCSID"),            textResultColumn("HOST_TYPE_NAME", 18),
            integerResultColumn("HOST_LENGTH"),      smallintResultColumn("KEY_SEQUENCE"),
            textResultColumn("IS_IDENTITY", 3),      textResultColumn("IS_UPDATABLE", 1),
            textResultColumn("TABLE_TYPE", 18),      textResultColumn("FILE_ATTRIBUTE", 10),
            textResultColumn("REFRESH_TOKEN", 64),   textResultColumn("SYSTEM_OWNER", 10),
            textResultColumn("SYSTEM_TABLE_NAME", 10), textResultColumn("SYSTEM_COLUMN_NAME", 10),
            textResultColumn("HAS_DEFAULT", 1),      textResultColumn("IS_KEY", 1),
            textResultColumn("COLUMN_FLAGS", 20),    textResultColumn("JOIN_ALLOWED", 1),
            textResultColumn("DISTINCT_ALLOWED", 1)};
    if (!productCatalog)
        return columns;
    // With the product's catalog, what the data engine reads by name; columns
    // 29-37 hold some of these too, under the names the driver and older
    // clients use.
    columns.insert(columns.end(), {
            smallintResultColumn("AS400_Type"),       smallintResultColumn("AS400_Length"),
            textResultColumn("Edit_Code", 2),         textResultColumn("Edit_Word", 99),
            textResultColumn("Column_Heading1", 30),  textResultColumn("Column_Heading2", 30),
            textResultColumn("Column_Heading3", 30),  textResultColumn("Default_Value", 254),
            textResultColumn("Lower_Limit", 50),      textResultColumn("Upper_Limit", 50),
            textResultColumn("Justify", 1),           smallintResultColumn("Display_Dec"),
            textResultColumn("Edit_Routine", 10),     smallintResultColumn("List_Available"),
            textResultColumn("Join_Literal", 254),    textResultColumn("Cache_Handle", 64),
            textResultColumn("System_Lib_Name", 10),  textResultColumn("allow_column_in_joins", 1),
            textResultColumn("Allow_Return_Values", 1)});
    return columns;
}

const char* yesNo(bool yes) { return yes ? "Y" : "N"; }

// The scale is null, not zero, for types that have none, such as characters, dates and floats, so
// a reader can tell "no scale" from "no decimals".
Value scaleOf(const Column& c)
{
    if (c.decimal())
        return int64_t{c.scale};
    if (c.baseType() == kInteger || c.baseType() == kSmallint)
        return int64_t{0};
    return Value{};
}

// The base in which the precision counts: 10 for decimal and whole numbers, 2 for the floating
// types 7 and 8, null for everything else.
Value radixOf(const Column& c)
{
    int16_t type = odbcType(c);
    if (c.decimal() || type == 4 || type == 5)
        return int64_t{10};
    return type == 7 || type == 8 ? Value{int64_t{2}} : Value{};
}

// The table's and the column's settings both apply, and either one can take a right away but not
// give it back. A read-only column gives YNNYNYY, a hidden one YYYNYYY, and one that is both
// YNNNNYY.
std::string columnFlags(const ObjectSetting& table, const ObjectSetting& column)
{
    // Places as in the table catalog: select, insert, update, use, delete, alter, reference.
    std::string flags = "YYYYYYY";
    if (!table.mayUpdate || !column.mayUpdate)
        flags[1] = flags[2] = flags[4] = 'N';
    if (table.hidden || column.hidden)
        flags[3] = 'N';
    return flags;
}

// What stays the same for all columns of one table, gathered once per table. The first four
// members are references, so a context must not outlive the columnRows pass that made it.
struct TableContext {
    Job& job;
    const CatalogTable& table;
    const CatalogSettings& settings;
    const ColumnDescriptions& descriptions;
    std::string listedLibrary;
    std::string listedTable;
    std::string systemTable;
    // Empty until the table has passed the name filter; columnRows fills it before the first
    // columnRow call.
    std::map<std::string, std::string> systemColumns;  // of the columns named longer than a system name
};

// The column's heading line: its alias's headings, blanks between them,
// else its listed name.
std::string columnHeadingLine(const ObjectSetting& s, const std::string& listed)
{
    if (!s.headings)
        return listed;
    std::string text;
    // Empty lines are skipped so that no double blanks arise: "Customer", "", "Number" gives
    // "Customer Number". Headings that are set but all empty give an empty text, not the listed
    // name.
    for (const std::string& line : *s.headings)
        if (!line.empty())
            text += (text.empty() ? "" : " ") + line;
    return text;
}

// Columns 38-56: the field description and the names the data engine reads.
void appendHostColumns(const TableContext& t, const CatalogColumn& c, const ObjectSetting& s, Row& row)
{
    const ColumnDescription& d = t.descriptions.find(t.table.library, t.table.name, c.name);
    const Column& col = c.column;
    // A description that leaves this open is reported as 0, so the column is never null.
    const Value listAvailable = isNull(d.listAvailable) ? Value{int64_t{0}} : d.listAvailable;
    // A column alias's headings win over the field description's.
    auto heading = [&](size_t i, const Value& described) { return s.headings ? textOrNull((*s.headings)[i]) : described; };
    // The cells follow the order of the columns that columnsColumns adds for the product's
    // catalog. The length is the digit count for decimals and the byte size for other types. The
    // bare null after the join literal is the Cache_Handle place, which listColumns stamps later.
    row.insert(row.end(), {int64_t{col.baseType()}, int64_t{static_cast<int64_t>(col.decimal() ? col.length
                                                                                                 : col.fixedSize())},
                           d.editCode, d.editWord, heading(0, d.heading1), heading(1, d.heading2),
                           heading(2, d.heading3),
                           c.defaultText ? Value{*c.defaultText} : Value{}, d.lowerLimit, d.upperLimit, d.justify,
                           d.displayDecimals, d.editRoutine, listAvailable, d.joinLiteral, Value{}, t.table.library,
                           yesNo(s.mayJoin), yesNo(s.mayDistinct)});
}

Row columnRow(const TableContext& t, const CatalogColumn& c, int position)
{
    const ObjectSetting& tableSetting = t.settings.find(t.table.library, t.table.name);
    const ObjectSetting& s = t.settings.find(t.table.library, t.table.name, c.name);
    std::string listed = s.longName.empty() ? c.name : s.longName;
    const Column& col = c.column;
    int16_t type = odbcType(col);
    // Types below -1 are the binary ones, -2 to -4, so they too report an octet length.
    bool character = type == 1 || type == 12 || type == -1 || type < -1;
    // Dates, times and timestamps share SQL_DATA_TYPE 9 and differ in the subcode, type less 8: a
    // timestamp, 11, gives 9 and 3. The CCSID stays 65535 for binary data, is the job's for other
    // character data and 0 for the rest. The null after the file attribute holds the refresh
    // token's place until listColumns has computed it.
    Row row{t.job.config().systemName, t.listedLibrary, t.listedTable, listed,
            int64_t{type}, odbcTypeName(col), int64_t{odbcPrecision(col)}, int64_t{odbcLength(col)},
            scaleOf(col), radixOf(col), int64_t{c.notNull ? 0 : 1}, textOrNull(s.text),
            c.defaultText ? Value{*c.defaultText} : Value{}, int64_t{type >= 9 && type <= 11 ? 9 : type},
            type >= 9 && type <= 11 ? Value{int64_t{type - 8}} : Value{},
            character ? Value{int64_t{odbcLength(col)}} : Value{}, int64_t{position}, c.notNull ? "NO" : "YES",
            columnHeadingLine(s, listed), textOrNull(s.text), int64_t{col.ccsid == 65535 ? 65535 : (character ? t.job.config().ccsid : 0)},
            odbcTypeName(col), int64_t{static_cast<int64_t>(col.decimal() ? col.length : col.fixedSize())},
            int64_t{c.keySequence}, "NO", yesNo(tableSetting.mayUpdate && s.mayUpdate), t.table.type,
            t.table.type == "VIEW" ? "LF" : "PF", Value{}, t.table.library, textOrNull(t.systemTable),
            textOrNull(systemNameOf(t.systemColumns, c.name)),
            yesNo(c.defaultText.has_value()), yesNo(c.keySequence > 0), columnFlags(tableSetting, s),
            yesNo(s.mayJoin), yesNo(s.mayDistinct)};
    if (t.job.config().catalogNames)
        appendHostColumns(t, c, s, row);
    return row;
}

std::vector<Row> columnRows(Job& job, const ProcedureCall& call)
{
    CatalogSettings settings(job.config().dataFolder, job.user);
    ColumnDescriptions descriptions(job.config().dataFolder);
    // A missing or empty argument becomes "%", which matches every name.
    std::string tablePattern = patternParameter(call, kTable), columnPattern = patternParameter(call, kColumn);
    std::vector<Row> rows;
    for (const std::string& library : librariesOf(job, patternParameter(call, kOwner))) {
        const std::vector<CatalogTable> tables = tablesOf(job, library);
        // System names are worked out for all tables of the library before the filter, because the
        // table pattern may match a system name.
        const std::map<std::string, std::string> systemTables = tableSystemNames(job.store(), library, namesOf(tables));
        LibraryColumnNames systemColumns(job.store(), library);
        for (const CatalogTable& table : tables) {
            const ObjectSetting& s = settings.find(library, table.name);
            const std::string& listedLibrary = settings.find(library, "*LIB").longName;
            TableContext t{job, table, settings, descriptions, listedLibrary.empty() ? library : listedLibrary,
                           s.longName.empty() ? table.name : s.longName, systemNameOf(systemTables, table.name), {}};
            // A table is found by its stored, listed or system name; its columns are read only
            // after this test.
            if (!catalogLike(tablePattern, table.name) && !catalogLike(tablePattern, t.listedTable) &&
                !catalogLike(tablePattern, t.systemTable))
                continue;
            const std::vector<CatalogColumn> columns = columnsOf(job, library, table.name);
            t.systemColumns = systemColumns.of(table.name, namesOf(columns));
            int position = 0;
            for (const CatalogColumn& c : columns) {
                // The position counts before the column filter, so a pattern that matches only the
                // third column still reports ordinal 3. The row is built first because the filter
                // also reads the listed name from row[3] and the system name from row[31].
                Row row = columnRow(t, c, ++position);
                if (catalogLike(columnPattern, c.name) || catalogLike(columnPattern, valueText(row[3])) ||
                    catalogLike(columnPattern, valueText(row[31])))
                    rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

} // namespace

void listColumns(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::vector<Row> rows = columnRows(job, call);
    // The token is taken while the token cells are still null, so it depends on the catalog's
    // content and the alias revision and not on itself. Stamping first would change what it is
    // computed from.
    std::string token = refreshToken(rows, job.objectSettings().aliasRevision());
    // A client that sends the token it already holds may be answered here, and then no rows are
    // delivered.
    if (replyStillCurrent(job, catalogParameter(call, kToken), token, request, reply))
        return;
    stampRefreshToken(rows, kTokenColumn, token);
    // Without the product's catalog a row ends at 37 cells and has no index 52. The same setting
    // decides the added cells, this stamp and the column definitions below, and the three must
    // agree.
    if (job.config().catalogNames)
        stampRefreshToken(rows, kCacheHandleColumn, token);
    replyCatalogResult(job, call, request, columnsColumns(job.config().catalogNames), rows, reply);
}

} // namespace kvhost
