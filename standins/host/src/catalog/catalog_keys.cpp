// The host's key catalogs: primary keys (833), foreign keys (832), the
// columns that identify a row (834) and the indexes with the table's row
// count (836), read from SQLite's own table descriptions.
#include "catalog.h"
#include "client_statement.h"

#include "kvo_texts.h"
#include "sqlite_handles.h"

#include <algorithm>
#include <sqlite3.h>

namespace kvhost {

namespace {

using namespace kvotext;
enum KeysText {
    kOwner = ProcParamOwner, kTable = ProcParamTable, kRowIdKind = ProcParamRowIdKind,
    kUniqueOnly = ProcParamUniqueOnly, kPkOwner = ProcParamPkOwner, kPkTable = ProcParamPkTable,
    kFkOwner = ProcParamFkOwner, kFkTable = ProcParamFkTable,
};

// SQL NULL becomes an empty string, which foreignKeysOf uses to spot a reference without columns.
// The result is a string of its own, because SQLite's pointer does not outlast the next step.
// Folding to upper case lets the names and actions be compared directly.
std::string textAt(sqlite3_stmt* stmt, int i)
{
    const unsigned char* text = sqlite3_column_text(stmt, i);
    return text ? upper(reinterpret_cast<const char*>(text)) : std::string();
}

// A keySequence of zero marks a column outside the key, so a table without a primary key gives no
// rows.
std::vector<Row> primaryKeyRows(Job& job, const CatalogTable& t, const CatalogSettings& settings)
{
    std::vector<Row> rows;
    for (const CatalogColumn& c : columnsOf(job, t.library, t.name))
        if (c.keySequence > 0)
            rows.push_back({job.config().systemName, t.library, listedName(settings, t.library, t.name),
                            listedName(settings, t.library, t.name, c.name), int64_t{c.keySequence},
                            t.name + "_PK"});
    // Key order can differ from column order: for a table (A, B) with PRIMARY KEY (B, A), A has
    // sequence 2 and B has 1, so B must come first. Index 4 is KEY_SEQ and has to hold an int64_t,
    // or std::get throws.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return std::get<int64_t>(a[4]) < std::get<int64_t>(b[4]); });
    return rows;
}

// SQL_CASCADE 0, SQL_RESTRICT 1, SQL_SET_NULL 2; NO ACTION acts as RESTRICT.
int64_t ruleOf(const std::string& action)
{
    // The action comes from textAt in upper case. SQLite reports NO ACTION when the table declares
    // no rule, which ends up as 1 below.
    if (action == "CASCADE")
        return 0;
    if (action == "SET NULL")
        return 2;
    return action == "SET DEFAULT" ? 4 : 1;
}

// One column pair of one foreign key. The parts of a key share its id and are told apart by
// sequence, counted from 1: a two-column first key gives (0, 1) and (0, 2).
struct ForeignKeyPart {
    int64_t id, sequence;
    std::string parent, from, to, onUpdate, onDelete;
};

std::vector<ForeignKeyPart> foreignKeysOf(Job& job, const CatalogTable& child)
{
    std::vector<ForeignKeyPart> parts;
    eachPragmaRow(job, "foreign_key_list", child.library, child.name, [&](sqlite3_stmt* s) {
        parts.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1) + 1, textAt(s, 2), textAt(s, 3),
                         textAt(s, 4), textAt(s, 5), textAt(s, 6)});
    });
    // A reference without columns names the parent's primary key.
    for (ForeignKeyPart& p : parts) {
        if (!p.to.empty())
            continue;
        // Parts pair up by position: the part with sequence 2 takes the parent column whose
        // keySequence is 2. The parent is sought in the child's library because a SQLite foreign
        // key cannot reach into another database. If no column fits, the name stays empty.
        for (const CatalogColumn& c : columnsOf(job, child.library, p.parent))
            if (c.keySequence == p.sequence)
                p.to = c.name;
    }
    return parts;
}

Row foreignKeyRow(Job& job, const CatalogTable& child, const ForeignKeyPart& p, const CatalogSettings& settings)
{
    const std::string& lib = child.library;
    return {job.config().systemName, lib, listedName(settings, lib, p.parent), listedName(settings, lib, p.parent, p.to),
            job.config().systemName, lib, listedName(settings, lib, child.name),
            listedName(settings, lib, child.name, p.from), p.sequence, ruleOf(p.onUpdate), ruleOf(p.onDelete),
            child.name + "_FK" + std::to_string(p.id + 1), p.parent + "_PK"};
}

