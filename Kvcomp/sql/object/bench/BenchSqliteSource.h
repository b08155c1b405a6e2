// The SQLite data source the statement benchmark validates against: private
// unixODBC files and a database of tables T1(A,B,C), T2(A,C,D) and T3(C,E,F)
// in a temporary folder, removed when the source goes.
#pragma once

#include <memory>
#include <string>

class DulDataSourceManager;

class BenchSqliteSource {
public:
    // Writes the files and the tables; Manager() is null when that failed.
    BenchSqliteSource();
    ~BenchSqliteSource();
    BenchSqliteSource(const BenchSqliteSource&) = delete;
    BenchSqliteSource& operator=(const BenchSqliteSource&) = delete;

    // A manager whose default data source is the database, connected.
    DulDataSourceManager* Manager() const { return m_manager.get(); }
    // What went wrong when Manager() is null.
    const std::string& Failure() const { return m_failure; }

private:
    bool WriteFiles();
    bool MakeTables();
    bool Connect();

    std::string m_folder;
    std::string m_failure;
    std::unique_ptr<DulDataSourceManager> m_manager;
};
