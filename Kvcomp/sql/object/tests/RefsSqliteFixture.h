// A SQLite data source of its own for the reference tests ("Refs SQLite"
// over refs.db in the engine tests' private ODBC folder), made the default
// of a fresh manager, with a select statement and its main SELECT.
#pragma once

#include "SqlObjectTestSupport.h"

#include <DulDataSourceManager.h>
#include <DulSelectStatement.h>
#include <DulVariableManager.h>
#include <KvlSubQuery.h>

#include <memory>
#include <string>

extern const char kRefsDsn[];
// A second SQLite source ("Refs Other" over refs-other.db).
extern const char kOtherRefsDsn[];
// The refs database as a PC-file source ("Refs Files": a data directory and
// file extensions in its odbc.ini entry).
extern const char kPcRefsDsn[];

// Runs SQL on a refs source over a raw connection; a failure fails the test.
void RefsExec(const std::string& sql, const char* dsn = kRefsDsn);
// The rows of a query on a refs source, each row's columns joined by "|".
std::string RefsRows(const std::string& sql, const char* dsn = kRefsDsn);

class RefsSqliteTest : public SqlObjectTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<DulDataSourceManager> m_manager;
    std::unique_ptr<DulVariableManager> m_globals;
    std::unique_ptr<DulSelectStatement> m_statement;
    KvlSubQuery* m_select = nullptr;
};
