// Table aliases (list-box and described names, equality, finding a column
// through an alias) and the older archive forms of table references,
// column references and data-source information, built byte by byte.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulColumnReference.h>
#include <DulDataSourceReference.h>
#include <DulTableAlias.h>
#include <KvlOrvel30Mgr.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <functional>
#include <vector>

namespace {

// Runs the given reader over the bytes through a loading archive, then expects the file position
// to be at the end of the bytes. The reader calls Serialize itself, so the bytes start with the
// object's own data. Pass older as true for bytes in the older product's form.
void Load(std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& read, bool older = false)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // The archive has to be registered before the first read, because that is what makes Serialize
    // expect the older form. The manager is given the address of a local archive, so the entry is
    // taken out again before the archive goes away.
    if (older)
        KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1);
    read(ar);
    if (older)
        KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    EXPECT_EQ(file.GetPosition(), bytes.size());
}

using TableAliasTest = RefsSqliteTest;

TEST_F(TableAliasTest, AliasesShowTheirTableAndCompareIgnoringCase)
{
    DulTableReference orders(DulString(""), Null(), DulString("ORDERS"), Null(), Null());
    // Only T_ followed by a number is replaced by the table name with the number in brackets, so
    // T_12 gives ORDERS(12). An alias that lacks the T, the number or both is shown as it stands.
    struct {
        const char* alias;
        const char* listBox;
    } cases[] = {{"T_1", "ORDERS(1)"}, {"T_12", "ORDERS(12)"}, {"_5", "_5"}, {"T_", "T_"}, {"T", "T"}};
    for (const auto& c : cases) {
        CString text;
        DulTableAlias(c.alias, orders, nullptr)->GetListBoxFormatText(text);
        EXPECT_EQ(Str(text), c.listBox) << c.alias;
    }
    CString description;
    DulTableAlias("O", orders, nullptr)->GetDescription(description);
    EXPECT_EQ(Str(description), "O");
    DulTableReference customers(DulString(""), Null(), DulString("CUSTOMERS"), Null(), Null());
    // Equality takes both parts: the alias names may differ in case, but the same name over
    // another table is a different alias.
    EXPECT_TRUE(DulTableAlias("orders", orders, nullptr) == DulTableAlias("ORDERS", orders, nullptr));
    EXPECT_FALSE(DulTableAlias("orders", orders, nullptr) == DulTableAlias("orders", customers, nullptr));
}

TEST_F(TableAliasTest, FindingAColumnTwiceSharesOneBody)
{
    DulTableReference orders(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString("ORDERS"), Null(), Null());
    // This alias gets the FROM clause of the fixture's select, where the aliases that are only
    // shown or compared get a null pointer.
    DulTableAlias alias("O", orders, &m_select->FromClause());
    DulColumnReference first, second;
    DulSqlError error;
    ASSERT_TRUE(alias->FindColumn(DulString("AMT"), first, error, 0)) << MessageOf(error);
    // The lookup ignores case, and the second handle must end up on the body the first one already
    // holds.
    ASSERT_TRUE(alias->FindColumn(DulString("amt"), second, error, 0));
    EXPECT_EQ(first.Body(), second.Body());
    // Two successful lookups leave a single link on the table, since the second reused the column
    // instead of adding another.
    EXPECT_EQ(orders->NumberOfLinks(), 1);
    EXPECT_FALSE(alias->FindColumn(DulString("NOPE"), first, error, 0));
}

