// Column lists of the host through the suite's own driver: the field
// descriptions the engine reads by name, system names for an administrator,
// a stored catalog refreshed at first use, kept when the host calls it
// still current, and allowed values from the host's value lists.
#include "CatalogHostFixture.h"

#include <DulAllowedValues.h>
#include <DulCatalogInfo.h>
#include <DulDataSourceManager.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <memory>

namespace {

// The host announces the product's catalog, so that the driver shows the
// host columns after ODBC's.
class HostCatalogColumns : public CatalogHostTest<HostCatalogColumns> {
public:
    static std::vector<std::string> HostArgs() { return {"--catalog-names", "--for-tests"}; }
};

std::string Text(const DulCatalogInfo& list, long row,
                 DulData::DataErrorStatus (DulCatalogInfo::*read)(long, int&, CString&) const)
{
    CString value;
    int isNull = 0;
    (list.*read)(row, isNull, value);
    return isNull ? "<null>" : std::string(value);
}

template <class Number>
Number Read(const DulCatalogInfo& list, long row, DulData::DataErrorStatus (DulCatalogInfo::*read)(long, int&, Number&) const)
{
    Number value{};
    int isNull = 0;
    (list.*read)(row, isNull, value);
    return value;
}

std::vector<BYTE> Bytes(CMemFile& file)
{
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

} // namespace

TEST_F(HostCatalogColumns, AColumnListCarriesTheFieldDescriptionsTheEngineReads)
{
    WriteHostFile("column_descriptions.sqlite",
                  "CREATE TABLE IF NOT EXISTS column_descriptions (library, table_name, column_name, heading1, "
                  "heading2, heading3, edit_code, edit_word, lower_limit, upper_limit, justify, display_decimals, "
                  "edit_routine, list_available, join_literal);"
                  "DELETE FROM column_descriptions;"
                  "INSERT INTO column_descriptions VALUES ('KVDEMO', 'CUSTOMERS', 'CUSTNO', 'Customer', 'number', "
                  "NULL, 'Z', '   -  ', '1', '99999', 'L', 0, '*RAZ', 1, 'O.CUSTNO');");
    DulCatalogInfo* columns = nullptr;
    ASSERT_EQ(m_source->CatalogInformation(kNoName, DulString("KVDEMO"), DulString("CUSTOMERS"), TableTypeNone,
                                           kNoName, DulString("%"), "", columns, 0, -1, 50, 0, nullptr),
              Success)
        << Message();
    long row = 0;
    ASSERT_EQ(columns->Find("CUSTNO", 11007, row), 1);
    EXPECT_EQ(Text(*columns, row, &DulCatalogInfo::ColumnHeading1), "Customer");
    EXPECT_EQ(Text(*columns, row, &DulCatalogInfo::ColumnHeading2), "number");
    EXPECT_EQ(Text(*columns, row, &DulCatalogInfo::ColumnHeading3), "<null>");
    EXPECT_EQ(Text(*columns, row, &DulCatalogInfo::ColumnEditCode), "Z");
    EXPECT_EQ(Text(*columns, row, &DulCatalogInfo::ColumnEditWord), "   -  ");
    EXPECT_EQ(Text(*columns, row, &DulCatalogInfo::ColumnLowerLimit), "1");
    EXPECT_EQ(Text(*columns, row, &DulCatalogInfo::ColumnUpperLimit), "99999");
    EXPECT_EQ(Text(*columns, row, &DulCatalogInfo::ColumnEditRoutine), "*RAZ");
    EXPECT_EQ(Text(*columns, row, &DulCatalogInfo::ColumnAssociativeJoinLiteral), "O.CUSTNO");
    EXPECT_EQ(Text(*columns, row, &DulCatalogInfo::ColumnSystemName), "CUSTNO");
    EXPECT_EQ(Text(*columns, row, &DulCatalogInfo::OwnerSystemName), "KVDEMO");
    EXPECT_EQ(Text(*columns, row, &DulCatalogInfo::TableSystemName), "CUSTOMERS");
    EXPECT_FALSE(Text(*columns, row, &DulCatalogInfo::CreationTimeStamp).empty());
    EXPECT_EQ(Read(*columns, row, &DulCatalogInfo::ColumnAlignment), DulCatalogInfo::AlignLeft); // not by its type
    EXPECT_EQ(Read(*columns, row, &DulCatalogInfo::ColumnDisplayDecimals), 0);
    EXPECT_EQ(Read(*columns, row, &DulCatalogInfo::ColumnAllowedValueListAvailable), 1);
    EXPECT_EQ(Read(*columns, row, &DulCatalogInfo::ColumnAS400Type), 496);
    EXPECT_EQ(Read(*columns, row, &DulCatalogInfo::ColumnAS400Length), 4);
    EXPECT_EQ(Read(*columns, row, &DulCatalogInfo::ColumnAllowInJoinCondition), 1);
    EXPECT_EQ(Read(*columns, row, &DulCatalogInfo::ColumnAllowListOfUniqueValues), 1);
    WriteHostFile("column_descriptions.sqlite", "DELETE FROM column_descriptions");
}

// An administrator's lists name the library and table by their system
// names from then on; another user's keep the names as given.
TEST_F(HostCatalogColumns, AnAdministratorsListsTakeTheSystemNames)
{
    WriteHostFile("object_settings.sqlite",
                  "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, long_name, "
                  "row_condition, may_update, visible, may_join, may_distinct);"
                  "DELETE FROM object_settings WHERE object = 'ITEMS';"
                  "INSERT INTO object_settings VALUES ('*PUBLIC', 'KVDEMO', 'ITEMS', NULL, 'STOCK_ITEMS', NULL, NULL, "
                  "NULL, 'N', NULL);");
    const struct {
        const char* user;
        const char* password;
        const char* table; // after a column list
    } cases[] = {{"ADMIN", "SECRET2", "ITEMS"}, {"TESTER", "SECRET1", "STOCK_ITEMS"}};
    for (const auto& c : cases) {
        Open(c.user, c.password);
        DulCatalogInfo* columns = nullptr;
        ASSERT_EQ(m_source->CatalogInformation(kNoName, DulString("kvdemo"), DulString("STOCK_ITEMS"), TableTypeNone,
                                               kNoName, DulString("%"), "", columns, 0, -1, 50, 0, nullptr),
                  Success)
            << c.user << ": " << Message();
        EXPECT_EQ(std::string(CString(columns->Table())), c.table) << c.user;
        EXPECT_EQ(std::string(CString(columns->Owner())), c.user[0] == 'A' ? "KVDEMO" : "kvdemo") << c.user;
        DulCatalogInfo* tables = nullptr;
        ASSERT_EQ(m_source->CatalogInformation(kNoName, DulString("kvdemo"), DulString("STOCK%"), TableTypeNone,
                                               kNoName, kNoName, "", tables, 0, -1, 50, 0, nullptr),
                  Success);
        EXPECT_EQ(std::string(CString(tables->Owner())), c.user[0] == 'A' ? "KVDEMO" : "kvdemo") << c.user;
        EXPECT_EQ(Text(*tables, 0, &DulCatalogInfo::TableName), "STOCK_ITEMS");
        EXPECT_EQ(Text(*tables, 0, &DulCatalogInfo::TableSystemName), "ITEMS");
    }
    WriteHostFile("object_settings.sqlite", "DELETE FROM object_settings WHERE object = 'ITEMS'");
}

// A stored list is asked of the host again at its first use. The test has
// the host call the next list still current: the stored rows stay. Without
// it the host's new rows replace them. The stand-in counts both calls. A
// *LIBL list, which the driver never keeps itself, leaves the answer to the
// engine.
TEST_F(HostCatalogColumns, AStoredColumnListIsKeptWhileTheHostCallsItStillCurrent)
{
    // The user's own library (its job's library list, as it has no other),
    // written as the stand-in keeps it: the engine's connections only read.
    WriteHostFile("TESTER.db", "DROP TABLE IF EXISTS PARTS; CREATE TABLE PARTS (PARTNO INTEGER, NAME VARCHAR(20))");
    const DulString libraryList("*LIBL"), parts("PARTS"), all("%");
    auto list = [&](DulOdbcDataSource* source, DulCatalogInfo*& columns) {
        return source->CatalogInformation(kNoName, libraryList, parts, TableTypeNone, kNoName, all, "", columns, 0,
                                          -1, 50, 0, nullptr);
    };
    DulCatalogInfo* original = nullptr;
    ASSERT_EQ(list(m_source, original), Success) << Message();
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        m_source->StoreCatalogInfo(&ar, 0);
    }
    std::vector<BYTE> stored = Bytes(file);
    WriteHostFile("TESTER.db", "ALTER TABLE PARTS ADD COLUMN PRICE DECIMAL(7, 2)");

