// A SQL answer list through the suite's own driver: a column whose catalog
// row flags a value list fills the list from the host's value list.
#include "HostSuiteFixture.h"

#include <DulPromptSqlListVariable.h>
#include <DulVariableManager.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

const char kListDsn[] = "KVLISTS";

class HostAnswerLists : public EngineTest::HostSuiteTest<HostAnswerLists> {
public:
    static void SetUpTestSuite()
    {
        StartHost("/tmp/kvsql-answer-lists-dm", kListDsn, {"--user", "TESTER:SECRET1", "--catalog-names"});
    }

protected:
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        if (IsSkipped())
            return;
        Open(kListDsn, "TESTER", "SECRET1");
    }
    static void WriteHostFile(const char* file, const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((s_source->host().folder() + "/" + file).c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

// The list's items as the prompt controls show them.
class SqlList : public DulPromptSqlListVariable {
public:
    SqlList() : DulPromptSqlListVariable("&S", SqlVarChar, OneValue, "Pick", 10, 0, 0, 0, 1, 1, 0, 1) {}
    using DulPromptSqlListVariable::FillAnswerItems;
};

} // namespace

TEST_F(HostAnswerLists, AFlaggedColumnFillsTheListFromTheHostsValueList)
{
    WriteHostFile("TESTER.db", "DROP TABLE IF EXISTS COLORS; CREATE TABLE COLORS (CODE VARCHAR(4))");
    WriteHostFile("column_descriptions.sqlite",
                  "CREATE TABLE IF NOT EXISTS column_descriptions (library, table_name, column_name, heading1, "
                  "heading2, heading3, edit_code, edit_word, lower_limit, upper_limit, justify, display_decimals, "
                  "edit_routine, list_available, join_literal);"
                  "INSERT INTO column_descriptions (library, table_name, column_name, list_available) VALUES "
                  "('TESTER', 'COLORS', 'CODE', 1);");
    // Kept in this order, a blank value among them, none in the table itself.
    WriteHostFile("column_values.sqlite",
                  "CREATE TABLE IF NOT EXISTS column_values (library, table_name, column_name, value, remarks1, "
                  "remarks2);"
                  "INSERT INTO column_values VALUES ('TESTER', 'COLORS', 'CODE', 'R', 'Red', NULL), "
                  "('TESTER', 'COLORS', 'CODE', '  ', 'Blank', NULL), ('TESTER', 'COLORS', 'CODE', 'B', NULL, 'x');");
    DulVariableManager manager(m_manager.get());
    auto* list = new SqlList;
    list->SetDataSource(kListDsn);
    list->SetTableOwner("TESTER");
    list->SetTable("COLORS");
    list->SetValueColumnName("CODE");
    manager.AddVariable(list);
    DulAnswerItems items;
    ASSERT_EQ(list->FillAnswerItems(items), DulVariableError::VariableOk);
    std::vector<std::string> shown;
    for (int i = 0; i < items.items.GetSize(); ++i)
        shown.push_back(std::string(items.items[i]));
    EXPECT_EQ(shown, (std::vector<std::string>{"Red\tR", "B"}));
}
