// Small helpers of the host's SQL functions on SQLite: argument texts and
// results.
#pragma once

#include "values.h"

#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace kvhost {

// An argument as text (a number in its shortest exact form), "" for null.
std::string valueString(sqlite3_value* v);
void resultText(sqlite3_context* ctx, const std::string& s);
// A decimal number given as text ("-12.50"): a whole number that fits is
// an integer, any other a real number.
void resultDecimalText(sqlite3_context* ctx, const std::string& s);

// A result column as text, "" for null; or as a text value, null for null.
std::string columnText(sqlite3_stmt* stmt, int column);
Value columnTextOrNull(sqlite3_stmt* stmt, int column);

// Runs one statement of `db` to its end with `values` bound as texts ?1, ?2 ...
bool runWithTexts(sqlite3* db, const std::string& sql, const std::vector<std::string>& values);

// How a read of a file's rows ended: every row read, the file or table
// missing (no rows to read), or not read whole (a writer held the file past
// the wait, or another fault), when what was read must not be taken as all.
enum class RowsRead { Whole, Missing, Unread };
// The longest a read of authority waits for a writer to let go of its file.
constexpr int kAuthorityWaitMs = 5000;
// Calls `row` for each row of `sql` on the file at `path`, opened read-only,
// with `texts` bound as ?1, ?2 ...
RowsRead readRows(const std::string& path, const std::string& sql, const std::function<void(sqlite3_stmt*)>& row,
                  const std::vector<std::string>& texts = {});

// Undoes a change that failed under savepoint `name`: the whole transaction
// when the savepoint began it (`outermost`), else the savepoint alone.
void rollBackSavepoint(sqlite3* db, const std::string& name, bool outermost);

} // namespace kvhost
