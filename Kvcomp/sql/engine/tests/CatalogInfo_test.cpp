// Catalog lists over SQLite: the kind of list the names ask for, the table
// type filters, column readers, the cache and its holders, and the store of
// column lists with its checks.
#include "EngineOdbcFixture.h"

#include <DulCatalogInfo.h>
#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>

#include <gtest/gtest.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <sqlext.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using EngineTest::Exec;

namespace {

const DulString kNone;

// A data source of the demo file, with lists that lock themselves (flag 1)
// or not (flag 0).
class Catalog : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Exec("CREATE TABLE IF NOT EXISTS cat_parts (part_no INTEGER NOT NULL, name VARCHAR(30), price "
             "DECIMAL(9,2), made DATE)");
        Exec("CREATE TABLE IF NOT EXISTS cat_stock (part_no INTEGER, amount SMALLINT)");
        Exec("CREATE VIEW IF NOT EXISTS cat_cheap AS SELECT part_no FROM cat_parts WHERE price < 10");
    }
    void SetUp() override { Open(1); }
    void Open(int dataSourceFlag)
    {
        m_source = nullptr;
        m_manager.reset();
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", dataSourceFlag);
        DulDataSource* source = nullptr;
        ASSERT_EQ(m_manager->DataSource(EngineTest::kDemoDsn, source), Success);
        m_source = static_cast<DulOdbcDataSource*>(source);
    }
    DataEngineReturnStatus List(const DulString& table, TableType type, const DulString& column,
                                DulCatalogInfo*& info)
    {
        return m_source->CatalogInformation(kNone, kNone, table, type, kNone, column, "", info, 0, -1, 50, 0,
                                            nullptr);
    }
    std::set<std::string> Names(const DulCatalogInfo& info, bool columns) const
    {
        std::set<std::string> names;
        CString name;
        int isNull = 0;
        for (long r = 0; info.RowExists(r, 0) == RowExists; ++r) {
            if (columns)
                info.ActualColumnNameString(r, isNull, name);
            else
                info.TableName(r, isNull, name);
            if (std::string(name).rfind("cat_", 0) == 0 || columns)
                names.insert(std::string(name));
        }
        return names;
    }

    // A second manager beside the first: stored rows stay in the buffers of
    // the lists they were stored from, which must stay alive.
    DulOdbcDataSource* Second()
    {
        m_second = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
        DulDataSource* source = nullptr;
        EXPECT_EQ(m_second->DataSource(EngineTest::kDemoDsn, source), Success);
        return static_cast<DulOdbcDataSource*>(source);
    }

    std::unique_ptr<DulDataSourceManager> m_manager;
    DulOdbcDataSource* m_source = nullptr;
    std::unique_ptr<DulDataSourceManager> m_second;
};

} // namespace

TEST_F(Catalog, TheTypeFilterDecidesWhichTablesAreListed)
{
    const struct {
        TableType type;
        std::set<std::string> names;
    } cases[] = {
        {TableTypeTable, {"cat_parts", "cat_stock"}},
        {TableTypeView, {"cat_cheap"}},
        {TableTypeTableView, {"cat_cheap", "cat_parts", "cat_stock"}},
        {TableTypeNone, {"cat_cheap", "cat_parts", "cat_stock"}},
    };
    for (const auto& c : cases) {
        DulCatalogInfo* info = nullptr;
        ASSERT_TRUE(DulSucceeded(List(DulString("cat%"), c.type, kNone, info))) << c.type;
        EXPECT_EQ(info->CatalogInformationType(), DulCatalogInfo::Tables);
        EXPECT_EQ(Names(*info, false), c.names) << c.type;
    }
}

