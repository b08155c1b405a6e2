/*
 * Moves values between SQLite and C++ strings and wraps the running of single statements. The SQL
 * functions read arguments with valueString and answer through resultText or resultDecimalText.
 * The statement helpers bind texts in order, and readRows opens a database of its own by path
 * while the others work on the caller's connection.
 */
#include "sqlite_values.h"

#include "sqlite_handles.h"

#include <charconv>
#include <cstdlib>
#include <sqlite3.h>

namespace kvhost {

// Real numbers are written without an exponent, so that code reading decimal digits can take them.
// The buffer has room for the largest double, which needs 309 digits.
std::string valueString(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        char buf[400];
        auto [end, error] = std::to_chars(buf, buf + sizeof buf, sqlite3_value_double(v), std::chars_format::fixed);
        return std::string(buf, error == std::errc() ? end : buf);
    }
    // The pointer must be fetched before the size: fetching it turns a number into text, and the
    // size is then that of the text. It is null for null and for empty values.
    const char* p = static_cast<const char*>(sqlite3_value_blob(v));
    return std::string(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v)));
}

void resultText(sqlite3_context* ctx, const std::string& s)
{
    sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void resultDecimalText(sqlite3_context* ctx, const std::string& s)
{
    int64_t whole = 0;
    // The whole text must be used up: "12.50" stops at the point and becomes the real 12.5, and
    // digits too many for 64 bits fail here and become a real as well.
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), whole);
    if (error == std::errc() && end == s.data() + s.size())
        sqlite3_result_int64(ctx, whole);
    else
        sqlite3_result_double(ctx, std::strtod(s.c_str(), nullptr));
}

std::string columnText(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

Value columnTextOrNull(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? Value{std::string(reinterpret_cast<const char*>(text))} : Value{};
}

// Stops at the first step that fails. The statement is stepped once and must finish then, so one
// that yields a row counts as not done.
bool runWithTexts(sqlite3* db, const std::string& sql, const std::vector<std::string>& values)
{
    SqliteStatement stmt;
    bool done = sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.out(), nullptr) == SQLITE_OK;
    for (size_t i = 0; done && i < values.size(); ++i)
        done = sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
    done = done && sqlite3_step(stmt) == SQLITE_DONE;
    return done;
}

RowsRead readRows(const std::string& path, const std::string& sql, const std::function<void(sqlite3_stmt*)>& row,
                  const std::vector<std::string>& texts)
{
    SqliteDatabase db;
    // Opened read-only, a missing file is not created but reported as one that cannot be opened.
    const int opened = sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr);
    if (opened == SQLITE_CANTOPEN)
        return RowsRead::Missing;
    if (opened != SQLITE_OK)
        return RowsRead::Unread;
    sqlite3_busy_timeout(db, kAuthorityWaitMs);
    SqliteStatement stmt;
    // Only a prepare that lacks the table or a column finds nothing there
    // to read; a lock, an unreadable schema or any other fault reads nothing.
    const int prepared = sqlite3_prepare_v2(db, sql.c_str(), -1, stmt.out(), nullptr);
    if (prepared != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db);
        const bool lacking = why.rfind("no such table", 0) == 0 || why.rfind("no such column", 0) == 0;
        // The low byte of an extended result code is the primary code.
        return (prepared & 0xFF) == SQLITE_ERROR && lacking ? RowsRead::Missing : RowsRead::Unread;
    }
    for (size_t i = 0; i < texts.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), texts[i].c_str(), -1, SQLITE_TRANSIENT);
    int rc;
    // Rows are handed over before the outcome is known, so the caller must be ready to drop them
    // on Unread.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        row(stmt);
    return rc == SQLITE_DONE ? RowsRead::Whole : RowsRead::Unread;
}

void rollBackSavepoint(sqlite3* db, const std::string& name, bool outermost)
{
    if (outermost) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to follow.
        // A full ROLLBACK ends all savepoints with the transaction.
        sqlite3_exec(db, ("ROLLBACK TO " + name).c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, ("RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
    }
}

} // namespace kvhost
