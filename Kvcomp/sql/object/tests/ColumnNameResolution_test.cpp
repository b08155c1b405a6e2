// Column references of SQL text written in each column-name form, data
// sources found by name or through a statement, and plain qualified names
// checked against a SQLite catalog.
#include "RefsSqliteFixture.h"

#include <DulAbstractSyntaxTree.h>
#include <DulGrammarCodes.h>
#include <DulColumnReference.h>
#include <DulDataSource.h>
#include <DulDataSourceReference.h>
#include <DulTableAlias.h>
#include <DulVariable.h>
#include <SqlNames.h>
#include <SqlReference.h>

namespace {

// Checks how column names in parsed SQL are matched to the tables of a select and rewritten, how
// data sources and tables are looked up, and how parse trees are edited and searched. Before each
// catalog test the FROM clause gets ORDERS as O and CUSTOMERS as C. A condition is then parsed
// into a PlainSqlObject, its names are resolved against a list of validated columns, and the text
// is read back from the tree. The tests on TreeEditTest work on parsed text alone, with no tables
// added.
class ColumnNameResolutionTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        RefsSqliteTest::SetUp();
        AddTable("ORDERS", "O");
        AddTable("CUSTOMERS", "C");
    }
    // The reference is validated before it goes into the FROM clause, so the alias stands for a
    // table the catalog knows. A failed ASSERT leaves this helper but not its caller, which then
    // goes on without the table.
    void AddTable(const char* table, const char* alias)
    {
        DulTableReference reference(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString(table), Null(),
                                    Null());
        DulSqlError error;
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid);
        m_select->FromClause().InsertAlias(DulTableAlias(alias, reference, nullptr), -1);
    }
    // O.ID, C.ID and O.AMT, validated; the caller deletes them.
    void ValidatedColumns(CObArray& columns)
    {
        // The order matters: O.ID stands before C.ID, so an unqualified ID takes O.ID. AMT is
        // listed under O alone, which is why C.AMT matches nothing.
        for (const char* name : {"O.ID", "C.ID", "O.AMT"}) {
            // CObArray holds plain pointers and deletes none of them, so each list filled here
            // needs a delete loop in its test.
            auto* column = new DulColumnReference(CString(name), &m_select->FromClause());
            DulSqlError error;
            (*column)->Validate(error, 0);
            columns.Add(column);
        }
    }
    // Parses the condition, puts the column names into its tree and returns the tree's text. The
    // columns are deleted before the text is read, so the names must by then be held by the tree
    // itself.
    std::string Resolve(const char* condition, DulSqlObject::ColumnNameFormat format)
    {
        PlainSqlObject object(nullptr, nullptr, m_globals.get(), m_manager.get());
        object.SetTextAt(condition, DulSqlObject::kSearchConditionEntry);
        CObArray columns;
        ValidatedColumns(columns);
        object.ResolveColumnNames(object.GetParse(), columns, format, 0);
        for (int i = 0; i < columns.GetSize(); ++i)
            delete columns[i];
        return TextOf(object);
    }
};

TEST_F(ColumnNameResolutionTest, EachReferenceIsWrittenInTheFormAsked)
{
    // One condition covers four situations: ID exists in both tables and needs its qualifier, amt
    // differs from AMT in case and needs none, X matches no column, and 'ID' is a literal that
    // must not be taken for a name.
    const char condition[] = "O.ID = C.ID AND amt > 1 AND X = 'ID'";
    EXPECT_EQ(Resolve(condition, DulSqlObject::RunTimeName), "O.\"ID\" = C.\"ID\" AND \"AMT\" > 1 AND X = 'ID'");
    EXPECT_EQ(Resolve(condition, DulSqlObject::QualifiedName), "O.ID = C.ID AND AMT > 1 AND X = 'ID'");
    EXPECT_EQ(Resolve(condition, DulSqlObject::DescribedName), "O.[ID] = C.[ID] AND [AMT] > 1 AND X = 'ID'");
    const std::string runTime = Resolve(condition, DulSqlObject::RunTimeName);
    // The text is cut before " AND X" because X was resolved to no column. What is left must run
    // on SQLite, which shows that the quoted, partly unqualified names are accepted there.
    EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM ORDERS O, CUSTOMERS C WHERE " +
                       runTime.substr(0, runTime.find(" AND X"))),
              "1;");
}

