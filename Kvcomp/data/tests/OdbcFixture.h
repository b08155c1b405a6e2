#pragma once
// A private unixODBC configuration for the tests: an odbcinst.ini and an
// odbc.ini in a fresh folder (ODBCSYSINI and ODBCINI point at it), SQLite
// data sources, and the sub-file cache in the same folder.
#include <KvlDatabase.h>
#include <KvlEnvironment.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace KvDataTest {

extern const char kDemoDsn[];   // a "Kestrova Demo" data source over demo.db
extern const char kOtherDsn[];  // another SQLite data source
extern const char kOwnDsn[];    // listed under the "Kestrova ODBC" driver description
extern const char kQuotedDsn[]; // a name with double quotes, over demo.db too
// Names of 32 (the ODBC limit), 33 and 40 characters, over demo.db as well.
extern const char* const kLengthDsns[3];

// The process-wide test folder, made with its ini files on first use.
const std::string& Folder();

// Runs statements on a connection of the demo data source; fails the test on error.
void Exec(KvlDatabase& db, const char* sql);

// An environment and a connection to the demo data source.
class Connected : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // (Re)creates the items table: ids 1..3 with names b, A, c.
    void MakeItems();

    KvlEnvironment m_env;
    std::unique_ptr<KvlDatabase> m_db;
};

} // namespace KvDataTest