// Gathers the candidate child tables first, then reads the foreign keys of each and keeps those
// whose parent is wanted. SQLite records a foreign key with the child, so a question about a
// parent has to be answered by going through children.
std::vector<Row> foreignKeyRows(Job& job, const ProcedureCall& call, const CatalogSettings& settings)
{
    auto pkTables = namedTables(job, catalogParameter(call, kPkOwner), catalogParameter(call, kPkTable), settings);
    auto fkTables = namedTables(job, catalogParameter(call, kFkOwner), catalogParameter(call, kFkTable), settings);
    bool anyChild = fkTables.empty() && !pkTables.empty();
    // With only the parent named, every table of its library may refer to it.
    if (anyChild)
        for (const CatalogTable& parent : pkTables)
            for (const CatalogTable& t : tablesOf(job, parent.library))
                fkTables.push_back(t);
    std::vector<Row> rows;
    for (const CatalogTable& child : fkTables)
        for (const ForeignKeyPart& p : foreignKeysOf(job, child)) {
            // With no parent tables to compare, every key of the child passes. Otherwise library
            // and name must both agree; the parent's name is folded because p.parent is already in
            // upper case.
            bool parentNamed = pkTables.empty();
            for (const CatalogTable& parent : pkTables)
                parentNamed = parentNamed || (parent.library == child.library && upper(parent.name) == p.parent);
            if (parentNamed)
                rows.push_back(foreignKeyRow(job, child, p, settings));
        }
    return rows;
}

} // namespace

void listPrimaryKeys(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    CatalogSettings settings(job.config().dataFolder, job.user);
    std::vector<Row> rows;
    // The vector returned by primaryKeyRows lives until the inner loop ends, so its rows can be
    // moved out. Sorting is done within a table, and the tables keep the order namedTables gives
    // them.
    for (const CatalogTable& t : namedTables(job, catalogParameter(call, kOwner), catalogParameter(call, kTable), settings))
        for (Row& row : primaryKeyRows(job, t, settings))
            rows.push_back(std::move(row));
    replyCatalogResult(job, call, request,
                       {textResultColumn("TABLE_QUALIFIER", 18), textResultColumn("TABLE_OWNER", 128),
                        textResultColumn("TABLE_NAME", 128), textResultColumn("COLUMN_NAME", 128),
                        smallintResultColumn("KEY_SEQ"), textResultColumn("PK_NAME", 128)},
                       rows, reply);
}

void listForeignKeys(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    CatalogSettings settings(job.config().dataFolder, job.user);
    replyCatalogResult(job, call, request,
                       {textResultColumn("PKTABLE_QUALIFIER", 18), textResultColumn("PKTABLE_OWNER", 128),
                        textResultColumn("PKTABLE_NAME", 128), textResultColumn("PKCOLUMN_NAME", 128),
                        textResultColumn("FKTABLE_QUALIFIER", 18), textResultColumn("FKTABLE_OWNER", 128),
                        textResultColumn("FKTABLE_NAME", 128), textResultColumn("FKCOLUMN_NAME", 128),
                        smallintResultColumn("KEY_SEQ"), smallintResultColumn("UPDATE_RULE"),
                        smallintResultColumn("DELETE_RULE"), textResultColumn("FK_NAME", 128),
                        textResultColumn("PK_NAME", 128)},
                       foreignKeyRows(job, call, settings), reply);
}

// A missing kind counts as "R", and another kind than "R" gives an empty result with the same
// columns. The rows follow columnsOf, not the key sequence. SCALE is filled for decimal columns
// only: a DECIMAL(9,2) shows 2, a text column null.
void listSpecialColumns(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    CatalogSettings settings(job.config().dataFolder, job.user);
    std::vector<Row> rows;
    // "R": the columns that identify a row, the primary key here; "V": the
    // columns the host changes itself, of which SQLite tables have none.
    if (upper(catalogParameter(call, kRowIdKind).value_or("R")) == "R")
        for (const CatalogTable& t : namedTables(job, catalogParameter(call, kOwner), catalogParameter(call, kTable), settings))
            for (const CatalogColumn& c : columnsOf(job, t.library, t.name))
                if (c.keySequence > 0)
                    rows.push_back({int64_t{2}, listedName(settings, t.library, t.name, c.name), int64_t{odbcType(c.column)},
                                    odbcTypeName(c.column), int64_t{odbcPrecision(c.column)},
                                    int64_t{odbcLength(c.column)},
                                    c.column.decimal() ? Value{int64_t{c.column.scale}} : Value{}, int64_t{1}});
    replyCatalogResult(job, call, request,
                       {smallintResultColumn("SCOPE"), textResultColumn("COLUMN_NAME", 128),
                        smallintResultColumn("DATA_TYPE"), textResultColumn("TYPE_NAME", 128),
                        integerResultColumn("PRECISION"), integerResultColumn("LENGTH"), smallintResultColumn("SCALE"),
                        smallintResultColumn("PSEUDO_COLUMN")},
                       rows, reply);
}

