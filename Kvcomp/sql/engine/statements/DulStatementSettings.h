// What a DulStatement set on its ODBC statement (bound columns, statement
// options), kept so that a fresh statement can be given the same.
// Internal to the engine's statement files.
#pragma once

#include <sql.h>

#include <utility>
#include <vector>

struct DulStatementSettings {
    struct Column {
        SQLUSMALLINT column;
        SQLSMALLINT cType;
        SQLPOINTER buffer;
        SQLLEN length;
        SQLLEN* indicator;
    };
    std::vector<Column> columns;
    std::vector<std::pair<SQLUSMALLINT, SQLULEN>> options;

    // A later binding of a column or setting of an option replaces the earlier.
    void Bind(const Column& binding);
    void Set(SQLUSMALLINT option, SQLULEN value);
    // Gives them all to `hstmt`.
    void ApplyTo(SQLHSTMT hstmt) const;
};
