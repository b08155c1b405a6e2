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

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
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

TEST_F(Catalog, IsUniqueValueComparesEveryCellIgnoringCaseOfTheListAsItIsNow)
{
    DulCatalogInfo* info = nullptr;
    ASSERT_EQ(List(DulString("cat_parts"), TableTypeNone, DulString("%"), info), Success);
    const int tableColumn = info->ColumnByNameId(11005);
    long row = -1;
    EXPECT_EQ(info->IsUniqueValue("CAT_PARTS", tableColumn, row), 1);
    EXPECT_EQ(info->IsUniqueValue("cat_stock", tableColumn, row), 0);
    EXPECT_EQ(row, 0);
    // Asked again after a row of another table joined the list: the answer
    // kept from before is not given.
    EXPECT_EQ(info->IsUniqueValue("CAT_PARTS", tableColumn, row), 1);
    const long rows = info->TotalNumberOfRows();
    for (int c = 0; c < info->NumberOfColumns(); ++c)
        if (c == tableColumn)
            info->SetValueAt("cat_stock", c);
        else
            info->SetColumnValueNull(c);
    EXPECT_EQ(info->IsUniqueValue("CAT_PARTS", tableColumn, row), 0);
    EXPECT_EQ(row, rows);
    DulCatalogInfo* empty = nullptr;
    ASSERT_EQ(List(DulString("no_such_table"), TableTypeNone, DulString("%"), empty), Success);
    EXPECT_EQ(empty->IsUniqueValue("x", 0, row), 1);
    EXPECT_EQ(row, 0);
}

namespace {

// Each text followed by "/" and its null flag.
std::string Described(const DulCatalogTableNames& names)
{
    return std::string(names.qualifier) + "/" + std::to_string(names.qualifierNull) + " " +
           std::string(names.owner) + "/" + std::to_string(names.ownerNull) + " " + std::string(names.table) +
           "/" + std::to_string(names.tableNull);
}

// The first row's table names as the three readers give them.
std::string CellNames(const DulCatalogInfo& info)
{
    DulCatalogTableNames names;
    info.TableQualifier(0, names.qualifierNull, names.qualifier);
    info.TableOwner(0, names.ownerNull, names.owner);
    info.TableName(0, names.tableNull, names.table);
    return Described(names);
}

std::string KeptNames(const DulCatalogInfo& info)
{
    DulCatalogTableNames names;
    info.FirstRowTableNames(names);
    return Described(names);
}

} // namespace

// Read once and kept, the first row's names are still those of the list as
// it is now: rewritten, the list gives its new first row's.
TEST_F(Catalog, TheFirstRowsTableNamesFollowTheListAsItIsNow)
{
    DulCatalogInfo* info = nullptr;
    ASSERT_EQ(List(DulString("cat_parts"), TableTypeNone, DulString("%"), info), Success);
    ASSERT_GT(info->TotalNumberOfRows(), 0);
    EXPECT_EQ(KeptNames(*info), CellNames(*info));
    EXPECT_EQ(KeptNames(*info), CellNames(*info));
    const int tableColumn = info->ColumnByNameId(11005);
    info->RemoveAllDataRows();
    for (int c = 0; c < info->NumberOfColumns(); ++c)
        if (c == tableColumn)
            info->SetValueAt("cat_stock", c);
        else
            info->SetColumnValueNull(c);
    EXPECT_EQ(CellNames(*info).substr(CellNames(*info).rfind(' ') + 1), "cat_stock/0");
    EXPECT_EQ(KeptNames(*info), CellNames(*info));
}

namespace {

// Find by column name answers as the row-by-row search of the list does, from
// every start row.
void ExpectFindAgrees(DulCatalogInfo& info, std::initializer_list<const char*> values)
{
    const int nameColumn = info.ColumnByNameId(11007);
    for (const char* value : values) {
        for (long start = -1; start <= info.TotalNumberOfRows() + 1; ++start) {
            long indexed = start;
            long scanned = start;
            const int found = info.Find(value, 11007, indexed);
            const BOOL expected = info.DulResultSet::Find(value, nameColumn, scanned, info.DataSource());
            EXPECT_EQ(found, expected ? 1 : 0) << value << " from " << start;
            EXPECT_EQ(indexed, scanned) << value << " from " << start;
        }
    }
}

} // namespace