namespace {

// The rows of the table the user may read: counted as the user's own
// statement would count them, through the user's row conditions.
Value rowCount(Job& job, const CatalogTable& t)
{
    // The guard is filled while the statement is prepared and must be handed to the step of that
    // same statement.
    SqliteStatement stmt;
    RowGuard guard;
    // Names cannot be bound as SQL parameters, so they are quoted into the text.
    const std::string sql = "SELECT count(*) FROM " + quotedName(t.library) + "." + quotedName(t.name);
    sqlite3* db = job.databaseFor(sql);
    // A failure at any stage gives null, so the table and its indexes are still listed, only
    // without a count. A count(*) query yields exactly one row, so anything but SQLITE_ROW means
    // it did not run.
    if (!db || prepareClientStatement(job, db, sql, stmt, nullptr, &guard) || job.step(stmt, guard) != SQLITE_ROW)
        return Value{};
    return int64_t{sqlite3_column_int64(stmt, 0)};
}

void addIndexRows(Job& job, const CatalogTable& t, bool uniqueOnly, const CatalogSettings& settings,
                  std::vector<Row>& rows)
{
    const std::string& lib = t.library;
    std::string listed = listedName(settings, lib, t.name);
    // The first row describes the table itself: type 0, no index values, and the row count in
    // CARDINALITY. It is added even when the table has no index or only unique ones are wanted.
    rows.push_back({job.config().systemName, lib, listed, Value{}, Value{}, Value{}, int64_t{0}, Value{}, Value{},
                    Value{}, rowCount(job, t), Value{}, Value{}});
    // Name and uniqueness of each index, collected in full before the index_info queries below
    // start.
    std::vector<std::pair<std::string, bool>> indexes;
    eachPragmaRow(job, "index_list", lib, t.name,
                  [&](sqlite3_stmt* s) { indexes.emplace_back(textAt(s, 1), sqlite3_column_int(s, 2) != 0); });
    // Unique indexes come first, then names in order: a plain A and a unique Z are listed as Z, A.
    std::sort(indexes.begin(), indexes.end(),
              [](const auto& a, const auto& b) { return a.second != b.second ? a.second : a.first < b.first; });
    for (const auto& entry : indexes) {
        const std::string& index = entry.first;
        bool unique = entry.second;
        if (uniqueOnly && !unique)
            continue;
        eachPragmaRow(job, "index_info", lib, index, [&](sqlite3_stmt* s) {
            rows.push_back({job.config().systemName, lib, listed, int64_t{unique ? 0 : 1}, lib, index, int64_t{3},
                            int64_t{sqlite3_column_int(s, 0) + 1}, listedName(settings, lib, t.name, textAt(s, 2)), "A",
                            Value{}, Value{}, Value{}});
        });
    }
}

} // namespace

void listStatistics(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    CatalogSettings settings(job.config().dataFolder, job.user);
    // Only "Y", in either case, limits the list to unique indexes; a missing argument counts as
    // "N".
    bool uniqueOnly = upper(catalogParameter(call, kUniqueOnly).value_or("N")) == "Y";
    std::vector<Row> rows;
    for (const CatalogTable& t : namedTables(job, catalogParameter(call, kOwner), catalogParameter(call, kTable), settings))
        addIndexRows(job, t, uniqueOnly, settings, rows);
    replyCatalogResult(job, call, request,
                       {textResultColumn("TABLE_QUALIFIER", 18), textResultColumn("TABLE_OWNER", 128),
                        textResultColumn("TABLE_NAME", 128), smallintResultColumn("NON_UNIQUE"),
                        textResultColumn("INDEX_QUALIFIER", 128), textResultColumn("INDEX_NAME", 128),
                        smallintResultColumn("TYPE"), smallintResultColumn("SEQ_IN_INDEX"),
                        textResultColumn("COLUMN_NAME", 128), textResultColumn("COLLATION", 1),
                        integerResultColumn("CARDINALITY"), integerResultColumn("PAGES"),
                        textResultColumn("FILTER_CONDITION", 128)},
                       rows, reply);
}

} // namespace kvhost