    const struct {
        const char* stillCurrent;
        long columns;
        std::vector<std::string> counted; // list calls and confirmations since the last
    } cases[] = {{"1", 2, {"1", "1"}}, {"0", 3, {"1", "0"}}};
    std::vector<std::string> before = FirstRow("SP_CATALOG_LIST_CALLS");
    for (const auto& c : cases) {
        // The list goes on in a second data source while the first still holds its rows.
        DulDataSourceManager manager("Report", "4.5", 0, "", 6000L, 0, "", 1);
        manager.SetUserPassword("TESTER", "SECRET1");
        manager.PromptForLogin() = 0;
        DulDataSource* second = nullptr;
        ASSERT_EQ(manager.DataSource(kCatalogDsn, second), Success);
        auto* source = static_cast<DulOdbcDataSource*>(second);
        CMemFile in(stored.data(), UINT(stored.size()));
        CArchive ar(&in, CArchive::load);
        ASSERT_EQ(source->LoadCatalogInfo(&ar, 0), 1);
        // Told to the job that lists next, and to it alone.
        EXPECT_EQ(FirstRow((std::string("SP_CATALOG_STILL_CURRENT ") + c.stillCurrent).c_str(), source).size(), 1u);
        DulCatalogInfo* loaded = nullptr;
        ASSERT_EQ(list(source, loaded), Success) << c.stillCurrent;
        EXPECT_EQ(loaded->RefreshResultSetFlag(), 0);
        loaded->RowExists(DulResultSet::kLastRow, 0);
        EXPECT_EQ(loaded->TotalNumberOfRows(), c.columns) << c.stillCurrent;
        const std::vector<std::string> after = FirstRow("SP_CATALOG_LIST_CALLS");
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ((std::vector<std::string>{std::to_string(std::stol(after[0]) - std::stol(before[0])),
                                            std::to_string(std::stol(after[1]) - std::stol(before[1]))}),
                  c.counted)
            << c.stillCurrent;
        before = after;
    }
}

