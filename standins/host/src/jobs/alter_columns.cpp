/*
 * Recognises an ALTER TABLE that changes one column and carries it out by building the table anew.
 * alterColumnStatement parses the text into an AlterColumnStatement, and runAlterColumn takes
 * that, lets changedColumns check it and produce the new column list, and passes the list to
 * remake. Nothing in the database is changed until those checks have passed. The rebuild runs
 * under a savepoint, so a step that SQLite refuses undoes the rebuild but not the job's earlier
 * work.
 */
#include "alter_columns.h"

#include "catalog.h"
#include "commands.h"
#include "dialect.h"
#include "dialect_tokens.h"
#include "job.h"
#include "library_objects.h"
#include "refusals.h"
#include "sql_errors.h"
#include "sqlite_handles.h"

#include <algorithm>
#include <sqlite3.h>
#include <variant>

namespace kvhost {

namespace {

struct TableColumn {
    std::string name, type, defaultValue;
    bool notNull = false;
    int key = 0;  // place in the primary key, 0 when none
};

std::vector<TableColumn> columnsOf(sqlite3* db, const std::string& schema, const std::string& table)
{
    std::vector<TableColumn> columns;
    const std::string sql = "PRAGMA " + quotedName(schema) + ".table_info(" + quotedName(table) + ")";
    SqliteStatement stmt;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.out(), nullptr) != SQLITE_OK)
        return columns;
    auto text = [&](int i) {
        const unsigned char* v = sqlite3_column_text(stmt, i);
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string();
    };
    while (sqlite3_step(stmt) == SQLITE_ROW)
        columns.push_back({text(1), text(2), text(4), sqlite3_column_int(stmt, 3) != 0, sqlite3_column_int(stmt, 5)});
    return columns;
}

// Digits before and after the point a number column holds; none for others.
std::optional<std::pair<int, int>> numberDigits(const Column& c)
{
    switch (c.baseType()) {
    case kSmallint: return std::pair{5, 0};
    case kInteger: return std::pair{10, 0};
    // For a DECIMAL of length 9 and scale 2 this gives 7 digits before the point and 2 after.
    case kDecimal:
    case kNumeric: return std::pair{c.length - c.scale, static_cast<int>(c.scale)};
    default: return std::nullopt;
    }
}

// Whether every value of the old type fits the new one unchanged.
bool holdsEveryValue(const std::string& oldType, const std::string& newType)
{
    const Column from = declaredColumn("", upper(oldType)), to = declaredColumn("", upper(newType));
    const bool text = [](const Column& c) { return c.baseType() == kChar || c.baseType() == kVarchar; }(from);
    // Text may move between CHAR and VARCHAR if it does not get shorter, but not between CCSID
    // 65535 and another one: a CHAR of 10 fits a VARCHAR of 20, not one of 8.
    if (text)
        return (to.baseType() == kChar || to.baseType() == kVarchar) && (from.ccsid == 65535) == (to.ccsid == 65535) &&
               to.length >= from.length;
    const auto a = numberDigits(from), b = numberDigits(to);
    // Both sides must be numbers with room before and after the point. INTEGER needs 10 and 0, so
    // DECIMAL(12, 2) with 10 and 2 holds it, while DECIMAL(11, 2) has only 9 whole digits and is
    // refused.
    if (a || b)
        return a && b && b->first >= a->first && b->second >= a->second;
    return from.baseType() == to.baseType();
}

std::string definition(const TableColumn& c)
{
    std::string d = quotedName(c.name) + " " + c.type;
    if (c.notNull)
        d += " NOT NULL";
    if (!c.defaultValue.empty())
        d += " DEFAULT " + c.defaultValue;
    return d;
}

std::string createText(const std::string& schema, const std::string& table, const std::vector<TableColumn>& columns)
{
    std::string list, key;
    // Collects the key columns by their place in the key, which may differ from the table's order:
    // with A at place 2 and B at place 1 the key is B, A. The first place nobody holds ends the
    // loop, at once for a table without a key.
    for (int place = 1;; ++place) {
        bool found = false;
        for (const TableColumn& c : columns)
            if (c.key == place) {
                key += (key.empty() ? "" : ", ") + quotedName(c.name);
                found = true;
            }
        if (!found)
            break;
    }
    // The columns must keep their old order, because remake copies the rows back with SELECT * and
    // so matches them by position.
    for (const TableColumn& c : columns)
        list += (list.empty() ? "" : ", ") + definition(c);
    if (!key.empty())
        list += ", PRIMARY KEY (" + key + ")";
    return "CREATE TABLE " + quotedName(schema) + "." + quotedName(table) + " (" + list + ")";
}

