// Small helpers of the host's SQL functions on SQLite: argument texts and
// results.
#pragma once

#include "values.h"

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

// Undoes a change that failed under savepoint `name`: the whole transaction
// when the savepoint began it (`outermost`), else the savepoint alone.
void rollBackSavepoint(sqlite3* db, const std::string& name, bool outermost);

} // namespace kvhost
