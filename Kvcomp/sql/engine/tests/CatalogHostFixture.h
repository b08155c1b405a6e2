// Suites of catalog lists and batch jobs on the suite's own driver and a host
// stand-in (a suite gives the stand-in's options as HostArgs()): users,
// helpers and the stand-in's data folder.
#pragma once

#include "HostSuiteFixture.h"

#include <DulBatchJobStatus.h>
#include <DulString.h>
#include <DulOdbcDataSource.h>
#include <DulStatement.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

inline const char kCatalogDsn[] = "KVCATALOG";
inline const DulString kNoName;

template <class Suite>
class CatalogHostTest : public EngineTest::HostSuiteTest<Suite> {
protected:
    using Base = EngineTest::HostSuiteTest<Suite>;
    using Base::m_manager;
    using Base::m_source;
    using Base::s_source;
    using Base::WriteHostFile;

    // A user, an administrator, and the suite's own options.
    static void SetUpTestSuite()
    {
        std::vector<std::string> args{"--user", "TESTER:SECRET1", "--user", "ADMIN:SECRET2", "--special-authority",
                                      "ADMIN:*ALLOBJ *SECADM"};
        for (const std::string& arg : Suite::HostArgs())
            args.push_back(arg);
        Base::StartHost("/tmp/kvsql-catalog-dm", kCatalogDsn, args);
    }
    void SetUp() override
    {
        Base::SetUp();
        if (this->IsSkipped())
            return;
        Open("TESTER", "SECRET1");
    }
    void Open(const char* user, const char* password) { Base::Open(kCatalogDsn, user, password); }
    std::string Message() const
    {
        CString text;
        m_source->DataSourceError().Message(text);
        return (const char*)text;
    }
    // The stand-in's data folder, where the tests write its tables.
    static std::string HostFolder() { return s_source->host().folder(); }
    // The first row of a statement run on its own (on the suite's data
    // source, else on `on`), as texts ("<null>" for a null).
    std::vector<std::string> FirstRow(const char* sql, DulOdbcDataSource* on = nullptr)
    {
        DulOdbcDataSource* source = on ? on : m_source;
        DulStatement* statement = nullptr;
        std::vector<std::string> row;
        if (!DulSucceeded(source->AllocateStatement("", statement)))
            return row;
        short count = 0;
        if (DulSucceeded(statement->ExecuteDirect(sql, 0)) && DulSucceeded(statement->NumberOfResultColumns(count)) &&
            DulSucceeded(statement->Fetch(0))) {
            for (short column = 1; column <= count; ++column) {
                CString text;
                int isNull = 0;
                statement->GetData(column, text, 512, isNull);
                row.push_back(isNull ? "<null>" : std::string(text));
            }
        }
        statement->CloseCursor();
        source->FreeStatement(statement);
        return row;
    }
    // A batch job into the stand-in's result space.
    DataEngineReturnStatus Submit(const char* select, CString& handle)
    {
        return m_source->SubmitBatchJobToSpace(handle, "", select, "Job text", "", "*LIBL", "1", "D8", "0", "30",
                                               DulString(), 0);
    }
    std::string State(const CString& handle)
    {
        DulBatchJobStatus* status = nullptr;
        EXPECT_EQ(m_source->BatchJobStatus(handle, "", status, 0, -1, 50, 0), Success) << Message();
        CString sentence;
        int isNull = 0;
        if (status)
            status->JobState(0, isNull, sentence);
        return std::string(sentence);
    }
    // The state once the job has left the states of a job under way, asked
    // a bounded number of times.
    std::string Settled(const CString& handle)
    {
        const std::string underWay[] = {"The batch job has not yet started.",
                                        "The batch job has been submitted, but is not yet executing.",
                                        "The batch job is still executing."};
        std::string state = State(handle);
        for (int asked = 0; asked < 100000 && std::find(std::begin(underWay), std::end(underWay), state) !=
                                                   std::end(underWay);
             ++asked)
            state = State(handle);
        return state;
    }
    // Every recorded call of the user: procedure, parameter count, parameters.
    std::vector<std::vector<std::string>> Calls()
    {
        std::vector<std::vector<std::string>> calls;
        DulResultSet* record = nullptr;
        if (m_source->ResultSet("SP_PROCEDURE_CALLS", "", "", record, 0, -1, 50, 0, 1, nullptr, nullptr) != Success)
            return calls;
        for (long row = 0; record->RowExists(row, 0) == RowExists; ++row) {
            std::vector<std::string> call;
            for (short column = 2; column <= 4; ++column) {
                CString text;
                int isNull = 0;
                record->GetValueAt(column, row, text, isNull, nullptr, -1);
                call.push_back(std::string(text));
            }
            calls.push_back(call);
        }
        return calls;
    }
    // The last recorded call of a procedure: its parameter count and its
    // parameters as literals.
    std::string LastCall(const std::string& procedure)
    {
        const std::vector<std::vector<std::string>> calls = Calls();
        for (auto row = calls.rbegin(); row != calls.rend(); ++row)
            if (row->at(0) == procedure)
                return row->at(1) + ": " + row->at(2);
        return "<none>";
    }
    long Rows(DulResultSet* set)
    {
        set->RowExists(DulResultSet::kLastRow, 0);
        return set->TotalNumberOfRows();
    }
};

// The suite on a stand-in of plain options.
class HostCatalog : public CatalogHostTest<HostCatalog> {
public:
    static std::vector<std::string> HostArgs() { return {}; }

protected:
    void WriteQueryObjects()
    {
        WriteHostFile("query_objects.sqlite",
                      "CREATE TABLE IF NOT EXISTS query_objects (library, name, type, subtype, text, sql_text, "
                      "messages, changed, authority);"
                      "DELETE FROM query_objects;"
                      "INSERT INTO query_objects VALUES "
                      "('KVDEMO', 'PAYROLL', '*QMQRY', 'SQL', 'Pay', 'SELECT * FROM KVDEMO.CUSTOMERS', NULL, "
                      "'2026-01-02-03.04.05', NULL),"
                      "('KVDEMO', 'PAYDEF', '*QRYDFN', NULL, 'Definition', 'SELECT CUSTNO FROM KVDEMO.CUSTOMERS', "
                      "'Hello', NULL, NULL);");
    }
};
