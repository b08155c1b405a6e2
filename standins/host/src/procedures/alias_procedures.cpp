/*
 * Stores and removes aliases for libraries, tables and columns, and two flags per column, as rows
 * in tables of the product library. Each call checks its argument count, the caller's right and
 * the tables first, then resolves the named object, then validates the remaining arguments, and
 * writes last. The first refusal found is carried through the later steps and becomes the one
 * reply. A change replaces a row by deleting and inserting it inside a savepoint, so a failed
 * insert also brings the old row back. Values reach SQL through numbered markers, which makes the
 * order of the value vectors matter.
 */
#include "alias_procedures.h"

#include "alias_tables.h"
#include "catalog.h"
#include "library_store.h"
#include "product_library.h"
#include "refusals.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>

#include <array>
#include <optional>

namespace kvhost {

namespace {

// The SQL error a failed step answers with. Steps return it as an optional, where an empty one
// means go on.
struct AliasRefusal {
    int32_t sqlcode;
    std::string state, text;
};

// Where one kind's rows go. The call's arguments are a leading NULL, the
// object's names (as `nameColumns`), then the kind's own.
struct AliasTarget {
    // The table and column names are joined into SQL text unquoted, so they must be fixed names
    // from this code and not text from a call.
    const char* table;
    std::vector<const char*> nameColumns;  // library, table, column as far as the kind goes
};

// The object a call names, by the system names the catalog lists give
// (the names its alias rows are kept under), and the SQL names it has.
struct NamedObject {
    // How deep the names go tells the kind: a library has `table` and `column` empty, a table has
    // just `column` empty.
    std::string library, table, column;
    std::string sqlTable, sqlColumn;
    // Library first, then table, then column, matching `nameColumns` position by position; the SQL
    // conditions pair the two lists by index.
    std::vector<std::string> names() const
    {
        std::vector<std::string> all{library};
        if (!table.empty())
            all.push_back(table);
        if (!column.empty())
            all.push_back(column);
        return all;
    }
};

// One text argument and where it goes: the column and its length in characters.
struct TextValue {
    const char* column;
    size_t limit;
    std::string value;
};

// `i` counts from 0. An argument that was not sent and one that is null both come back as nullopt,
// so it may be called before the argument count is known to be right.
std::optional<std::string> rawArgument(const ProcedureCall& call, size_t i)
{
    if (i >= call.parameters.size() || !call.parameters[i].second)
        return std::nullopt;
    // Only the null marker is a null: a text reading NULL is that text, so
    // an alias spelled NULL is stored, not its row removed.
    return trimRight(*call.parameters[i].second);
}

// Counts UTF-8 characters by leaving out continuation bytes, those of the form 10xxxxxx. The two
// bytes C3 84 count as one: C3 masks to C0 and is counted, 84 masks to 80 and is not.
size_t characterCount(const std::string& text)
{
    size_t characters = 0;
    for (char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

// The cast matters where char is signed: bytes of a multi-byte character would be negative there
// and look smaller than 0x20.
bool holdsControlCharacter(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// `argument` counts from 0 and the message from 1, so index 3 is reported as Argument 4.
AliasRefusal notValid(const ProcedureCall& call, size_t argument)
{
    return {-171, "42815", "Argument " + std::to_string(argument + 1) + " of " + call.name + " not valid."};
}

// The object of names 1..count: each must exist (the library a system name).
std::optional<AliasRefusal> findObject(Job& job, const ProcedureCall& call, size_t count, NamedObject& out)
{
    auto notFound = [](const std::string& object, const std::string& type) {
        return AliasRefusal{-204, "42704", object + " type " + type + " not found."};
    };
    // Index 0 is the leading NULL, so the names start at 1. A null library becomes an empty name,
    // fails validName and is reported as *N.
    std::string library = upper(rawArgument(call, 1).value_or(""));
    library.erase(0, library.find_first_not_of(' '));
    if (!LibraryStore::validName(library) || !job.store().exists(library))
        return notFound(library.empty() ? "*N" : library, "*LIB");
    out.library = library;
    if (count < 2)
        return std::nullopt;
    const std::string table = rawArgument(call, 2).value_or("");
    const std::optional<SystemNamedTable> found = tableBySystemName(job, library, table);
    if (!found)
        return notFound((table.empty() ? "*N" : table) + " in " + library, "*FILE");
    // Both names are kept: the system name is the key of the alias rows, the SQL name is what
    // namesAnotherObject compares to recognise the object itself.
    out.table = found->systemName;
    out.sqlTable = found->table.name;
    if (count < 3)
        return std::nullopt;
    const std::string column = rawArgument(call, 3).value_or("");
    const std::optional<SystemNamedColumn> named = columnBySystemName(job, found->table, column);
    if (!named)
        return notFound((column.empty() ? "*N" : column) + " in " + library + "/" + out.table, "*COLUMN");
    out.column = named->systemName;
    out.sqlColumn = named->name;
    return std::nullopt;
}

// The tables are made once, outside the job's transaction, so that every
// reader finds them.
std::optional<AliasRefusal> productTablesReady(Job& job, const char* table)
{
    // Only the tables are made on demand; when the product library itself is absent, the call
    // fails as if the table were not found.
    const std::string missing = std::string(table) + " in " + kProductLibraryName + " type *FILE not found.";
    if (!job.store().exists(kProductLibraryName))
        return AliasRefusal{-204, "42704", missing};
    std::string why;
    if (!ensureAliasTables(job.store().pathOf(kProductLibraryName), why))
        return AliasRefusal{-901, "58004", std::string(table) + " could not be made: " + why};
    return std::nullopt;
}

// Binds values[i] to marker ?i+1 and steps once, which completes a DELETE or INSERT and is enough
// to learn whether a SELECT has a row. The result says whether the statement worked; `found` says
// whether it gave a row, and is false on failure.
bool runBound(sqlite3* db, const std::string& sql, const std::vector<std::string>& values, bool& found)
{
    SqliteStatement stmt;
    bool done = sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.out(), nullptr) == SQLITE_OK;
    for (size_t i = 0; done && i < values.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
    int rc = done ? sqlite3_step(stmt) : SQLITE_ERROR;
    found = rc == SQLITE_ROW;
    done = done && (rc == SQLITE_ROW || rc == SQLITE_DONE);
    return done;
}

// Runs `change` inside a savepoint of the job's transaction: all of it or,
// on failure, nothing (outside held work the savepoint is the transaction).
template <typename Change>
std::optional<AliasRefusal> inSavepoint(sqlite3* db, const ProcedureCall& call, Change change)
{
    // Read before the savepoint is opened, because SAVEPOINT itself turns autocommit off.
    const bool outermost = sqlite3_get_autocommit(db) != 0;
    if (sqlite3_exec(db, "SAVEPOINT aliases", nullptr, nullptr, nullptr) != SQLITE_OK)
        return AliasRefusal{-901, "58004", call.name + " failed: " + sqlite3_errmsg(db)};
    std::optional<AliasRefusal> refusal = change();
    // Releasing an outermost savepoint commits and can fail like any commit. The failure then
    // counts as a refusal and is rolled back below; its text is built first, while the connection
    // still holds the message of this error.
    if (!refusal && sqlite3_exec(db, "RELEASE aliases", nullptr, nullptr, nullptr) != SQLITE_OK)
        refusal = AliasRefusal{-901, "58004", call.name + " failed: " + sqlite3_errmsg(db)};
    if (refusal) {
        rollBackSavepoint(db, "aliases", outermost);
    }
    return refusal;
}

// Compares without regard to case or surrounding blanks. For a table alias with count 2 and
// firstMarker 1 it gives upper(trim(FALIB)) = upper(?1) AND upper(trim(FAFILE)) = upper(?2).
std::string keyCondition(const AliasTarget& target, size_t count, size_t firstMarker)
{
    std::string where;
    for (size_t i = 0; i < count; ++i)
        where += std::string(i ? " AND " : "") + "upper(trim(" + target.nameColumns[i] + ")) = upper(?" +
                 std::to_string(firstMarker + i) + ")";
    return where;
}

std::string columnList(const std::vector<const char*>& columns)
{
    std::string list;
    for (const char* c : columns)
        list += std::string(list.empty() ? "" : ", ") + c;
    return list;
}

// markers(3) gives "?1, ?2, ?3", one for each value that runBound binds.
std::string markers(size_t count)
{
    std::string list;
    for (size_t i = 1; i <= count; ++i)
        list += (i > 1 ? ", ?" : "?") + std::to_string(i);
    return list;
}

// One alias change: the object, its language, the alias (none: the row goes)
// and the kind's other texts.
struct AliasRow {
    // A missing `alias` and an empty one differ: only the missing one turns the change into a
    // removal.
    NamedObject object;
    std::string language;
    std::optional<std::string> alias;
    std::vector<TextValue> values;
};

struct AliasColumns {
    const char* language;
    const char* alias;
};

// Another object of the same library (for columns: table) that has this
// alias in this language refuses the call.
std::optional<AliasRefusal> duplicateAlias(sqlite3* db, const AliasTarget& target, const AliasColumns& columns,
                                           const AliasRow& row)
{
    // All names but the last must be equal and the last must differ. For a column that means the
    // same library and table but another column; for a library `scope` is 0 and every other
    // library is searched.
    const std::vector<std::string> names = row.object.names();
    const size_t scope = names.size() - 1;
    const std::string table = std::string(kProductLibraryName) + "." + target.table;
    // Two aliases meet in a job's language when theirs are the same or one is *SY.
    const std::string language = "upper(trim(" + std::string(columns.language) + "))";
    std::string sql = "SELECT 1 FROM " + table + " WHERE (" + language + " = ?1 OR " + language + " = '" +
                      kSystemLanguage + "' OR ?1 = '" + kSystemLanguage + "') AND upper(trim(" + columns.alias +
                      ")) = upper(?2)";
    // The vector grows in step with the markers: ?1 is the language, ?2 the alias, then the scope
    // names, then the object's own name. For a column these last are ?3, ?4 and ?5. The alias must
    // be present here.
    std::vector<std::string> values{row.language, *row.alias};
    for (size_t i = 0; i < scope; ++i) {
        sql += std::string(" AND upper(trim(") + target.nameColumns[i] + ")) = upper(?" + std::to_string(values.size() + 1) + ")";
        values.push_back(names[i]);
    }
    // Leaves out the object's own rows, so setting the same alias again, or for a further
    // language, is no duplicate.
    sql += std::string(" AND upper(trim(") + target.nameColumns[scope] + ")) <> upper(?" +
           std::to_string(values.size() + 1) + ")";
    values.push_back(names[scope]);
    bool found = false;
    if (!runBound(db, sql, values, found))
        return AliasRefusal{-901, "58004", std::string(target.table) + " could not be read: " + sqlite3_errmsg(db)};
    if (found)
        return AliasRefusal{-803, "23505", "Duplicate key value specified: " + *row.alias + " for language " +
                                               row.language + " names another object in " + target.table + "."};
    return std::nullopt;
}

// An alias that another object of the library is named (for a column:
// another column of its table; for a library: another library) would hide
// that object behind this one wherever names are resolved by aliases.
std::optional<AliasRefusal> namesAnotherObject(Job& job, const AliasRow& row)
{
    const NamedObject& o = row.object;
    const std::string alias = upper(*row.alias);
    auto exists = [&](const std::string& object, const std::string& type) {
        return AliasRefusal{-601, "42710", object + " type " + type + " already exists."};
    };
    if (!o.column.empty()) {
        const std::optional<SystemNamedColumn> other = columnBySystemName(job, CatalogTable{o.library, o.sqlTable, {}}, alias);
        // An alias that resolves to the object itself is allowed, so the SQL names are compared
        // rather than refusing any match.
        if (other && other->name != o.sqlColumn)
            return exists(*row.alias + " in " + o.library + "/" + o.table, "*COLUMN");
    } else if (!o.table.empty()) {
        const std::optional<SystemNamedTable> other = tableBySystemName(job, o.library, alias);
        if (other && other->table.name != o.sqlTable)
            return exists(*row.alias + " in " + o.library, "*FILE");
    } else if (alias != o.library && LibraryStore::validName(alias) && job.store().exists(alias)) {
        return exists(*row.alias, "*LIB");
    }
    return std::nullopt;
}

std::optional<AliasRefusal> writeAlias(Job& job, const ProcedureCall& call, const AliasTarget& target,
                                       const AliasColumns& columns, const AliasRow& row)
{
    const std::string table = std::string(kProductLibraryName) + "." + target.table;
    sqlite3* db = job.databaseFor("SELECT * FROM " + table);
    if (!db)
        return AliasRefusal{-901, "58004", call.name + " failed: the product library cannot be opened."};
    // Comes before inSavepoint, whose autocommit check then sees the transaction state this
    // leaves.
    job.beginHeldWork();
    if (row.alias)
        if (std::optional<AliasRefusal> other = namesAnotherObject(job, row))
            return other;
    return inSavepoint(db, call, [&]() -> std::optional<AliasRefusal> {
        if (row.alias)
            if (auto duplicate = duplicateAlias(db, target, columns, row))
                return duplicate;
        // One vector serves both statements: first the names and the language as the key to
        // delete, then the alias and texts are appended for the insert. `count` is taken before
        // the language is added, so the language is marker count + 1, which is ?3 for a table.
        std::vector<std::string> key = row.object.names();
        const size_t count = key.size();
        key.push_back(row.language);
        bool found = false;
        const std::string remove = "DELETE FROM " + table + " WHERE " + keyCondition(target, count, 1) +
                                   " AND upper(trim(" + columns.language + ")) = ?" + std::to_string(count + 1);
        if (!runBound(db, remove, key, found))
            return AliasRefusal{-901, "58004", call.name + " failed: " + sqlite3_errmsg(db)};
        // For a removal the delete is the whole work, and it succeeds even if there was no row.
        if (!row.alias)
            return std::nullopt;
        // Built in the same order as `key`. A table alias ends up as FALIB, FAFILE, FALNG, FAALS,
        // FADESC with ?1 to ?5; a column added to one list must be added to the other at the same
        // place.
        std::vector<const char*> names(target.nameColumns.begin(), target.nameColumns.begin() + count);
        names.push_back(columns.language);
        names.push_back(columns.alias);
        key.push_back(*row.alias);
        for (const TextValue& v : row.values) {
            names.push_back(v.column);
            key.push_back(v.value);
        }
        const std::string insert = "INSERT INTO " + table + " (" + columnList(names) + ") VALUES (" +
                                   markers(key.size()) + ")";
        if (!runBound(db, insert, key, found))
            return AliasRefusal{-901, "58004", call.name + " failed: " + sqlite3_errmsg(db)};
        return std::nullopt;
    });
}

// A language code: *SY or three letters, taken in upper case.
std::optional<std::string> languageOf(const ProcedureCall& call, size_t i)
{
    // A null or missing code becomes empty and fails the length check. The result is upper case,
    // which the SQL relies on when it compares the language marker without upper().
    const std::string code = upper(rawArgument(call, i).value_or(""));
    if (code == kSystemLanguage)
        return code;
    if (code.size() != 3)
        return std::nullopt;
    for (char c : code)
        if (c < 'A' || c > 'Z')
            return std::nullopt;
    return code;
}

// An alias may not hold what a name pattern or a quoted name reads as its own.
bool holdsForbiddenCharacter(const std::string& alias)
{
    return alias.find_first_of("\\\"%_") != std::string::npos;
}

void replyRefusalOrOk(const std::optional<AliasRefusal>& refusal, uint32_t request, ReplyMessage& reply)
{
    if (refusal)
        replySqlError(reply, request, refusal->sqlcode, refusal->state, refusal->text);
    else
        replySqlOk(reply, request);
}

// Checks what every call checks first: the argument count, the caller and
// the product library.
std::optional<AliasRefusal> callAccepted(Job& job, const ProcedureCall& call, size_t count, const char* table)
{
    // The order counts: the tables are made only for a call with the right number of arguments
    // from a caller who may change them.
    if (call.parameters.size() != count)
        return AliasRefusal{-440, "42884", "Routine " + call.name + " not found with specified parameters."};
    if (!changesProductObjects(job))
        return AliasRefusal{-551, "42501", notAuthorizedToObject(table, kProductLibraryName, "*FILE")};
    return productTablesReady(job, table);
}

// The alias calls: names 1..`names`, the language, the alias, then `texts`
// (column and length each) in argument order.
void updateAlias(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply,
                 const AliasTarget& target, const AliasColumns& columns, std::vector<TextValue> texts)
{
    const size_t names = target.nameColumns.size();
    // The 3 stands for the leading NULL, the language and the alias. A library alias thus takes 1
    // + 3 + 1 = 5 arguments and a column alias 3 + 3 + 4 = 10.
    std::optional<AliasRefusal> refusal = callAccepted(job, call, names + 3 + texts.size(), target.table);
    AliasRow row;
    if (!refusal)
        refusal = findObject(job, call, names, row.object);
    // Indexes from 0: for a table with two names, the language is at 3, the alias at 4 and the
    // description at 5.
    const size_t languageAt = names + 1, aliasAt = names + 2;
    if (!refusal) {
        if (std::optional<std::string> language = languageOf(call, languageAt))
            row.language = *language;
        else
            refusal = notValid(call, languageAt);
    }
    row.alias = rawArgument(call, aliasAt);
    // A removal skips this block, so the other texts sent with a null alias are neither checked
    // nor stored.
    if (!refusal && row.alias) {
        // The alias goes first so that all[i] is argument aliasAt + i, which the refusal below
        // names, and so that index 0 picks it out for the stricter character check.
        std::vector<TextValue> all{{columns.alias, 128, *row.alias}};
        for (size_t i = 0; i < texts.size(); ++i) {
            texts[i].value = rawArgument(call, aliasAt + 1 + i).value_or("");
            all.push_back(texts[i]);
        }
        for (size_t i = 0; i < all.size() && !refusal; ++i)
            if (holdsControlCharacter(all[i].value) || (i == 0 && holdsForbiddenCharacter(all[i].value)))
                refusal = notValid(call, aliasAt + i);
        // A loop of its own, so that a bad character in any text is reported ahead of an overlong
        // one.
        for (size_t i = 0; i < all.size() && !refusal; ++i)
            if (characterCount(all[i].value) > all[i].limit)
                refusal = AliasRefusal{-404, "22001",
                                       "Value for column or variable " + std::string(all[i].column) + " too long."};
        row.values = std::move(texts);
    }
    if (!refusal)
        refusal = writeAlias(job, call, target, columns, row);
    replyRefusalOrOk(refusal, request, reply);
}

// Takes Y or N in either case; null, blank or anything else gives nullopt, which the caller
// refuses.
std::optional<std::string> flagOf(const ProcedureCall& call, size_t i)
{
    const std::string flag = upper(rawArgument(call, i).value_or(""));
    return flag == "Y" || flag == "N" ? std::optional<std::string>(flag) : std::nullopt;
}

} // namespace

void updateLibraryAlias(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    updateAlias(job, call, request, reply, {"KVPFLALS", {"LALIB"}}, {"LALNG", "LAALS"}, {{"LADESC", 50, {}}});
}

void updateTableAlias(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    updateAlias(job, call, request, reply, {"KVPFFALS", {"FALIB", "FAFILE"}}, {"FALNG", "FAALS"},
                {{"FADESC", 50, {}}});
}

void updateColumnAlias(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    updateAlias(job, call, request, reply, {"KVPFCALS", {"CALIB", "CAFILE", "CACOL"}}, {"CALNG", "CAALS"},
                {{"CAHDG1", 30, {}}, {"CAHDG2", 30, {}}, {"CAHDG3", 30, {}}, {"CADESC", 50, {}}});
}

void updateColumnAttributes(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const AliasTarget target{"KVCOLATR", {"CTLIB", "CTFILE", "CTCOL"}};
    // Seven arguments: the leading NULL, three names, one at index 4 that is not read here, and
    // the two flags at 5 and 6.
    std::optional<AliasRefusal> refusal = callAccepted(job, call, 7, target.table);
    NamedObject object;
    if (!refusal)
        refusal = findObject(job, call, 3, object);
    // The return-values flag comes before the join flag.
    const std::optional<std::string> list = flagOf(call, 5), join = flagOf(call, 6);
    if (!refusal && !list)
        refusal = notValid(call, 5);
    if (!refusal && !join)
        refusal = notValid(call, 6);
    if (!refusal) {
        const std::string table = std::string(kProductLibraryName) + "." + target.table;
        sqlite3* db = job.databaseFor("SELECT * FROM " + table);
        if (!db) {
            refusal = AliasRefusal{-901, "58004", call.name + " failed: the product library cannot be opened."};
        } else {
            job.beginHeldWork();
            refusal = inSavepoint(db, call, [&]() -> std::optional<AliasRefusal> {
                std::vector<std::string> key = object.names();
                bool found = false;
                // The three names alone are the key, with no language, so each column keeps one
                // row of flags.
                if (!runBound(db, "DELETE FROM " + table + " WHERE " + keyCondition(target, 3, 1), key, found))
                    return AliasRefusal{-901, "58004", call.name + " failed: " + sqlite3_errmsg(db)};
                // The join flag is stored first although it arrives second, to match CTALWJN
                // before CTALWRVL in the insert. The job's user fills the last column, CTCHGID.
                key.insert(key.end(), {*join, *list, upper(trimRight(job.user))});
                if (!runBound(db, "INSERT INTO " + table + " (CTLIB, CTFILE, CTCOL, CTALWJN, CTALWRVL, CTCHGID)"
                                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6)", key, found))
                    return AliasRefusal{-901, "58004", call.name + " failed: " + sqlite3_errmsg(db)};
                return std::nullopt;
            });
        }
    }
    replyRefusalOrOk(refusal, request, reply);
}

} // namespace kvhost
