/*
 * Reads the column descriptions into memory when the object is built and answers lookups from that
 * map afterwards, so later changes to the database file are not seen. Keys are library, table and
 * column in upper case, which makes lookups ignore case.
 */
#include "column_descriptions.h"

#include "codepage.h"
#include "sqlite_handles.h"
#include "sqlite_values.h"

#include <sqlite3.h>

namespace kvhost {

namespace {

// descriptionOf and the constructor read these by position, 0 to 2 for the key and 3 to 14 for the
// values, so the order here must match theirs.
constexpr const char* kDescriptionsQuery =
    "SELECT upper(library), upper(table_name), upper(column_name), heading1, heading2, heading3, edit_code, "
    "edit_word, lower_limit, upper_limit, upper(justify), display_decimals, edit_routine, list_available, "
    "join_literal FROM column_descriptions";

// SQLite reads a NULL as 0, so the type is tested first to keep an unset value apart from zero.
Value numberOrNull(sqlite3_stmt* stmt, int i)
{
    return sqlite3_column_type(stmt, i) == SQLITE_NULL ? Value{} : Value{int64_t{sqlite3_column_int(stmt, i)}};
}

ColumnDescription descriptionOf(sqlite3_stmt* stmt)
{
    ColumnDescription d;
    d.heading1 = columnTextOrNull(stmt, 3);
    d.heading2 = columnTextOrNull(stmt, 4);
    d.heading3 = columnTextOrNull(stmt, 5);
    d.editCode = columnTextOrNull(stmt, 6);
    d.editWord = columnTextOrNull(stmt, 7);
    d.lowerLimit = columnTextOrNull(stmt, 8);
    d.upperLimit = columnTextOrNull(stmt, 9);
    d.justify = columnTextOrNull(stmt, 10);
    d.displayDecimals = numberOrNull(stmt, 11);
    d.editRoutine = columnTextOrNull(stmt, 12);
    d.listAvailable = numberOrNull(stmt, 13);
    d.joinLiteral = columnTextOrNull(stmt, 14);
    return d;
}

// A NULL key part becomes empty text, as a std::string must not be built from a null pointer.
std::string keyText(sqlite3_stmt* stmt, int i)
{
    const unsigned char* text = sqlite3_column_text(stmt, i);
    return text ? trimRight(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

ColumnDescriptions::ColumnDescriptions(const std::string& dataFolder)
{
    SqliteDatabase db;
    const std::string path = dataFolder + "/column_descriptions.sqlite";
    if (sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return;
    sqlite3_busy_timeout(db, 5000);
    SqliteStatement stmt;
    // When two rows share a key, emplace keeps the first one read.
    if (sqlite3_prepare_v2(db, kDescriptionsQuery, -1, stmt.out(), nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            descriptions_.emplace(Key{keyText(stmt, 0), keyText(stmt, 1), keyText(stmt, 2)}, descriptionOf(stmt));
}

// The reference points into this object and must not outlive it.
const ColumnDescription& ColumnDescriptions::find(const std::string& library, const std::string& table,
                                                  const std::string& column) const
{
    auto it = descriptions_.find(Key{upper(library), upper(table), upper(column)});
    return it == descriptions_.end() ? none_ : it->second;
}

} // namespace kvhost