// Table bodies of the older schemas, written as the older programs wrote
// them: -1 without system names, -2 with them, -3 adding the owner and
// table quoted flags, -4 the two flags of the system names.
TEST_F(TableAliasTest, OlderTableSchemasFillWhatTheyLack)
{
    DulDataSourceReference source;
    for (short schema : {-1, -2, -3, -4}) {
        std::vector<BYTE> bytes = Store([&](CArchive& ar) {
            ar << WORD(0xFFFF);
            ar.WriteClass(RUNTIME_CLASS(DulTableReferenceCore));
            // The schema is written as 16 bits, so -1 goes out as 0xFFFF and -2 as 0xFFFE, and the
            // reader has to take it back as a signed number.
            ar << WORD(schema) << WORD(0xFFFF) << LONG(1);
            source.Serialize(ar);
            ar << DulString("Q") << DulString("SALES") << DulString("ORDERS") << Null() << DulString("d") << Null()
               << DWORD(99) << DWORD(0);
            // Schemas count downwards, so each of these tests means this schema or a later one.
            // Schema -3, for example, writes the system names and the first pair of flags but not
            // the second pair. The order of the blocks is the order in the archive.
            if (schema <= -2)
                ar << DulString("SALESSYS") << DulString("ORDERSSYS");
            if (schema <= -3)
                ar << BYTE(0) << BYTE(1);
            if (schema <= -4)
                ar << BYTE(1) << BYTE(0);
            ar.WriteCount(0);
        });
        DulTableReference table;
        Load(bytes, [&](CArchive& ar) { table.Serialize(ar); });
        EXPECT_EQ(Str(table->Owner()), "SALES") << schema;
        // Schema -1 carries no system names, so the plain owner and table names have to stand in
        // for them.
        EXPECT_EQ(Str(table->OwnerSystemName()), schema == -1 ? "SALES" : "SALESSYS") << schema;
        EXPECT_EQ(Str(table->TableSystemName()), schema == -1 ? "ORDERS" : "ORDERSSYS") << schema;
        EXPECT_FALSE(table->OwnerQuotedInSourceCatalog()) << schema;
        // The stored pair is 0 for the owner and 1 for the table, so the table flag is true from
        // schema -3 on. Earlier schemas do not carry it and must come out as false.
        EXPECT_EQ(table->TableNameQuotedInSourceCatalog(), schema <= -3) << schema;
        EXPECT_EQ(table->Copies(), 1) << "counted by its one handle, not by the archive's 99";
    }
}

TEST_F(TableAliasTest, TheOlderProductsTableFormGivesEmptyElementsForItsNullFlags)
{
    // The data-source reference follows in its own older form.
    std::vector<BYTE> bytes = Store([&](CArchive& ar) {
        // Five strings come first and their four flags after them, so a string can be followed by
        // a flag that cancels it. One flag is set here.
        ar << DulString("Q") << DulString("SALES") << DulString("ORDERS") << DulString("M") << DulString("d") << BYTE(0)
           << BYTE(0) << BYTE(1) << BYTE(0);
        ar.WriteClass(RUNTIME_CLASS(DulDataSourceReference));
        ar << CString("Refs SQLite") << CString("driver") << CString("server") << BYTE(1) << CString("x") << BYTE(0);
    });
    DulTableReference table;
    Load(bytes, [&](CArchive& ar) { table.Serialize(ar); }, true);
    EXPECT_EQ(Str(table->Qualifier()), "Q");
    // SALES is in the bytes, but the owner comes back as an empty element, which is not the same
    // as a null one. Its system name is empty too, while the qualifier and member keep their
    // texts.
    EXPECT_FALSE(table->Owner().IsNull());
    EXPECT_EQ(Str(table->Owner()), "");
    EXPECT_EQ(Str(table->OwnerSystemName()), "");
    EXPECT_EQ(Str(table->Member()), "M");
    EXPECT_EQ(Str(table->DataSourceReference()->GetName()), "Refs SQLite");
}

// The older product's column: name, alias text, join literal, then an alias
// (its name and a table, each in its older form) and the qualifier flag.
TEST_F(TableAliasTest, TheOlderProductsColumnCarriesItsAliasAndTable)
{
    std::vector<BYTE> bytes = Store([&](CArchive& ar) {
        ar << DulString("AMT") << CString("Amount") << CString("'A' CONCAT ID CONCAT 'B'");
        // The parts are nested: the alias holds the table and the table holds the data source,
        // each introduced by its class. The last byte, after all of them, belongs to the column
        // again and is the qualifier flag.
        ar.WriteClass(RUNTIME_CLASS(DulTableAlias));
        ar << CString("T");
        ar.WriteClass(RUNTIME_CLASS(DulTableReference));
        ar << DulString("") << DulString("SALES") << DulString("ORDERS") << DulString("") << DulString("d")
           << BYTE(0) << BYTE(1) << BYTE(0) << BYTE(1);
        ar.WriteClass(RUNTIME_CLASS(DulDataSourceReference));
        ar << CString("Refs SQLite") << CString("driver") << CString("server") << BYTE(1) << CString("x") << BYTE(0);
        ar << BYTE(1);
    });
    DulColumnReference column;
    Load(bytes, [&](CArchive& ar) { column.Serialize(ar); }, true);
    EXPECT_EQ(Str(column->ColumnName()), "AMT");
    // This form stores no system name, so the column name is used for it.
    EXPECT_EQ(Str(column->ColumnSystemName()), "AMT");
    EXPECT_EQ(Str(column->ColumnAlias()), "Amount");
    EXPECT_TRUE(column->HasAssociativeJoin());
    EXPECT_TRUE(column->QualifierRequired());
    EXPECT_EQ(Str(column->TableAlias()->Alias()), "T");
    EXPECT_EQ(Str(column->TableAlias()->TableReference()->Owner()), "SALES");
    CString join;
    // The join column is cut out of the stored literal: 'A' CONCAT ID CONCAT 'B' gives ID.
    column->AssociativeJoinColumnReference(join);
    EXPECT_EQ(Str(join), "ID");
}