TEST_F(Catalog, AColumnListReadsTypesSizesAndAlignment)
{
    DulCatalogInfo* info = nullptr;
    // A member given with a column pattern still lists columns.
    ASSERT_EQ(m_source->CatalogInformation(kNone, kNone, DulString("cat_parts"), TableTypeNone, DulString("M1"),
                                           DulString("%"), "", info, 0, -1, 50, 0, nullptr),
              Success);
    EXPECT_EQ(info->CatalogInformationType(), DulCatalogInfo::Columns);
    EXPECT_EQ(Names(*info, true), (std::set<std::string>{"made", "name", "part_no", "price"}));
    const struct {
        const char* column;
        SqlDataType type;
        long size;
        DulCatalogInfo::Alignment alignment;
    } cases[] = {
        // SQLite's driver gives an integer the scale 10 (and a decimal as a
        // text): an integer with a scale reads as decimal.
        {"part_no", SqlDecimal, 11, DulCatalogInfo::AlignRight},
        {"name", SqlVarChar, 30, DulCatalogInfo::AlignLeft},
        {"made", SqlDate, 10, DulCatalogInfo::AlignLeft},
    };
    long row = 0;
    int isNull = 0;
    for (const auto& c : cases) {
        row = 0;
        ASSERT_EQ(info->Find(c.column, 11007, row), 1) << c.column;
        SqlDataType type = SqlAllTypes;
        long size = 0;
        DulCatalogInfo::Alignment alignment = DulCatalogInfo::AlignLeft;
        info->ColumnDataType(row, isNull, type);
        info->ColumnDisplaySize(row, isNull, size);
        info->ColumnAlignment(row, isNull, alignment);
        EXPECT_EQ(type, c.type) << c.column;
        EXPECT_EQ(size, c.size) << c.column;
        EXPECT_EQ(alignment, c.alignment) << c.column;
    }
    // Columns the driver does not give read as null; the flags then allow.
    int allowed = 0;
    info->ColumnAllowListOfUniqueValues(row, isNull, allowed);
    EXPECT_EQ(isNull, 1);
    EXPECT_EQ(allowed, 1);
    CString word;
    info->ColumnEditWord(row, isNull, word);
    EXPECT_EQ(isNull, 1);
    EXPECT_EQ(info->Find("no_such", 11007, row = 0), 0);
}

TEST_F(Catalog, IsUniqueValueComparesEveryCellIgnoringCase)
{
    DulCatalogInfo* info = nullptr;
    ASSERT_EQ(List(DulString("cat_parts"), TableTypeNone, DulString("%"), info), Success);
    const int tableColumn = info->ColumnByNameId(11005);
    long row = -1;
    EXPECT_EQ(info->IsUniqueValue("CAT_PARTS", tableColumn, row), 1);
    EXPECT_EQ(info->IsUniqueValue("cat_stock", tableColumn, row), 0);
    EXPECT_EQ(row, 0);
    DulCatalogInfo* empty = nullptr;
    ASSERT_EQ(List(DulString("no_such_table"), TableTypeNone, DulString("%"), empty), Success);
    EXPECT_EQ(empty->IsUniqueValue("x", 0, row), 1);
    EXPECT_EQ(row, 0);
}

// A search by name answers as the row-by-row search of the list does, from
// every start row, and sees rows added after its first answer.
TEST_F(Catalog, FindByNameAnswersAsTheRowByRowSearch)
{
    DulCatalogInfo* info = nullptr;
    ASSERT_EQ(List(DulString("cat_parts"), TableTypeNone, DulString("%"), info), Success);
    ASSERT_EQ(info->MoreRowsToFetch(), 0);
    const int nameColumn = info->ColumnByNameId(11007);
    const auto agree = [&](const char* value) {
        for (long start : {-1L, 0L, 1L, 2L, 3L, 4L, 5L, 6L}) {
            long indexed = start;
            long scanned = start;
            const int found = info->Find(value, 11007, indexed);
            const BOOL expected = info->DulResultSet::Find(value, nameColumn, scanned, info->DataSource());
            EXPECT_EQ(found, expected ? 1 : 0) << value << " from " << start;
            EXPECT_EQ(indexed, scanned) << value << " from " << start;
        }
    };
    const char* values[] = {"part_no", "NAME", "Price", "made", "\"name\"", "nam%", "na", "names", "no_such", ""};
    for (const char* value : values)
        agree(value);
    // A row added to the list: the same name again, in capitals.
    for (int c = 0; c < info->NumberOfColumns(); ++c)
        if (c == nameColumn)
            info->SetValueAt("NAME", c);
        else
            info->SetColumnValueNull(c);
    long row = 2;
    EXPECT_EQ(info->Find("name", 11007, row), 1);
    EXPECT_EQ(row, 4);
    for (const char* value : values)
        agree(value);
}

