// Column references on a SQLite data source: names resolved to the tables
// of a FROM clause, the catalog's attributes (the fallbacks SQLite gives),
// the qualifier rule, the text forms, relinking and archives.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulColumnReference.h>
#include <DulDataSourceReference.h>
#include <DulResultColumn.h>
#include <DulTableAlias.h>
#include <KvlSubQuery.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <functional>
#include <vector>

namespace {

// Checks how a column name is looked up in a FROM clause and how the reference found is written,
// compared, relinked and archived. AddTable must run first, because a reference looks its name up
// in the clause as soon as it is constructed. Column then validates it, and Text writes it in one
// of six numbered forms. References to one column share a body that is linked to its table, and
// the tests on relinking, link counts and archives rest on this sharing.
class ColumnReferenceTest : public RefsSqliteTest {
protected:
    DulDataSourceReference& Source() { return *m_statement->GetDataSourceAt(0); }
    DulFromClause& From() { return m_select->FromClause(); }
    // Validation comes before the insertion, since the columns are later looked up through this
    // table reference.
    void AddTable(const char* table, const char* alias)
    {
        DulTableReference reference(Source(), Null(), Null(), DulString(table), Null(), Null());
        DulSqlError error;
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        From().InsertAlias(DulTableAlias(alias, reference, nullptr), -1);
    }
    // A validated column reference of the text.
    DulColumnReference Column(const char* text)
    {
        // The constructor already looks the name up. The error of the validation is dropped here,
        // so a test that needs a good column must ask IsValid or read the column's own error.
        DulColumnReference column(CString(text), &From());
        DulSqlError error;
        column->Validate(error, 0);
        return column;
    }
    // The arguments of each form are fixed. Forms 1 and 3 do not ask for a qualifier, so one that
    // appears there comes from the rule for ambiguous names: O.[ID] but [AMT]. Forms 2 and 4 ask
    // for it.
    static std::string Text(const DulColumnReference& column, int form)
    {
        CString out;
        DulSqlError error;
        switch (form) {
        case 0: column->GetRunTimeText(out, error, 0); break;
        case 1: column->GetQualifiedName(out, 0); break;
        case 2: column->GetQualifiedSystemName(out, 1); break;
        case 3: column->GetDescriptedText(out, 1, 0); break;
        case 4: column->GetListBoxFormatText(out, 1); break;
        default: column->GetQuotedColumnName(out); break;
        }
        return Str(out);
    }
};

TEST_F(ColumnReferenceTest, NamesResolveToTheirTablesAndTakeTheQualifierWhereTwoCouldMean)
{
    AddTable("ORDERS", "O");
    AddTable("CUSTOMERS", "C_2");
    // ID is in both tables: unqualified it goes to O, the first table, and it is written with its
    // qualifier. AMT and CITY are each in one table and go without. In the forms for people the
    // alias C_2 is shown as its table's name with the number, CUSTOMERS(2), while SQL keeps C_2.
    struct {
        const char* text;
        const char* alias;
        const char* qualified;
        const char* runTime;
        const char* described;
        const char* listBox;
    } cases[] = {
        {"ID", "O", "O.ID", "O.\"ID\"", "O.[ID]", "O.ID"},
        {"C_2.ID", "C_2", "C_2.ID", "C_2.\"ID\"", "CUSTOMERS(2).[ID]", "CUSTOMERS(2).ID"},
        {"amt", "O", "AMT", "\"AMT\"", "[AMT]", "O.AMT"},
        {"C_2.CITY", "C_2", "CITY", "\"CITY\"", "[CITY]", "CUSTOMERS(2).CITY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DulColumnReference column = Column(c.text);
        ASSERT_TRUE(column->IsValid()) << MessageOf(*column->GetSqlError());
        EXPECT_EQ(Str(column->TableAlias()->Alias()), c.alias);
        EXPECT_EQ(Text(column, 1), c.qualified);
        EXPECT_EQ(Text(column, 0), c.runTime);
        EXPECT_EQ(Text(column, 3), c.described);
        EXPECT_EQ(Text(column, 4), c.listBox);
    }
    // Named by its table where the clause calls it C_2: found, but refused.
    DulColumnReference byTable(CString("CUSTOMERS.CITY"), &From());
    // The lookup through the table's name finds the alias, yet the reference carries an error, so
    // a set alias alone does not mean that the column is valid.
    EXPECT_EQ(Str(byTable->TableAlias()->Alias()), "C_2");
    EXPECT_EQ(MessageOf(*byTable->GetSqlError()), "Column < CUSTOMERS.CITY > is not found in the current data source");
    // The run-time texts from above, put into one select, must be accepted by SQLite: AMT and CITY
    // without qualifiers are not ambiguous there.
    EXPECT_EQ(RefsRows("SELECT O.\"ID\", \"AMT\", \"CITY\" FROM ORDERS O, CUSTOMERS C_2 WHERE O.\"ID\" = C_2.\"ID\""),
              "1|10.5|Oslo;");
}

// Each form asked with and without its qualifier and brackets: the pieces
// are written together, and an unqualified name is the name alone.
TEST_F(ColumnReferenceTest, TextFormsTakeTheirQualifierAndBracketsOnlyWhenAsked)
{
    AddTable("ORDERS", "O");
    AddTable("CUSTOMERS", "C_2");
    const DulColumnReference amount = Column("AMT");
    const DulColumnReference city = Column("C_2.CITY");
    // Brackets concern the described text alone, so rows that differ just in brackets expect the
    // same list box text and system name. With qualify set, AMT gets its O although the name is
    // not ambiguous.
    struct {
        const DulColumnReference* column;
        int brackets;
        int qualify;
        const char* described;
        const char* listBox;
        const char* systemName;
    } cases[] = {
        {&amount, 0, 0, "AMT", "AMT", "AMT"},
        {&amount, 1, 1, "O.[AMT]", "O.AMT", "O.AMT"},
        {&amount, 0, 1, "O.AMT", "O.AMT", "O.AMT"},
        {&city, 0, 0, "CITY", "CITY", "CITY"},
        {&city, 1, 1, "CUSTOMERS(2).[CITY]", "CUSTOMERS(2).CITY", "C_2.CITY"},
        {&city, 0, 1, "CUSTOMERS(2).CITY", "CUSTOMERS(2).CITY", "C_2.CITY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.described << " brackets " << c.brackets << " qualify " << c.qualify);
        const DulColumnReferenceCore& column = *c.column->Body();
        // The string is reused for three forms, so each call must replace what the one before
        // wrote and not append to it.
        CString out;
        column.GetDescriptedText(out, c.brackets, c.qualify);
        EXPECT_EQ(Str(out), c.described);
        column.GetListBoxFormatText(out, c.qualify);
        EXPECT_EQ(Str(out), c.listBox);
        column.GetQualifiedSystemName(out, c.qualify);
        EXPECT_EQ(Str(out), c.systemName);
    }
}

TEST_F(ColumnReferenceTest, AColumnMissingInASubSelectIsTakenFromTheEnclosingSelect)
{
    AddTable("ORDERS", "O");
    // The sub-query is built with m_select as its enclosing select; this is the link the lookup
    // follows outwards.
    KvlSubQuery inner(m_statement.get(), m_select);
    DulTableReference customers(Source(), Null(), Null(), DulString("CUSTOMERS"), Null(), Null());
    DulSqlError error;
    ASSERT_EQ(customers->Validate(error, 0), DulSqlReference::Valid);
    inner.FromClause().InsertAlias(DulTableAlias("C", customers, nullptr), -1);
    // CUSTOMERS has no AMT, so the search goes on in the outer clause and finds O. CITY below is
    // found in the inner clause and stays with C.
    DulColumnReference outer(CString("AMT"), &inner.FromClause());
    EXPECT_FALSE(outer->GetSqlError()->HasError()) << MessageOf(*outer->GetSqlError());
    EXPECT_EQ(Str(outer->TableAlias()->Alias()), "O");
    DulColumnReference own(CString("CITY"), &inner.FromClause());
    EXPECT_EQ(Str(own->TableAlias()->Alias()), "C");
}

TEST_F(ColumnReferenceTest, OneTableUnderTwoAliasesQualifiesEveryColumn)
{
    // With ORDERS as both A and B each of its column names could mean either one, so NAME needs
    // its qualifier although one table is involved.
    AddTable("ORDERS", "A");
    AddTable("ORDERS", "B");
    DulColumnReference name = Column("B.NAME");
    ASSERT_TRUE(name->IsValid());
    EXPECT_TRUE(name->QualifierRequired());
    EXPECT_EQ(Text(name, 1), "B.NAME");
}

TEST_F(ColumnReferenceTest, AnExpressionNamedLikeAColumnQualifiesTheColumn)
{
    AddTable("ORDERS", "O");
    auto* item = new DulResultColumn("AMT * 2 AS NAME", &From());
    // With its alias in use the expression is called NAME, as a column of ORDERS is. A bare NAME
    // would then be unclear, while AMT, used just inside the expression, stays clear.
    item->UseAliasesInText(1);
    m_select->SelectClause().AddColumn(item, -1);
    DulColumnReference name = Column("NAME");
    EXPECT_TRUE(name->QualifierRequired());
    EXPECT_FALSE(Column("AMT")->QualifierRequired());
}

TEST_F(ColumnReferenceTest, CatalogAttributesWithSqliteFallbacks)
{
    AddTable("ORDERS", "O");
    DulColumnReference amt = Column("AMT");
    ASSERT_TRUE(amt->IsValid());
    // A heading or a number of decimals that the catalog does not give is reported through isNull,
    // not as an error, so callers must look at the flag before using the value.
    int isNull = 0;
    CString heading;
    amt->ColumnHeading1(isNull, heading);
    EXPECT_TRUE(isNull);
    short decimals = 0;
    amt->DisplayDecimals(isNull, decimals);
    EXPECT_TRUE(isNull);
    EXPECT_TRUE(amt->AllowListOfUniqueValues());
    EXPECT_TRUE(amt->AllowInJoinCondition());
    EXPECT_FALSE(amt->HasAssociativeJoin());
    Descriptor descriptor;
    EXPECT_FALSE(amt->HasExtendedAttributes(descriptor, HostExtendedCatalog));
}

TEST_F(ColumnReferenceTest, UnknownColumnsAreRefusedWithTheirName)
{
    AddTable("ORDERS", "O");
    DulColumnReference missing(CString("NOPE"), &From());
    // The catalog was asked for the name as given and as one quoted name.
    EXPECT_EQ(MessageOf(*missing->GetSqlError()), "Column < \"NOPE\" > is not found in the current data source");
    DulSqlError error;
    EXPECT_EQ(missing->Validate(error, 0), DulSqlReference::NotValid);
    // A doubled quote inside a quoted name stands for one quote, so everything after the O. is a
    // single name. It is looked up in ORDERS as such and not found.
    DulColumnReference bad(CString("O.\"x\"\"; --\""), &From());
    EXPECT_EQ(bad->Validate(error, 0), DulSqlReference::NotValid);
    EXPECT_EQ(MessageOf(error), "Column < \"x\"\"; --\" > is not found in table < ORDERS >");
}

TEST_F(ColumnReferenceTest, TwoReferencesToOneColumnShareOneBody)
{
    AddTable("ORDERS", "O");
    DulColumnReference first = Column("NAME");
    // The table's link counts as a holder too, so one handle gives 2 and a second handle to the
    // same column gives 3.
    EXPECT_EQ(first.CoreCount(), 2) << "the handle and the table's link";
    DulColumnReference second(CString("O.NAME"), &From());
    EXPECT_EQ(second.Body(), first.Body());
    EXPECT_EQ(first.CoreCount(), 3);
    // The temporary is looked up through the alias with a quoted name and must still equal the
    // column found by its plain name.
    EXPECT_TRUE(first == DulColumnReference(CString("\"NAME\""), first->TableAlias()));
}

TEST_F(ColumnReferenceTest, RelinkToATableOfAnotherTypeIsRefusedAndRestored)
{
    AddTable("ORDERS", "O");
    DulColumnReference id = Column("ID");
    // This is the body shared with the alias in the FROM clause, so changing its link also changes
    // the table that id refers to.
    DulTableReferenceCore* table = id->TableAlias()->TableReference().Body();
    DulSqlError error;
    // ID has an incompatible type in ORDERS_TEXT. The table must go back to ORDERS and the column
    // to its numeric type, because the next change starts from that state.
    EXPECT_EQ(table->ChangeLink(Null(), Null(), DulString("ORDERS_TEXT"), Null(), Null(), error),
              DulSqlReference::LinksNotValid);
    EXPECT_EQ(MessageOf(error), "Change/Link changes data type of column 'O.ID' to incompatible type");
    EXPECT_EQ(Str(table->TableName()), "ORDERS");
    SqlDataType type;
    id->GetDataType(type);
    EXPECT_EQ(DulColumnReferenceCore::LinkDataType(type), DulColumnReferenceCore::NumericType) << "as before";
    EXPECT_EQ(table->ChangeLink(Null(), Null(), DulString("ORDERS_COPY"), Null(), Null(), error),
              DulSqlReference::Valid);
    EXPECT_EQ(Str(table->TableName()), "ORDERS_COPY");
    EXPECT_TRUE(id->IsValid());
}

TEST_F(ColumnReferenceTest, ArchiveBringsColumnsTheirTablesAndAliasesBackShared)
{
    AddTable("ORDERS", "O");
    DulColumnReference amt = Column("AMT");
    // A second handle to the same body, not a second column; the archive has to bring it back that
    // way.
    DulColumnReference same = amt;
    DulColumnReference id = Column("ID");
    std::vector<BYTE> bytes = Store([&](CArchive& ar) {
        amt.Serialize(ar);
        same.Serialize(ar);
        id.Serialize(ar);
    });
    {
        // The objects are read in the order they were stored, since an archive is a plain
        // sequence.
        DulColumnReference a, b, c;
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        a.Serialize(ar);
        b.Serialize(ar);
        c.Serialize(ar);
        EXPECT_EQ(a.Body(), b.Body());
        EXPECT_EQ(a->TableAlias().Body(), c->TableAlias().Body());
        EXPECT_EQ(Str(a->ColumnName()), "AMT");
        SqlDataType type;
        c->GetDataType(type);
        EXPECT_EQ(DulColumnReferenceCore::LinkDataType(type), DulColumnReferenceCore::NumericType);
        // Three handles were read but the table has two links: a and b share the body of AMT, and
        // c is ID.
        EXPECT_EQ(a->TableAlias()->TableReference()->NumberOfLinks(), 2);
    }
    // The length of AMT stored alone bounds the cuts below, so each cut falls inside the first
    // object and its load must fail.
    const size_t first = Store([&](CArchive& ar) { amt.Serialize(ar); }).size();
    for (size_t cut = 1; cut < first; cut += 3) {
        DulColumnReference d;
        EXPECT_FALSE(LoadObject(d, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut))) << cut;
    }
}

} // namespace