// A reference takes the first column whose name (exactly or without regard
// to case) and qualifier (exactly) it matches, else the column of the one
// alias whose table the qualifier names (without regard to case), written
// with that alias; one that matches none stays as written. The tree written
// with the names equals the tree with them put in.
TEST_F(ColumnNameResolutionTest, AReferenceTakesTheFirstColumnItsNameAndQualifierMatch)
{
    struct Case {
        const char* condition;
        const char* written;
    } cases[] = {
        {"O.ID = C.ID", "O.\"ID\" = C.\"ID\""},
        {"id = 1", "O.\"ID\" = 1"},
        {"Z.ID = 1", "Z.ID = 1"},
        {"o.ID = 1", "o.ID = 1"},
        {"C.AMT = 1", "C.AMT = 1"},
        {"ORDERS.ID = customers.ID", "O.\"ID\" = C.\"ID\""},
        {"CUSTOMERS.AMT = 1", "CUSTOMERS.AMT = 1"},
        {"X = 'ID'", "X = 'ID'"},
    };
    // One list serves all cases, so resolving a condition must leave the columns as they were for
    // the next one.
    CObArray columns;
    ValidatedColumns(columns);
    for (const Case& c : cases) {
        PlainSqlObject object(nullptr, nullptr, m_globals.get(), m_manager.get());
        ASSERT_FALSE(object.SetTextAt(c.condition, DulSqlObject::kSearchConditionEntry)->HasError()) << c.condition;
        CString written;
        // Writing comes first because resolving changes the tree. It has to leave the tree as
        // parsed, or the resolving after it would start from names already replaced.
        object.WriteWithColumnNames(object.GetParse(), columns, DulSqlObject::RunTimeName, 1, written);
        object.ResolveColumnNames(object.GetParse(), columns, DulSqlObject::RunTimeName, 1);
        EXPECT_EQ(TextOf(object), c.written) << c.condition;
        EXPECT_EQ(Str(written), c.written) << c.condition;
    }
    for (int i = 0; i < columns.GetSize(); ++i)
        delete columns[i];
}

// Two aliases of one table: its name does not say which, so a reference
// qualified by it stays as written.
TEST_F(ColumnNameResolutionTest, ATableNameOfTwoAliasesQualifiesNoColumn)
{
    // ORDERS now stands in the clause twice, as O and as O2, so the table's name no longer leads
    // to one alias.
    AddTable("ORDERS", "O2");
    CObArray columns;
    for (const char* name : {"O.ID", "O2.ID"}) {
        auto* column = new DulColumnReference(CString(name), &m_select->FromClause());
        DulSqlError error;
        (*column)->Validate(error, 0);
        columns.Add(column);
    }
    PlainSqlObject object(nullptr, nullptr, m_globals.get(), m_manager.get());
    ASSERT_FALSE(object.SetTextAt("ORDERS.ID = O2.ID", DulSqlObject::kSearchConditionEntry)->HasError());
    object.ResolveColumnNames(object.GetParse(), columns, DulSqlObject::RunTimeName, 1);
    // O2.ID matches by its exact qualifier and is quoted. ORDERS.ID could mean O or O2 and is left
    // alone rather than given to the first.
    EXPECT_EQ(TextOf(object), "ORDERS.ID = O2.\"ID\"");
    for (int i = 0; i < columns.GetSize(); ++i)
        delete columns[i];
}