TEST_F(Catalog, SelfLockingListsAreReusedAndOthersRunAgainUnlessHeld)
{
    DulCatalogInfo* first = nullptr;
    DulCatalogInfo* again = nullptr;
    ASSERT_EQ(List(DulString("cat_stock"), TableTypeNone, DulString("%"), first), Success);
    ASSERT_EQ(List(DulString("CAT_STOCK"), TableTypeNone, DulString("%"), again), Success);
    EXPECT_EQ(again, first);

    Open(0);
    ASSERT_EQ(List(DulString("cat_stock"), TableTypeNone, DulString("%"), first), Success);
    EXPECT_EQ(first->LockCount(), 0);
    first->LockResultSet();
    ASSERT_EQ(List(DulString("cat_stock"), TableTypeNone, DulString("%"), again), Success);
    EXPECT_EQ(again, first);
    first->UnlockResultSet();
    ASSERT_EQ(List(DulString("cat_stock"), TableTypeNone, DulString("%"), again), Success);
    EXPECT_NE(again, first); // the unheld one was made again (and freed)
}

// A list the cache drops while a caller holds it beyond its own hold stays
// readable until that caller lets go (the sanitizers see a use or a leak).
TEST_F(Catalog, ADroppedListStaysWithItsHolder)
{
    DulCatalogInfo* held = nullptr;
    ASSERT_EQ(List(DulString("cat_stock"), TableTypeNone, DulString("%"), held), Success);
    held->LockResultSet();
    held->SetResultSetState(Cancelled);
    DulCatalogInfo* fresh = nullptr;
    ASSERT_EQ(List(DulString("cat_stock"), TableTypeNone, DulString("%"), fresh), Success);
    EXPECT_NE(fresh, held);
    EXPECT_EQ(Names(*held, true), (std::set<std::string>{"amount", "part_no"}));
    // A lookup that finds a held list failed drops it the same way.
    fresh->LockResultSet();
    fresh->SetResultSetState(Error);
    DulCatalogInfo* third = nullptr;
    ASSERT_EQ(List(DulString("cat_stock"), TableTypeNone, DulString("%"), third), Success);
    EXPECT_NE(third, fresh);
    EXPECT_EQ(fresh->TotalNumberOfRows(), 2);
    fresh->UnlockResultSet();
    Open(1); // the data source goes; the held list does not
    EXPECT_EQ(held->TotalNumberOfRows(), 2);
    held->UnlockResultSet();
}

TEST_F(Catalog, TableExistsAsksForColumnsThroughTheCache)
{
    EXPECT_EQ(m_source->TableExists(kNone, kNone, DulString("cat_cheap"), kNone), 1);
    EXPECT_EQ(m_source->TableExists(kNone, kNone, DulString("cat_gone"), kNone), 0);
    EXPECT_EQ(m_source->TableExists(kNone, kNone, DulString("cat_parts'; DROP TABLE cat_parts; --"), kNone), 0);
    EXPECT_EQ(m_source->TableExists(kNone, kNone, DulString("cat_parts"), kNone), 1);
}

namespace {

std::vector<BYTE> Bytes(CMemFile& file)
{
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

int Load(DulOdbcDataSource* source, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return source->LoadCatalogInfo(&ar, 0);
}

} // namespace

TEST_F(Catalog, AStoredCatalogKeepsColumnListsAndIsRefreshedAtFirstUse)
{
    DulCatalogInfo* columns = nullptr;
    DulCatalogInfo* tables = nullptr;
    ASSERT_EQ(List(DulString("cat_parts"), TableTypeNone, DulString("%"), columns), Success);
    ASSERT_EQ(List(DulString("cat%"), TableTypeTable, kNone, tables), Success);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        m_source->StoreCatalogInfo(&ar, 0);
    }
    const std::vector<BYTE> stored = Bytes(file);

    DulOdbcDataSource* second = Second();
    ASSERT_EQ(Load(second, stored), 1);
    DulCatalogInfo* loaded = nullptr;
    ASSERT_EQ(second->CatalogInformation(kNone, kNone, DulString("cat_parts"), TableTypeNone, kNone,
                                           DulString("%"), "", loaded, 0, -1, 50, 0, nullptr),
              Success);
    EXPECT_EQ(loaded->RefreshResultSetFlag(), 0);
    EXPECT_EQ(Names(*loaded, true), (std::set<std::string>{"made", "name", "part_no", "price"}));
}

