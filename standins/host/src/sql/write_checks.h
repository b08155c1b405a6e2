// What the host refuses to store that SQLite would keep: a value its column
// cannot hold, refused as the row is written, and a name past the host's
// limits.
#pragma once

#include "codepage.h"
#include "sql_errors.h"
#include "values.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace kvhost {

// A table a statement inserts into or updates, with its host columns.
struct WrittenTable {
    std::string schema;  // as SQLite names it: "main", "temp" or a library
    std::string name;
    std::vector<Column> columns;
};

// The host columns of a table from SQLite's description of it.
std::vector<Column> tableColumns(sqlite3* db, const std::pair<std::string, std::string>& table);

// For its scope, sees every row SQLite writes into the tables and keeps the
// host's error for the first value its column cannot hold; the statement
// still runs to its end, and the caller takes back what it wrote. A number
// with digits its column has no room for after the point (12.499 into
// DECIMAL(9,2), 2.7 into INTEGER) is kept to be stored cut, as the host
// assigns it.
class WrittenValueCheck {
public:
    WrittenValueCheck(sqlite3* db, const std::vector<WrittenTable>& tables, const HostText& text);
    ~WrittenValueCheck();
    WrittenValueCheck(const WrittenValueCheck&) = delete;
    WrittenValueCheck& operator=(const WrittenValueCheck&) = delete;
    const std::optional<HostSqlError>& fault() const { return fault_; }
    // Checks the row being written into schema.table as row `rowid` (the write hook).
    void checkRow(const char* schema, const char* table, int64_t rowid);
    // Once the statement has run without a fault: the kept numbers are
    // written cut into their rows.
    void storeCutValues();

private:
    struct CutValue {
        std::string schema, table, column;
        int64_t rowid;
        Value value;
    };
    sqlite3* db_;
    const std::vector<WrittenTable>& tables_;
    const HostText& text_;
    std::optional<HostSqlError> fault_;
    std::vector<CutValue> cuts_;
    bool storingCuts_ = false;
};

// SQL0407 when an INSERT leaves out a column that holds no null and has no
// default: a NOT NULL column, or an integer key, which SQLite would number
// by itself. `sqliteText` is the statement as SQLite runs it.
std::optional<HostSqlError> omittedNotNullColumn(sqlite3* db, const std::string& sqliteText,
                                                 const std::vector<WrittenTable>& tables);

// What an INSERT ... VALUES gives the integer key SQLite would number when
// it is null: a NULL written there (refused at once), or parameter markers
// (numbered from 1) whose null is refused when bound.
struct IntegerKeyValues {
    std::optional<HostSqlError> nullWritten;
    std::vector<int> markers;
    std::optional<HostSqlError> nullBound;  // the error for a null bound to one of them
};
IntegerKeyValues integerKeyValues(sqlite3* db, const std::string& sqliteText, const std::vector<WrittenTable>& tables);

// The host's longest table, view, index and column name (an SQL name; the
// system name of ten is the host's to derive).
constexpr size_t kMaxSqlNameLength = 128;

// SQL0107 for the first name past the host's limit; none when all fit.
std::optional<HostSqlError> nameTooLong(const std::vector<std::string>& names);

} // namespace kvhost