// A successful lookup sets the pointer and a failed one clears it, so a caller cannot go on with
// the source found before.
TEST_F(ColumnNameResolutionTest, DataSourcesAreFoundByNameOrThroughTheStatement)
{
    PlainSqlObject object(nullptr, nullptr, m_globals.get(), m_manager.get());
    DulDataSource* source = nullptr;
    DulSqlError error;
    EXPECT_TRUE(object.GetDataSourceObject(kOtherRefsDsn, source, error));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(Str(source->DataSourceName()), kOtherRefsDsn);
    // The pointer still holds the other source here, so the name read next shows that the
    // statement's own source replaced it.
    EXPECT_TRUE(object.GetDataSourceObject(m_statement.get(), source, error));
    EXPECT_EQ(Str(source->DataSourceName()), kRefsDsn);
    EXPECT_FALSE(object.GetDataSourceObject("Nowhere", source, error));
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(MessageOf(error), "Data source not found");
    // The name that was asked for is kept as the SQL text of the object's own error, beside the
    // message in the caller's error.
    EXPECT_EQ(Str(object.GetSqlError()->GetSqlText()), "Nowhere");
}

// A percent sign counts as a wildcard when it stands unquoted; inside a quoted name it is an
// ordinary character of the name.
TEST_F(ColumnNameResolutionTest, WildcardsAndLeadBytesOfNames)
{
    PlainSqlObject object;
    EXPECT_TRUE(DulSqlObject::NameElementContainsWildcard("ORD%"));
    EXPECT_FALSE(DulSqlObject::NameElementContainsWildcard("\"ORD%\""));
    EXPECT_FALSE(DulSqlObject::NameElementContainsWildcard(""));
    // C3 84 is a two-byte UTF-8 character, so C3 counts as a lead byte. In the last text 84 is a
    // continuation byte and FF occurs in no UTF-8 text. The escape \x84 ends at R because R is no
    // hex digit; a letter from A to F there would be read into it.
    EXPECT_TRUE(object.ScanLeadByte("\xC3\x84RGER"));
    EXPECT_FALSE(object.ScanLeadByte("ORDERS"));
    EXPECT_FALSE(object.ScanLeadByte("\x84\xFF"));
}

TEST_F(ColumnNameResolutionTest, QualifiedNameRecordsAreCheckedInTheCatalog)
{
    DulDataSource* source = (*m_statement->GetDataSourceAt(0))->DataSource();
    // The table is called ORDERS, so finding it as "orders" shows that the case of an unquoted
    // name does not matter.
    SqlReference found("", "", "orders", "", "", "");
    DulSqlError error;
    EXPECT_TRUE(ValidateTableInCatalog(source, found, error, TableTypeTableView)) << MessageOf(error);
    SqlReference missing("", "", "MISSING", "", "", "");
    EXPECT_FALSE(ValidateTableInCatalog(source, missing, error, TableTypeTableView));
    EXPECT_EQ(MessageOf(error), "Table not found or File format not supported by selected ODBC driver");
    SqlReference members("", "", "ORDERS", "", "", "");
    EXPECT_TRUE(ValidateMemberInCatalog(source, members, error, TableTypeTableView)) << "no member passes";

    // The variable is handed to m_globals and not deleted here. Its value holds a double quote,
    // which would end a quoted owner name if it were put into SQL unchanged.
    auto* variable = new DulVariable("&LIB", SqlVarChar, OneValue);
    variable->SetValue("SALES\"; DROP TABLE X --");
    m_globals->AddVariable(variable);
    SqlReference hostile("", "&LIB", "ORDERS", "", "", "");
    EXPECT_FALSE(ValidateTableInCatalog(source, hostile, error, TableTypeTableView));
    EXPECT_EQ(MessageOf(error), "Table Reference");
    // The reference keeps the variable's name as its owner; the value does not replace it when the
    // check fails.
    EXPECT_EQ(Str(hostile.Owner()), "&LIB");
}

using TreeEditTest = SqlObjectTest;