TEST_F(Catalog, ACutOrAlteredStoreLoadsNothing)
{
    DulCatalogInfo* columns = nullptr;
    DulCatalogInfo* tables = nullptr;
    ASSERT_EQ(List(DulString("cat_parts"), TableTypeNone, DulString("%"), columns), Success);
    ASSERT_EQ(List(DulString("cat%"), TableTypeTable, kNone, tables), Success);
    CMemFile sound, foreign;
    {
        CArchive ar(&sound, CArchive::store);
        m_source->StoreCatalogInfo(&ar, 0);
        CArchive other(&foreign, CArchive::store);
        other << DWORD(2);
        other.WriteObject(columns);
        other.WriteObject(tables); // a table list is never stored
    }
    std::vector<BYTE> cut = Bytes(sound);
    cut.resize(cut.size() - 3);
    std::vector<BYTE> counted = Bytes(sound);
    counted[0] = 2;

    for (const auto& bytes : {cut, counted, Bytes(foreign)}) {
        DulOdbcDataSource* second = Second();
        EXPECT_EQ(Load(second, bytes), 0);
        CMemFile empty;
        {
            CArchive ar(&empty, CArchive::store);
            second->StoreCatalogInfo(&ar, 0);
        }
        EXPECT_EQ(Bytes(empty), (std::vector<BYTE>{0, 0, 0, 0})); // nothing was cached
    }
}

namespace {

// A member list that is never run, to read the procedure texts it sends.
class UnrunList : public DulCatalogInfo {
public:
    UnrunList(const DulString& qualifier, const DulString& owner, const DulString& table, const DulString& member,
              const DulString& column, const DulString& handle)
        : DulCatalogInfo(nullptr, qualifier, owner, table, TableTypeNone, member, column, "", handle, 1, -1, 50, 0,
                         nullptr, 0)
    {
    }
    std::string Members() const
    {
        CString sql;
        CreateSpMembersStatement(sql);
        return std::string(sql);
    }
    std::string ExtendedColumns() const
    {
        CString sql;
        CreateSpExtendedColumnsStatement(sql);
        return std::string(sql);
    }
};

DulString Name(const char* text)
{
    return text ? DulString(text) : DulString();
}

} // namespace

// Every name is one literal: a text that already is one stays, any other is
// quoted whole with its quotes doubled, and nothing is cut.
TEST(CatalogProcedureText, EveryNameIsOneLiteral)
{
    const std::string longName(400, 'N');
    const struct {
        const char *table, *owner, *qualifier, *member;
        std::string members;
    } cases[] = {
        {"T", nullptr, nullptr, "M", "sp_members 'T','NULL','NULL','M'"},
        {"T", "  ", "", "M", "sp_members 'T','  ','','M'"},
        {"'T'", "'O''K'", nullptr, "M", "sp_members 'T','O''K','NULL','M'"},
        {"T','X');DROP TABLE A;--", "L", nullptr, "M", "sp_members 'T'',''X'');DROP TABLE A;--','L','NULL','M'"},
        {"'A';DROP TABLE X;--'", "L", nullptr, "M", "sp_members '''A'';DROP TABLE X;--''','L','NULL','M'"},
        {"T", "L", "Q", "M/*x*/", "sp_members 'T','L','Q','M/*x*/'"},
        {longName.c_str(), "L", nullptr, "M", "sp_members '" + longName + "','L','NULL','M'"},
    };
    for (const auto& c : cases) {
        const UnrunList list(Name(c.qualifier), Name(c.owner), Name(c.table), Name(c.member), DulString(),
                             DulString());
        EXPECT_EQ(list.CatalogInformationType(), DulCatalogInfo::Members);
        EXPECT_EQ(list.Members(), c.members) << c.table;
    }
    const UnrunList columns(DulString(), DulString("L"), DulString("T"), DulString(), DulString("C%"),
                            DulString("KV01'x"));
    EXPECT_EQ(columns.CatalogInformationType(), DulCatalogInfo::Columns);
    EXPECT_EQ(columns.ExtendedColumns(), "sp_ext_columns 'T','L','NULL','C%','KV01''x'");
}
