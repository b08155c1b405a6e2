// The engine services that build on the SQL object model, on the suite's own
// driver and a host stand-in that announces the product's catalog: select
// statements with an associative join run and cancelled through the
// server's procedure, and allowed values by SELECT DISTINCT where the
// column's catalog row allows them.
#include "CatalogHostFixture.h"
#include "SqlObjectTestSupport.h"

#include <DulAllowedValues.h>
#include <DulConnection.h>
#include <DulSelectStatement.h>
#include <DulSqlEngine.h>
#include <DulVariableManager.h>
#include <KvResourceTable.h>

#include <memory>

extern const KvResourcePart kvDataEngineTexts;

namespace {

KvStringLoader gObjectModelTexts = nullptr;

BOOL Texts(UINT id, CString& text)
{
    for (int i = 0; i < kvDataEngineTexts.stringCount; ++i) {
        if (kvDataEngineTexts.strings[i].id == id) {
            text = kvDataEngineTexts.strings[i].text;
            return TRUE;
        }
    }
    return gObjectModelTexts(id, text);
}

// TESTER.ORDERS: TAG an associative-join column, SECRET one whose values may
// not be listed, CODE a plain one.
class EngineSelectHost : public CatalogHostTest<EngineSelectHost> {
public:
    static std::vector<std::string> HostArgs() { return {"--catalog-names"}; }

protected:
    void SetUp() override
    {
        CatalogHostTest::SetUp();
        if (IsSkipped())
            return;
        m_previous = InstallObjectModel();
        gObjectModelTexts = KvSetStringLoader(Texts);
        static bool made = false;
        if (!made) {
            MakeTables();
            made = true;
        }
        m_globals = std::make_unique<DulVariableManager>(nullptr);
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        m_engine = std::make_unique<DulSqlEngine>(m_manager.get());
    }
    void TearDown() override
    {
        m_engine.reset();
        m_statement.reset();
        m_globals.reset();
        KvSetStringLoader(m_previous);
    }
    // The table is made through the driver, so that the host knows its types.
    void MakeTables()
    {
        WriteHostFile("TESTER.db", "SELECT 1");
        DulStatement* statement = nullptr;
        ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", statement)));
        statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
        for (const char* sql : {"CREATE TABLE TESTER.ORDERS (ID NUMERIC(5,0), TAG CHAR(9), CODE VARCHAR(4), "
                                "SECRET VARCHAR(4))",
                                "INSERT INTO TESTER.ORDERS VALUES (1, 'x', 'N', 'a')",
                                "INSERT INTO TESTER.ORDERS VALUES (2, 'y', 'S', 'b')",
                                "INSERT INTO TESTER.ORDERS VALUES (12, 'z', 'N', 'a')",
                                "INSERT INTO TESTER.ORDERS VALUES (3, 'w', 'E', 'c')"}) {
            EXPECT_EQ(statement->ExecuteDirect(sql, 0), Success) << sql;
            statement->CloseCursor();
        }
        m_source->FreeStatement(statement);
        WriteHostFile("column_descriptions.sqlite",
                      "CREATE TABLE IF NOT EXISTS column_descriptions (library, table_name, column_name, heading1, "
                      "heading2, heading3, edit_code, edit_word, lower_limit, upper_limit, justify, "
                      "display_decimals, edit_routine, list_available, join_literal);"
                      "INSERT INTO column_descriptions (library, table_name, column_name, join_literal) VALUES "
                      "('TESTER', 'ORDERS', 'TAG', '''A'' CONCAT ID CONCAT ''B''');");
        WriteHostFile("object_settings.sqlite",
                      "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, "
                      "long_name, row_condition, may_update, visible, may_join, may_distinct);"
                      "INSERT INTO object_settings VALUES ('*PUBLIC', 'TESTER', 'ORDERS', 'SECRET', NULL, NULL, "
                      "NULL, NULL, NULL, 'N');");
    }
    void Parse(const char* text)
    {
        ASSERT_FALSE(m_statement->SetText(text)->HasError()) << MessageOf(*m_statement->GetSqlError());
        ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    }
    std::string EngineMessage()
    {
        CString message;
        m_engine->SqlEngineError().Message(message);
        return Str(message);
    }
    // The first column of each row, ";" after each.
    static std::string Column(DulResultSet& set, short column)
    {
        std::string rows;
        for (long row = 0; set.RowExists(row, 0) == RowExists; ++row) {
            CString value;
            int isNull = 0;
            set.GetValueAt(column, row, value, isNull, nullptr, -1);
            rows += (isNull ? std::string("NULL") : Str(value)) + ";";
        }
        return rows;
    }

