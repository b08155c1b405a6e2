// The system's enumerations of statement arguments. Most carry the ODBC value
// of the argument they stand for and are passed on unchanged; TableType picks
// a table-type list and the two capabilities are mapped from ODBC answers.
#pragma once

#include "DulColumnInformation.h" // SearchCapability, shared with the column descriptions

#include <cstdint>

// Selects the table types SQLTables lists; any other value lists all types.
enum TableType : std::int32_t {
    TableTypeAll = 0,
    TableTypeNone = 1,
    TableTypeTable = 2,
    TableTypeView = 3,
    TableTypeTableView = 4,
    TableTypeSqlView = 5,
    TableTypeTableSqlView = 6,
    TableTypeSystemTable = 7,
    TableTypeAlias = 8,
    TableTypeSynonym = 9,
};

// SQL_NO_NULLS, SQL_NULLABLE, SQL_NULLABLE_UNKNOWN.
enum NullCapability : std::int32_t { NoNulls = 0, Nullable = 1, NullableUnknown = 2 };


// SQLSpecialColumns: SQL_BEST_ROWID, SQL_ROWVER.
enum ColumnType : std::int32_t { BestRowId = 1, RowVersion = 2 };
// SQLSpecialColumns: SQL_SCOPE_CURROW, SQL_SCOPE_TRANSACTION, SQL_SCOPE_SESSION.
enum RowIdScope : std::int32_t { ScopeCurrentRow = 0, ScopeTransaction = 1, ScopeSession = 2 };
// SQLStatistics: SQL_INDEX_UNIQUE, SQL_INDEX_ALL.
enum IndexType : std::int32_t { IndexUnique = 0, IndexAll = 1 };
// SQLStatistics: SQL_QUICK, SQL_ENSURE.
enum Accuracy : std::int32_t { AccuracyQuick = 0, AccuracyEnsure = 1 };
// SQLSetScrollOptions: SQL_CONCUR_READ_ONLY .. SQL_CONCUR_VALUES.
enum Concurrency : std::int32_t { ConcurReadOnly = 1, ConcurLock = 2, ConcurRowVersion = 3, ConcurValues = 4 };
// SQLExtendedFetch: SQL_FETCH_NEXT .. SQL_FETCH_BOOKMARK.
enum FetchType : std::int32_t {
    FetchNext = 1, FetchFirst = 2, FetchLast = 3, FetchPrior = 4, FetchAbsolute = 5, FetchRelative = 6,
    FetchBookmark = 8
};