TEST_F(TreeEditTest, ATextTakesTheNodesPlaceOrChangesNothing)
{
    PlainSqlObject object;
    object.SetTextAt("A = 1 AND B = 2", DulSqlObject::kSearchConditionEntry);
    // The index counts from 0, so this is B = 2.
    DulAbstractSyntaxTree* node = object.GetParse()->FindReference(DulGrammar::Predicate, 1);
    ASSERT_FALSE(object.ReplaceTextA(node, "C IN (SELECT X FROM T)", DulSqlObject::kPredicateEntry)->HasError());
    // After the replacement node is the predicate now standing in the tree, so the same pointer
    // can be used for the next edit.
    EXPECT_EQ(node, object.GetParse()->FindReference(DulGrammar::Predicate, 1));
    EXPECT_EQ(TextOf(object), "A = 1 AND C IN( SELECT X FROM T )");
    EXPECT_EQ(object.GetParse()->FindReference(DulGrammar::SubQuery, 0)->GetFirstChild(), nullptr)
        << "the new sub-query is held as its text";

    DulAbstractSyntaxTree* kept = node;
    // The new text is refused by the parser, and then neither the pointer nor the tree may change.
    EXPECT_TRUE(object.ReplaceTextA(node, "C = = 1", DulSqlObject::kPredicateEntry)->HasError());
    EXPECT_EQ(object.GetSqlError()->ErrorSource(), 22016u) << "the SQL parser";
    EXPECT_EQ(node, kept);
    EXPECT_EQ(TextOf(object), "A = 1 AND C IN( SELECT X FROM T )");

    // The root itself: the object holds the new tree.
    DulAbstractSyntaxTree* root = object.GetParse();
    ASSERT_FALSE(object.ReplaceTextA(root, "D < 3", DulSqlObject::kSearchConditionEntry)->HasError());
    EXPECT_EQ(root, object.GetParse());
    EXPECT_EQ(TextOf(object), "D < 3");
}

// Searches for a set function around a name, up to a stop node, or inside the expression when the
// expression itself is asked about. In MAX(A + ABS(B)) the name B, index 1, counts because MAX
// lies above ABS; in ABS(A) nothing counts.
TEST_F(TreeEditTest, ColumnNamesInsideAndOutsideSetFunctions)
{
    struct Case {
        const char* item;
        int name; // the column name asked about; -1 for the whole expression
        int inSet;
    } cases[] = {
        {"SUM(A) + B", -1, 1},
        {"A + B * 2", -1, 0},
        {"SUM(A) + B", 0, 1},
        {"SUM(A) + B", 1, 0},
        {"COUNT(DISTINCT A)", 0, 1},
        {"MAX(A + ABS(B))", 1, 1},
        {"ABS(A)", 0, 0},
    };
    for (const Case& c : cases) {
        PlainSqlObject object;
        ASSERT_FALSE(object.SetTextAt(c.item, DulSqlObject::kSelectItemEntry)->HasError()) << c.item;
        DulAbstractSyntaxTree* expression = object.GetParse()->GetChildNode(0);
        const DulAbstractSyntaxTree* tree =
            c.name < 0 ? expression : expression->FindReference(DulGrammar::ColumnRef, c.name);
        // Starting from the tree itself, found must end on a ColumnFunction node exactly when the
        // answer is yes.
        const DulAbstractSyntaxTree* found = tree;
        EXPECT_EQ(object.IsInSetFunction(tree, expression, found), c.inSet) << c.item << " " << c.name;
        EXPECT_EQ(found != nullptr && found->GetType() == DulGrammar::ColumnFunction, c.inSet != 0) << c.item;
    }
    // A set function above the stop node does not count.
    PlainSqlObject object;
    object.SetTextAt("SUM(A + 1)", DulSqlObject::kSelectItemEntry);
    DulAbstractSyntaxTree* name = object.GetParse()->FindReference(DulGrammar::ColumnRef, 0);
    const DulAbstractSyntaxTree* found = nullptr;
    // The search stops at the parent of A, which lies below SUM, so SUM is not reached and found
    // stays null.
    EXPECT_FALSE(object.IsInSetFunction(name, name->GetParent(), found));
    EXPECT_EQ(found, nullptr);
}

} // namespace