// The search by name also sees rows added after its first answer, and an
// answer asked again is the same.
TEST_F(Catalog, FindByNameAnswersAsTheRowByRowSearch)
{
    DulCatalogInfo* info = nullptr;
    ASSERT_EQ(List(DulString("cat_parts"), TableTypeNone, DulString("%"), info), Success);
    ASSERT_EQ(info->MoreRowsToFetch(), 0);
    const auto values = {"part_no", "NAME", "Price", "made", "\"name\"", "nam%", "na", "names", "no_such", ""};
    ExpectFindAgrees(*info, values);
    // Asked again, the answers kept from the first time are the same.
    ExpectFindAgrees(*info, values);
    // A row added to the list: the same name again, in capitals.
    const int nameColumn = info->ColumnByNameId(11007);
    for (int c = 0; c < info->NumberOfColumns(); ++c)
        if (c == nameColumn)
            info->SetValueAt("NAME", c);
        else
            info->SetColumnValueNull(c);
    long row = 2;
    EXPECT_EQ(info->Find("name", 11007, row), 1);
    EXPECT_EQ(row, 4);
    ExpectFindAgrees(*info, values);
}

// A data source whose driver quotes names with lower-case letters, and one
// whose cache compares with case, over the same SQLite file.
TEST_F(Catalog, FindByNameKeepsTheDataSourcesQuotingAndCase)
{
    Exec("CREATE TABLE IF NOT EXISTS cat_mixed (Amount INTEGER, NOTE TEXT, note_b TEXT)");
    const std::string folder = EngineTest::Folder();
    const char* sqlite = std::getenv("KVSQL_SQLITE_DRIVER");
    const std::string library = sqlite ? sqlite : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    const struct {
        const char* dsn;
        const char* driverFile;
        int quotes;
        int withCase;
    } sources[] = {{"Catalog Quoting", "libsqora.so", 1, 0}, {"Catalog Cased", "nsql32.dll", 0, 1}};
    for (const auto& s : sources) {
        std::filesystem::remove(folder + "/" + s.driverFile);
        std::filesystem::create_symlink(library, folder + "/" + s.driverFile);
        EngineTest::AddDataSource(s.dsn, "Driver=" + folder + "/" + s.driverFile + "\nDatabase=" + folder +
                                             "/demo.db\n");
    }
    Open(1);
    for (const auto& s : sources) {
        DulDataSource* source = nullptr;
        ASSERT_EQ(m_manager->DataSource(s.dsn, source), Success) << s.dsn;
        EXPECT_EQ(source->IsSensitiveDataSource(), s.quotes) << s.dsn;
        EXPECT_EQ(source->UseCaseSensitiveCache(), s.withCase) << s.dsn;
        DulCatalogInfo* info = nullptr;
        ASSERT_EQ(static_cast<DulOdbcDataSource*>(source)->CatalogInformation(
                      kNone, kNone, DulString("cat_mixed"), TableTypeNone, kNone, DulString("%"), "", info, 0, -1,
                      50, 0, nullptr),
                  Success)
            << s.dsn;
        ASSERT_EQ(info->TotalNumberOfRows(), 3) << s.dsn;
        ExpectFindAgrees(*info, {"Amount", "AMOUNT", "\"Amount\"", "\"amount\"", "NOTE", "note", "\"NOTE\"",
                                 "\"note_b\"", "\"NOTE_B\"", "\"\"", "\"", "Amo%"});
    }
    for (const auto& s : sources)
        EngineTest::RemoveDataSource(s.dsn);
}

TEST_F(Catalog, SelfLockingListsAreReusedAndOthersRunAgainUnlessHeld)
{
    DulCatalogInfo* first = nullptr;
    DulCatalogInfo* again = nullptr;
    ASSERT_EQ(List(DulString("cat_stock"), TableTypeNone, DulString("%"), first), Success);
    ASSERT_EQ(List(DulString("CAT_STOCK"), TableTypeNone, DulString("%"), again), Success);
    EXPECT_EQ(again, first);

    // A column added after a list was made shows only in a list run again
    // (a list made again may well take the freed one's memory).
    Exec("DROP TABLE IF EXISTS cat_rerun");
    Exec("CREATE TABLE cat_rerun (a INTEGER)");
    Open(0);
    ASSERT_EQ(List(DulString("cat_rerun"), TableTypeNone, DulString("%"), first), Success);
    EXPECT_EQ(first->LockCount(), 0);
    EXPECT_EQ(first->TotalNumberOfRows(), 1);
    first->LockResultSet();
    Exec("ALTER TABLE cat_rerun ADD COLUMN b INTEGER");
    ASSERT_EQ(List(DulString("cat_rerun"), TableTypeNone, DulString("%"), again), Success);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->TotalNumberOfRows(), 1);
    first->UnlockResultSet();
    ASSERT_EQ(List(DulString("cat_rerun"), TableTypeNone, DulString("%"), again), Success);
    EXPECT_EQ(again->TotalNumberOfRows(), 2); // the unheld one was run again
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