// Column bodies of the older versions: each has an extra count; -1 lacks
// the allow flags and the system name, -2 the system name.
TEST_F(TableAliasTest, OlderColumnVersionsSkipTheirExtraCountAndFillTheRest)
{
    DulTableAlias alias;
    for (short version : {-1, -2, -3}) {
        std::vector<BYTE> bytes = Store([&](CArchive& ar) {
            ar << WORD(0xFFFF);
            ar.WriteClass(RUNTIME_CLASS(DulColumnReferenceCore));
            ar << WORD(version) << WORD(0xFFFF) << LONG(0);
            // An empty alias is enough here, as the checks below look only at the column's own
            // fields.
            alias.Serialize(ar);
            ar << DulString("AMT") << CString("") << BYTE(0) << DWORD(7) << DWORD(7) << CString("Amount") << DWORD(6)
               << DWORD(9) << DWORD(7) << DWORD(2) << DWORD(1) << Null() << Null() << Null() << DWORD(10) << BYTE(0)
               << Null() << Null() << Null() << BYTE(0) << BYTE(1) << Null() << Null() << DWORD(485) << BYTE(0)
               << DWORD(4) << BYTE(0) << Null() << DWORD(2) << BYTE(0) << Null() << DWORD(2) << BYTE(0);
            // The pair is the unique-values flag, 0, and the join flag, 1. Version -1 stores
            // neither and both then default to true, which is why only the first flag tells the
            // versions apart in the checks below.
            if (version <= -2)
                ar << BYTE(0) << BYTE(1);
            if (version <= -3)
                ar << DulString("AMTSYS");
        });
        DulColumnReference column;
        Load(bytes, [&](CArchive& ar) { column.Serialize(ar); });
        // Only version -3 stores AMTSYS; the earlier ones fall back to the column name AMT.
        EXPECT_EQ(Str(column->ColumnSystemName()), version == -3 ? "AMTSYS" : "AMT") << version;
        EXPECT_EQ(column->AllowListOfUniqueValues(), version == -1) << version;
        EXPECT_TRUE(column->AllowInJoinCondition()) << version;
        short decimals = 0;
        int isNull = 1;
        column->DisplayDecimals(isNull, decimals);
        EXPECT_EQ(decimals, 2) << version;
        CString description;
        column->GetDescription(description);
        // The description is the stored text Amount, not the column name.
        EXPECT_EQ(Str(description), "Amount") << version;
        // After loading, the body is held by this one local handle, whatever counts the archive
        // contained.
        EXPECT_EQ(column.CoreCount(), 1) << version;
    }
}

// Information of schema -1 has no language or server, -2 a language only.
TEST_F(TableAliasTest, OlderInformationSchemasLeaveOutLanguageOrServer)
{
    for (short schema : {-1, -2}) {
        std::vector<BYTE> bytes = Store([&](CArchive& ar) {
            ar << WORD(0xFFFF);
            ar.WriteClass(RUNTIME_CLASS(DulDataSourceInfoCore));
            ar << WORD(schema) << BYTE(1) << CString("DS") << CString("KVODBC32.DLL") << CString("d")
               << CString("\"") << CString(".") << LONG(10) << LONG(10) << LONG(10) << BYTE(1) << BYTE(0)
               << CString("") << CString("") << CString("Library") << CString("Collection") << CString("Table")
               << CString("Member") << CString("Procedure") << DWORD(5);
            // Schema -2 appends the language and ends there; neither schema writes a server name.
            if (schema <= -2)
                ar << CString("ENU");
        });
        DulDataSourceInfo info;
        Load(bytes, [&](CArchive& ar) { info.Serialize(ar); });
        EXPECT_EQ(Str(info.DriverName()), "KVODBC32.DLL") << schema;
        EXPECT_TRUE(info.IsAS400Source()) << schema;
        // A field that the schema does not store must read as an empty string, so the language is
        // empty for -1 and the server name is empty for both.
        EXPECT_EQ(Str(info.UserLanguageID()), schema == -2 ? "ENU" : "") << schema;
        EXPECT_EQ(Str(info.ServerName()), "") << schema;
        EXPECT_EQ(info.BodyHolders(), 1) << schema;
    }
}

} // namespace