// A column whose catalog row flags a value list gets its values from the
// host's list, by one procedure call whose every name is one literal, even
// a column name made to close the literal and add SQL of its own (host
// system names have at most 10 characters).
TEST_F(HostCatalogColumns, AFlaggedColumnsValuesComeFromTheHostsListInOneCall)
{
    const std::string hostile = "Q',';--";
    WriteHostFile("TESTER.db", "DROP TABLE IF EXISTS PICKS; CREATE TABLE PICKS (CODE VARCHAR(4), \"" + hostile +
                                   "\" VARCHAR(4))");
    WriteHostFile("column_descriptions.sqlite",
                  "CREATE TABLE IF NOT EXISTS column_descriptions (library, table_name, column_name, heading1, "
                  "heading2, heading3, edit_code, edit_word, lower_limit, upper_limit, justify, display_decimals, "
                  "edit_routine, list_available, join_literal);"
                  "DELETE FROM column_descriptions;"
                  "INSERT INTO column_descriptions (library, table_name, column_name, list_available) VALUES "
                  "('TESTER', 'PICKS', 'CODE', 1), ('TESTER', 'PICKS', 'Q'','';--', 1);");
    WriteHostFile("column_values.sqlite",
                  "CREATE TABLE IF NOT EXISTS column_values (library, table_name, column_name, value, remarks1, "
                  "remarks2);"
                  "DELETE FROM column_values;"
                  "INSERT INTO column_values VALUES ('TESTER', 'PICKS', 'CODE', 'B', 'Blue', NULL), "
                  "('TESTER', 'PICKS', 'CODE', 'A', NULL, 'Amber'), "
                  "('TESTER', 'PICKS', 'Q'','';--', 'Z', 'Zed', 'last');");
    const struct {
        std::string column;
        std::vector<std::string> rows; // value | remarks 1 | remarks 2
        std::string call;
    } cases[] = {
        {"CODE", {"B|Blue|<null>", "A|<null>|Amber"}, "4: 'PICKS','TESTER','','CODE'"},
        {hostile, {"Z|Zed|last"}, "4: 'PICKS','TESTER','','Q'','';--'"},
    };
    for (const auto& c : cases) {
        DulAllowedValues* values = nullptr;
        ASSERT_EQ(m_source->AllowedValues("", "TESTER", "PICKS", "", c.column.c_str(), "", "", values, 0, -1, 50, 0,
                                          nullptr, 0, DulDataSource::SortValueAscending),
                  Success)
            << c.column << ": " << Message();
        EXPECT_EQ(values->FromProcedure(), 1) << c.column;
        std::vector<std::string> rows;
        for (long row = 0; values->RowExists(row, 0) == RowExists; ++row) {
            std::string text;
            for (int part = 0; part < 3; ++part) {
                CString value;
                int isNull = 0;
                if (part == 0)
                    values->AllowedValue(row, isNull, value, nullptr, 0);
                else if (part == 1)
                    values->ValueDescription1(row, isNull, value);
                else
                    values->ValueDescription2(row, isNull, value);
                text += (part ? "|" : "") + (isNull ? std::string("<null>") : std::string(value));
            }
            rows.push_back(text);
        }
        EXPECT_EQ(rows, c.rows) << c.column;
        EXPECT_EQ(LastCall("SP_COLUMN_VALUES"), c.call) << c.column;
    }
    EXPECT_EQ(FirstRow("SELECT COUNT(*) FROM TESTER.PICKS"), std::vector<std::string>{"0"});
    WriteHostFile("column_descriptions.sqlite", "DELETE FROM column_descriptions");
}
