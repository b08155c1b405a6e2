// Data-source references with their tables on SQLite: the information of a
// source, relinking a whole query to another source through a linkage map,
// and which changes of a source make its tables be checked again.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulCatalogInfo.h>
#include <DulDataSource.h>
#include <DulColumnReference.h>
#include <DulDataSourceReference.h>
#include <DulTableAlias.h>
#include <SqlNames.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <functional>
#include <vector>

namespace {

// Replaces the first archived CString `from` (short length form) by `to`.
void ReplaceString(std::vector<BYTE>& bytes, const std::string& from, const std::string& to)
{
    // The short form is one length byte followed by the characters, so both strings must stay
    // under 255 characters. Matching the length too keeps a longer string that merely contains the
    // text from being taken for it.
    std::vector<BYTE> pattern{static_cast<BYTE>(from.size())};
    pattern.insert(pattern.end(), from.begin(), from.end());
    auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    // Stops before the erase below, which must not be given the end position.
    ASSERT_NE(at, bytes.end()) << from;
    std::vector<BYTE> replacement{static_cast<BYTE>(to.size())};
    replacement.insert(replacement.end(), to.begin(), to.end());
    // Erasing and inserting move the bytes behind, so the position to insert at is the one erase
    // returns. The new length byte goes in with the new text, or the rest of the archive would be
    // read out of step.
    at = bytes.erase(at, at + static_cast<long>(pattern.size()));
    bytes.insert(at, replacement.begin(), replacement.end());
}

class DataSourceLinksTest : public RefsSqliteTest {
protected:
    // A reference to the statement's own first source, so that changing its link acts on the
    // source the tables were made with.
    DulDataSourceReference& Source() { return *m_statement->GetDataSourceAt(0); }
    DulTableReference Table(const char* name)
    {
        // Only the table's name is given; the Null parts leave the rest of its qualification open.
        DulTableReference table(Source(), Null(), Null(), DulString(name), Null(), Null());
        DulSqlError error;
        // Validation must succeed here, because the tests that change the link start from tables
        // that were found in the first source.
        EXPECT_EQ(table->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        return table;
    }
};

TEST_F(DataSourceLinksTest, InformationIsReadOnceAndShared)
{
    DulSqlError error;
    ASSERT_EQ(Source()->Validate(error, 0), DulSqlReference::Valid);
    const DulDataSourceInfo& info = Source()->DataSourceInfo();
    EXPECT_TRUE(info.IsInitialized());
    EXPECT_EQ(Str(info.DataSourceName()), kRefsDsn);
    EXPECT_EQ(Str(info.IdentifierQuoteCharacter()), "\"");
    EXPECT_FALSE(info.IsAS400Source());
    EXPECT_FALSE(info.IsPcSource());
    EXPECT_EQ(Str(Source()->Name()), kRefsDsn) << "the default reference names its source";
    DulDataSourceInfo copy = info;
    // Copying shares the body: info and copy are its two holders.
    EXPECT_EQ(copy.BodyHolders(), 2);
    EXPECT_TRUE(copy == info);

    std::vector<BYTE> bytes = Store([&](CArchive& ar) { copy.Serialize(ar); });
    DulDataSourceInfo loaded;
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
    EXPECT_EQ(Str(loaded.DriverName()), Str(info.DriverName()));
    EXPECT_EQ(loaded.MaxOwnerLength(), info.MaxOwnerLength());
    // This information was read from bytes and not copied from info, so equality has to come from
    // comparing the contents.
    EXPECT_TRUE(loaded == info);
}

TEST_F(DataSourceLinksTest, DriverBaseNamesIgnoreTheBitsOfTheFile)
{
    struct {
        // The extension goes, and so does a 32 or 16 that ends the base name: KVODBC32.DLL and
        // KVODBC.so both give KVODBC. In X32Y.DLL the digits stand in the middle and stay.
        const char* driver;
        const char* base;
    } cases[] = {{"KVODBC32.DLL", "KVODBC"}, {"KVODBC16.DLL", "KVODBC"}, {"KVODBC.so", "KVODBC"},
                 {"libsqlite3odbc.so", "libsqlite3odbc"}, {"X32Y.DLL", "X32Y"}, {"", ""}};
    for (const auto& c : cases) {
        CString base;
        DriverBaseName(c.driver, base);
        EXPECT_EQ(Str(base), c.base) << c.driver;
    }
}

TEST_F(DataSourceLinksTest, ChangeLinkMovesEveryTableAndThoseTheMapNames)
{
    DulTableReference orders = Table("ORDERS");
    DulTableReference customers = Table("CUSTOMERS");
    DulTableAlias alias("O", orders, &m_select->FromClause());
    // The column reaches ORDERS through the alias, so it shows whether what hangs on a table is
    // still valid after the table has moved.
    DulColumnReference amt(CString("AMT"), alias);
    DulSqlError error;
    ASSERT_EQ(amt->Validate(error, 0), DulSqlReference::Valid);

    CString key;
    MakeLinkageMapKey(orders, key);
    // The two open parts in front of the table's name leave empty places between the slashes.
    EXPECT_EQ(Str(key), "//ORDERS");
    // The third entry is the new table name and the Null entries name nothing. The map stores only
    // a pointer to this array, so the array must live until ChangeLink has returned.
    DulString place[4] = {Null(), Null(), DulString("ORDERS_MOVED"), Null()};
    CMapStringToPtr map;
    map.SetAt(key, place);
    EXPECT_EQ(Source()->ChangeLink(kOtherRefsDsn, map, error), DulSqlReference::Valid) << MessageOf(error);
    EXPECT_EQ(Str(orders->TableName()), "ORDERS_MOVED");
    // CUSTOMERS has no entry in the map and is looked for under its old name.
    EXPECT_EQ(Str(customers->TableName()), "CUSTOMERS");
    EXPECT_TRUE(amt->IsValid());
    EXPECT_EQ(Str(Source()->Name()), kOtherRefsDsn);

    // A source that cannot be found fails the change, yet the reference takes the new name, as the
    // last check shows.
    EXPECT_EQ(Source()->ChangeLink("No Such Source", error), DulSqlReference::NotValid);
    EXPECT_EQ(MessageOf(error), "Data source not found");
    EXPECT_EQ(Str(Source()->GetName()), "No Such Source");
}

TEST_F(DataSourceLinksTest, MissingTableWithoutAMapEntryLeavesLinksNotValid)
{
    DulTableReference lowered = Table("lowered");
    DulSqlError error;
    // The source itself was found, so the answer is LinksNotValid and not NotValid: a table of the
    // first source is missing from the other one, and it keeps its name.
    EXPECT_EQ(Source()->ChangeLink(kOtherRefsDsn, error), DulSqlReference::LinksNotValid);
    EXPECT_EQ(error.DetailCode(), 5);
    EXPECT_EQ(Str(lowered->TableName()), "lowered");
}

// A stored reference whose driver file differed only by its 32 or 16 keeps
// its tables as they are; a changed server has them checked again.
TEST_F(DataSourceLinksTest, OnlyARealChangeOfTheSourceChecksTheTablesAgain)
{
    DulDataSourceReference named(kRefsDsn, m_manager.get());
    DulSqlError error;
    ASSERT_EQ(named->Validate(error, 0), DulSqlReference::Valid);
    DulTableReference table(named, Null(), Null(), DulString("ORDERS"), Null(), Null());
    ASSERT_EQ(table->Validate(error, 0), DulSqlReference::Valid);
    const std::string driver = Str(named->DataSourceInfo().DriverName());
    const std::string server = Str(named->DataSourceInfo().ServerName());
    // An empty server name would make ReplaceString match the first zero byte of the archive.
    ASSERT_FALSE(server.empty());
    const size_t dot = driver.find('.');
    // The digits go before the extension, so libsqlite3odbc.so becomes libsqlite3odbc32.so; a
    // driver name without a dot gets them at its end.
    const std::string driver32 = driver.substr(0, dot) + "32" + (dot == std::string::npos ? "" : driver.substr(dot));
    // Stored after both validations, so the archive holds the source's information and its link to
    // the table.
    std::vector<BYTE> stored = Store([&](CArchive& ar) { named.Serialize(ar); });

    // The driver name is altered in both rounds and the server only in the second, so a different
    // result can only be due to the server.
    for (bool serverChanged : {false, true}) {
        std::vector<BYTE> bytes = stored;
        ReplaceString(bytes, driver, driver32);
        if (serverChanged)
            ReplaceString(bytes, server, "elsewhere");
        DulDataSourceReference loaded;
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
        // The manager is not part of the archive; without it the loaded reference could not find
        // its source again.
        loaded.Initialize(m_manager.get());
        ASSERT_EQ(loaded->NumberOfLinks(), 1);
        EXPECT_EQ(loaded->Validate(error, 0), DulSqlReference::Valid);
        DulTableReference found;
        ASSERT_TRUE(loaded->FindTable(table, found));
        // A table kept as it was stored has no catalog information after loading; it gets some
        // only when it is looked up again.
        EXPECT_EQ(found->CatalogInfo() != nullptr, serverChanged) << "checked again only for another server";
    }
}

} // namespace