    KvStringLoader m_previous = nullptr;
    std::unique_ptr<DulVariableManager> m_globals;
    std::unique_ptr<DulSelectStatement> m_statement;
    std::unique_ptr<DulSqlEngine> m_engine;
};

} // namespace

TEST_F(EngineSelectHost, AStatementWithAnAssociativeJoinRunsAsOneCallOfTheServersProcedure)
{
    Parse("SELECT ID, TAG FROM TESTER.ORDERS WHERE ID < 10");
    DulResultSet* set = nullptr;
    ASSERT_EQ(m_engine->ExecuteStatement(m_statement.get(), "", set, 0, -1, 50, 0, 0,
                                         DulVariableManager::PromptNothing, nullptr),
              Success)
        << EngineMessage();
    EXPECT_EQ(Column(*set, 1), "A00001B;A00002B;A00003B;");
    // The whole text is the one parameter, its apostrophes doubled.
    const std::string call = LastCall("SP_ASSOC_JOIN_QUERY");
    EXPECT_EQ(call.rfind("1: 'SELECT ID, ( ''A'' CONCAT DIGITS ( ORDERS . ID ) CONCAT ''B'' )", 0), 0u) << call;
    EXPECT_EQ(call.substr(call.size() - 15), "FOR FETCH ONLY'") << call;
}

// The host is stopped while the statement is sent, so the run is surely
// under way when the cancel (which asks the driver for the statement's
// form again) finds it by the wrapped text it was started with.
TEST_F(EngineSelectHost, CancellingARunningStatementWithAnAssociativeJoinEndsItsRun)
{
    Parse("SELECT ID, TAG FROM TESTER.ORDERS");
    DulResultSet* set = nullptr;
    DataEngineReturnStatus state = m_engine->ExecuteStatement(m_statement.get(), "C", set, 1, -1, 50, 0, 0,
                                                              DulVariableManager::PromptNothing, nullptr);
    ASSERT_TRUE(set) << EngineMessage();
    set->LockResultSet();
    for (int asked = 0; asked < 100 && state == NeedsConnection; ++asked)
        state = set->ExecuteStatement();
    {
        kvtest::StoppedHost stopped(s_source->host().pid());
        ASSERT_EQ(set->ExecuteStatement(), StillExecuting);
    }
    EXPECT_EQ(m_engine->CancelStatement(m_statement.get(), "C"), Success) << EngineMessage();
    for (int asked = 0; asked < 2000 && (state == StillExecuting || state == MoreRows); ++asked)
        state = set->ExecuteStatement();
    EXPECT_EQ(state, Cancelled);
    set->UnlockResultSet();
}

// A column without a value list on the host is listed by SELECT DISTINCT
// from the library given (the library list holds another ORDERS); one whose
// catalog row forbids the list is refused before anything runs.
TEST_F(EngineSelectHost, AllowedValuesComeFromADistinctSelectUnlessTheCatalogForbidsIt)
{
    DulAllowedValues* values = nullptr;
    ASSERT_EQ(m_source->AllowedValues("", "TESTER", "ORDERS", "", "CODE", "", "", values, 0, -1, 50, 0, nullptr, 0,
                                      DulDataSource::SortValueDescending),
              Success)
        << Message();
    EXPECT_EQ(values->FromProcedure(), 0);
    EXPECT_EQ(Column(*values, 0), "S;N;E;");
    DulAllowedValues* refused = reinterpret_cast<DulAllowedValues*>(8);
    EXPECT_EQ(m_source->AllowedValues("", "TESTER", "ORDERS", "", "SECRET", "", "", refused, 0, -1, 50, 0, nullptr,
                                      0, DulDataSource::SortValueAscending),
              Error);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(m_source->DataSourceError().Message(), 23000u);
    EXPECT_EQ(Message(), "List of unique values is not allowed on  Column 'TESTER.ORDERS.SECRET'");
}