// The table's indexes and triggers as their CREATE texts, each named in the
// table's library (SQLite keeps the text without it).
std::vector<std::string> dependentTexts(sqlite3* db, const std::string& schema, const std::string& table)
{
    std::vector<std::string> texts;
    // Indexes that SQLite makes by itself have no text and are left out; the one of a primary key
    // comes back with the CREATE TABLE.
    const std::string sql = "SELECT name, sql FROM " + quotedName(schema) +
                            ".sqlite_master WHERE type IN ('index', 'trigger') AND sql IS NOT NULL AND tbl_name = ?1";
    SqliteStatement stmt;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.out(), nullptr) != SQLITE_OK)
        return texts;
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string name = upper(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        std::vector<Token> t = tokenize(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        // The search starts at 2 because CREATE and INDEX or TRIGGER come first. In CREATE INDEX
        // IX ON T (A) the schema goes before IX, and the loop stops there so that a later use of
        // the same name stays as it is.
        for (size_t i = 2; i < t.size(); ++i)
            if (upper(heldName(t[i])) == name) {
                t[i].text = quotedName(schema) + "." + t[i].text;
                break;
            }
        texts.push_back(joined(t));
    }
    return texts;
}

// Makes the table again under its name with the changed columns, its rows
// (kept a moment in a table of the library, inside the unit of work), indexes and triggers; false when
// SQLite refused a step.
bool remake(sqlite3* db, const std::string& schema, const std::string& table, const std::vector<TableColumn>& columns)
{
    // Read before the steps run, since DROP TABLE also removes the table's indexes and triggers.
    const std::vector<std::string> dependents = dependentTexts(db, schema, table);
    const std::string old = quotedName(schema) + "." + quotedName(table);
    const std::string kept = quotedName(schema) + ".\"kvhost_alter_rows\"";
    std::vector<std::string> steps = {"CREATE TABLE " + kept + " AS SELECT * FROM " + old, "DROP TABLE " + old,
                                      createText(schema, table, columns),
                                      "INSERT INTO " + old + " SELECT * FROM " + kept, "DROP TABLE " + kept};
    // These come after the rows are back, so that an insert trigger does not fire for the copied
    // rows.
    for (const std::string& text : dependents)
        steps.push_back(text);
    for (const std::string& step : steps)
        if (sqlite3_exec(db, step.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    return true;
}

} // namespace

std::optional<AlterColumnStatement> alterColumnStatement(const std::string& sql)
{
    std::vector<Token> t = tokenize(sql);
    while (!t.empty() && (t.back().text.empty() || t.back().text == ";"))
        t.pop_back();
    // The shortest accepted form, ALTER TABLE T ALTER C DROP DEFAULT, has 7 tokens.
    if (t.size() < 7 || t[0].word != "ALTER" || t[1].word != "TABLE")
        return std::nullopt;
    AlterColumnStatement s;
    size_t i = 2;
    if (i + 2 < t.size() && (t[i + 1].text == "." || t[i + 1].text == "/")) {
        s.library = heldName(t[i]);
        i += 2;
    }
    s.table = heldName(t[i++]);
    if (i >= t.size() || t[i].word != "ALTER")
        return std::nullopt;
    if (++i < t.size() && t[i].word == "COLUMN")
        ++i;
    if (i + 2 >= t.size())
        return std::nullopt;
    s.column = heldName(t[i++]);
    const std::string first = t[i].word, second = t[i + 1].word;
    const std::vector<Token> rest(t.begin() + long(i + 2), t.end());
    // "ALTER TABLE L/T ALTER COLUMN C SET DATA TYPE INTEGER" arrives here with library L, table T
    // and column C, and leaves INTEGER as the value.
    if (first == "SET" && second == "DATA" && !rest.empty() && rest[0].word == "TYPE") {
        s.action = AlterColumnStatement::SetType;
        s.value = joined(std::vector<Token>(rest.begin() + 1, rest.end()));
    } else if (first == "DROP" && second == "NOT" && rest.size() == 1 && rest[0].word == "NULL") {
        s.action = AlterColumnStatement::DropNotNull;
    } else if (first == "SET" && second == "DEFAULT" && !rest.empty()) {
        s.action = AlterColumnStatement::SetDefault;
        s.value = joined(rest);
    } else if (first == "DROP" && second == "DEFAULT" && rest.empty()) {
        s.action = AlterColumnStatement::DropDefault;
    } else {
        return std::nullopt;
    }
    return s;
}

namespace {

// The table's columns with the change made, or the host's refusal of it.
std::variant<std::vector<TableColumn>, HostSqlError> changedColumns(Job& job, const AlterColumnStatement& s, sqlite3* db,
                                                                    const std::string& library, const std::string& schema)
{
    std::vector<TableColumn> columns = db ? columnsOf(db, schema, s.table) : std::vector<TableColumn>{};
    if (columns.empty())
        return HostSqlError{-204, "42704", s.table + " in " + library + " type *FILE not found."};
    // The refusals have an order: a missing table first, then missing authority, then an unknown
    // column, so a user without authority is not told which columns exist.
    const bool alters = hasAllObjects(job) ||
                        (job.objectSettings().tablePrivileges().held(job.user, library, s.table) & kAlterPrivilege);
    if (!mayUseTable(job, job.objectSettings(), library, s.table, true) || !alters)
        return HostSqlError{-551, "42501", notAuthorizedToObject(s.table, library, "*FILE")};
    auto column = std::find_if(columns.begin(), columns.end(),
                               [&](const TableColumn& c) { return upper(c.name) == upper(s.column); });
    if (column == columns.end())
        return HostSqlError{-205, "42703", "Column " + s.column + " not in table " + s.table + " in " + library + "."};
    // The new type in SQLite's words, as a CREATE TABLE of it is written.
    const std::string system = job.config().systemName;
    const std::string created = toSqliteDialect("CREATE TABLE X (C " + s.value + ")", system);
    const size_t open = created.find("(C ");
    if (s.action == AlterColumnStatement::SetType) {
        // Cuts the type out of the translated statement. "CREATE TABLE X (C INTEGER)" has 26
        // characters with "(C " at 15, so 7 characters from 18 on are taken; the 4 subtracted are
        // "(C " and the closing parenthesis.
        std::string type = open == std::string::npos ? "" : created.substr(open + 3, created.size() - open - 4);
        type.erase(0, type.find_first_not_of(' '));
        // A column of the primary key keeps its type: any SET DATA TYPE on it gets the same
        // refusal as a type that is too small.
        if (type.empty() || column->key || !holdsEveryValue(column->type, type))
            return HostSqlError{-190, "42837",
                                "Attributes of column " + s.column + " in " + library + "/" + s.table + " not compatible."};
        column->type = type;
    }
    if (s.action == AlterColumnStatement::DropNotNull)
        column->notNull = false;
    if (s.action == AlterColumnStatement::SetDefault)
        column->defaultValue = toSqliteDialect(s.value, system);
    if (s.action == AlterColumnStatement::DropDefault)
        column->defaultValue.clear();
    return columns;
}

} // namespace

void runAlterColumn(Job& job, const AlterColumnStatement& s, uint32_t request, ReplyMessage& reply)
{
    const std::string library = s.library.empty() ? job.mainLibrary() : s.library;
    // databaseFor works from an SQL text, so a SELECT naming the table is made up for it. A null
    // result ends as "not found" in changedColumns.
    sqlite3* db = job.databaseFor("SELECT 1 FROM " + quotedName(library) + "." + quotedName(s.table));
    const std::string schema = library == job.mainLibrary() ? "main" : library;
    auto changed = changedColumns(job, s, db, library, schema);
    if (const HostSqlError* refused = std::get_if<HostSqlError>(&changed)) {
        replySqlError(reply, request, refused->sqlcode, refused->state, refused->text);
        return;
    }
    // Must precede the savepoint: in SQLite, releasing a savepoint that was opened outside a
    // transaction commits.
    job.beginHeldWork();
    sqlite3_exec(db, "SAVEPOINT kvhost_alter", nullptr, nullptr, nullptr);
    const bool done = remake(db, schema, s.table, std::get<std::vector<TableColumn>>(changed));
    // The message is fetched before the rollback, because the next call on the connection replaces
    // it.
    const HostSqlError failure = done ? HostSqlError{} : hostSqlError(sqlite3_errmsg(db), library);
    if (!done)
        sqlite3_exec(db, "ROLLBACK TO kvhost_alter", nullptr, nullptr, nullptr);
    // Needed after a failure too, as ROLLBACK TO undoes the changes but leaves the savepoint open.
    sqlite3_exec(db, "RELEASE kvhost_alter", nullptr, nullptr, nullptr);
    if (done)
        replySqlOk(reply, request);
    else
        replySqlError(reply, request, failure.sqlcode, failure.state, failure.text);
}

} // namespace kvhost
