// Result columns on a SQLite data source: names resolved, AS names taken
// out, result types (CASE typing included), default headings and formats,
// and select items shared, copied and archived.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"
#include "AssistantTestSupport.h"

#include <DulAbstractSyntaxTree.h>
#include <DulColumnReference.h>
#include <DulEditMask.h>
#include <DulEditMaskManager.h>
#include <DulGrammarCodes.h>
#include <DulProfileInfo.h>
#include <DulResultColumn.h>
#include <DulSelectClause.h>
#include <DulTableAlias.h>
#include <DulVariable.h>
#include <DulVariableManager.h>
#include <KvlSelectItem.h>
#include <KvlSqlFormat.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Fixture for the tests below. The base class supplies the statement, its SELECT and the SQLite
// data source; SetUp puts the one table ORDERS into the FROM clause as O, so both O.ID and a plain
// ID can be resolved by a column built over From().
class ResultColumnTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        RefsSqliteTest::SetUp();
        DulTableReference reference(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString("ORDERS"), Null(),
                                    Null());
        DulSqlError error;
        // The reference has to be found valid in the catalog before it is wrapped in an alias. A
        // fatal failure here leaves SetUp, and GoogleTest then skips the test body, so no test
        // runs over an empty FROM clause.
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        m_select->FromClause().InsertAlias(DulTableAlias("O", reference, nullptr), -1);
    }
    const DulFromClause* From() { return m_select->GetFromClause(); }
};

TEST_F(ResultColumnTest, CaseBranchesGiveOneType)
{
    // Each row gives the branch types in order, the common type, and the message and branch index
    // expected with it; 0 and -1 mean no error. For a character branch followed by an integer one,
    // the result stays SqlChar, and 22370 is reported at index 1, the first branch that does not
    // fit. Branches that are all null have no type to offer and give 22369 at index 0, but one
    // typed branch after them is enough to settle the type.
    struct {
        std::vector<SqlDataType> types;
        SqlDataType result;
        unsigned message;
        int index;
    } cases[] = {
        {{SqlSmallInt, SqlInteger, SqlDecimal}, SqlDecimal, 0, -1},
        {{SqlInteger, SqlReal}, SqlFloat, 0, -1},
        {{SqlReal, SqlDouble}, SqlFloat, 0, -1},
        {{SqlChar, SqlVarChar}, SqlChar, 0, -1},
        {{SqlDate, SqlDate}, SqlDate, 0, -1},
        {{SqlChar, SqlInteger}, SqlChar, 22370, 1},
        {{SqlDate, SqlTime}, SqlDate, 22370, 1},
        {{SqlNull, SqlNull}, SqlNull, 22369, 0},
        {{SqlNull, SqlNull, SqlInteger}, SqlInteger, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        DulSqlError error;
        // Starts at a value no row expects, so a row that wants -1 also proves that the call
        // writes the index when there is no error.
        int index = 99;
        EXPECT_EQ(DulResultColumn::ComputeCaseResultType(c.types, error, index), c.result);
        EXPECT_EQ(error.HasError() ? error.Message() : 0u, c.message);
        EXPECT_EQ(index, c.index);
    }
    // Null fits a typed branch but not another null. This agrees with the table: two nulls alone
    // are an error, while nulls beside an integer take the integer's type.
    EXPECT_FALSE(DulResultColumn::IsCompatibleDataType(SqlNull, SqlNull));
    EXPECT_TRUE(DulResultColumn::IsCompatibleDataType(SqlNull, SqlDate));
}

TEST_F(ResultColumnTest, ExpressionsResolveTheirNamesAndKnowTheirTypes)
{
    // The references column counts occurrences, not different columns: the long CASE names O.ID
    // six times and O.NAME once, which makes seven. A name that no column matches becomes a
    // character literal, so UNKNOWN_NAME has type SqlChar and adds nothing to the count.
    struct {
        const char* text;
        SqlDataType type;
        int references;
    } cases[] = {
        {"O.ID", SqlAllTypes, 1},
        {"NAME", SqlVarChar, 1},
        {"O.NAME || O.ID", SqlVarChar, 2},
        {"O.ID + 1", SqlAllTypes, 1},
        {"-O.ID", SqlAllTypes, 1},
        {"COUNT(*)", SqlBigInt, 0},
        {"MAX(O.NAME)", SqlVarChar, 1},
        {"SUM(DISTINCT O.ID)", SqlBigInt, 1},
        {"1", SqlBigInt, 0},
        {"'a'", SqlChar, 0},
        {"{d '2020-01-31'}", SqlDate, 0},
        {"{fn CURDATE()}", SqlDate, 0},
        {"YEAR('1999-12-31')", SqlBigInt, 0},
        // A function whose result is a number has that type, whatever its argument.
        {"LENGTH(O.NAME)", SqlInteger, 1},
        {"{fn LENGTH(O.NAME)}", SqlInteger, 1},
        {"LOCATE('e', O.NAME)", SqlInteger, 1},
        {"UCASE(O.NAME)", SqlVarChar, 1},
        {"CONVERT(O.ID, SQL_CHAR)", SqlChar, 1},
        {"CASE WHEN O.ID = 1 THEN 'one' ELSE O.NAME END", SqlChar, 2},
        {"CASE O.ID WHEN 1 THEN O.NAME ELSE 'two' END", SqlChar, 2},
        // The type comes from the seventh name: more names than a column holds while it is built.
        {"CASE WHEN O.ID = 1 OR O.ID = 2 OR O.ID = 3 OR O.ID = 4 OR O.ID = 5 OR O.ID = 6 THEN O.NAME END", SqlVarChar,
         7},
        {"UNKNOWN_NAME", SqlChar, 0},
        // A name made a literal on the way does not end the walk over the names.
        {"UNKNOWN_NAME || O.NAME || O.ID", SqlChar, 2},
    };
    // SqlAllTypes in the table stands for the catalog's type of ID.
    const SqlDataType idType = (*DulResultColumn(CString("ID"), From()).GetColumnReferenceAt(0))->DataType();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DulResultColumn column(CString(c.text), From());
        ASSERT_FALSE(column.GetSqlError()->HasError()) << MessageOf(*column.GetSqlError());
        // The type of ID is the one the driver reports, so the rows that depend on it are compared
        // with what a plain ID column gave above and not with a fixed type.
        EXPECT_EQ(column.GetResultType(), c.type == SqlAllTypes ? idType : c.type);
        EXPECT_EQ(column.GetNumberOfColumnReferences(), c.references);
    }
    // Branches of mixed types still parse. The error is looked for after the result type has been
    // worked out from the parse tree, and it is the 22370 that ComputeCaseResultType gives for a
    // character branch followed by a number.
    DulResultColumn mismatch(CString("CASE WHEN O.ID = 1 THEN 'x' ELSE 2 END"), From());
    mismatch.GetResultType(mismatch.GetParse());
    EXPECT_EQ(mismatch.GetSqlError()->Message(), 22370u);
}

// The tests of an expression's shape, and its references found from a
// place in their list on.
TEST_F(ResultColumnTest, ShapesAndReferencesAnswerTheirTests)
{
    // The single column is 1 when the set function's argument is one plain column. SUM(O.AMT +
    // O.ID) therefore still reports Sum as its function but has 0 there, and a bare O.ID has 0
    // throughout because it has no set function.
    const struct {
        const char* text;
        int literalKind; // 0: not a literal
        int single;
        int function;
        int distinct;
    } cases[] = {
        {"1", DulGrammar::Number, 0, 0, 0},
        {"'a'", DulGrammar::StringLiteral, 0, 0, 0},
        {"O.ID", 0, 0, 0, 0},
        {"COUNT(DISTINCT O.ID)", 0, 1, DulSelectClause::Count, 1},
        {"COUNT(O.NAME)", 0, 1, DulSelectClause::Count, 0},
        {"SUM(O.AMT + O.ID)", 0, 0, DulSelectClause::Sum, 0},
        {"MAX(O.NAME)", 0, 1, DulSelectClause::Maximum, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DulResultColumn column(CString(c.text), From());
        ASSERT_FALSE(column.GetSqlError()->HasError()) << MessageOf(*column.GetSqlError());
        // Both start at values that show whether the calls wrote them: for an expression that is
        // no literal the kind must come back as 0, not stay -1.
        int kind = -1;
        DulAbstractSyntaxTree* literal = nullptr;
        EXPECT_EQ(column.IsLiteral(kind), c.literalKind != 0);
        EXPECT_EQ(kind, c.literalKind);
        EXPECT_EQ(column.IsLiteral(literal), c.literalKind != 0);
        // The tree overload hands back the Literal node whichever kind of literal it holds; the
        // number or string distinction comes only from the overload with the int. Without a
        // literal the pointer is null, counted here as 0.
        EXPECT_EQ(literal != nullptr ? literal->GetType() : 0, c.literalKind != 0 ? DulGrammar::Literal : 0);
        // The function code must be written even when the call answers 0, as the SUM row and the
        // rows without a function show.
        int function = -1, distinct = -1;
        EXPECT_EQ(column.IsSingleSummaryColumn(function, distinct), c.single);
        EXPECT_EQ(function, c.function);
        EXPECT_EQ(column.IsDistinctColumn(), c.distinct);
        EXPECT_FALSE(column.IsAssociativeJoinColumn());
    }

    // The references are kept in the order written: ID at 0, AMT at 1 and ID again at 2.
    DulResultColumn sum(CString("O.ID + O.AMT * O.ID"), From());
    ASSERT_EQ(sum.GetNumberOfColumnReferences(), 3);
    const DulColumnReference& id = *sum.GetColumnReferenceAt(0);
    // The search begins at the given place, that place included, and returns a place in the whole
    // list. From 0 it finds the first ID, from 1 it passes over AMT to the second at 2, and from
    // 3, just past the end, it gives -1.
    EXPECT_EQ(sum.FindColumnReference(id, 0), 0);
    EXPECT_EQ(sum.FindColumnReference(id, 1), 2);
    EXPECT_EQ(sum.FindColumnReference(id, 3), -1);
    EXPECT_EQ(sum.FindColumnReference(*sum.GetColumnReferenceAt(1), 0), 1);
    // A reference owned by another column can be searched for, since the match is by the column
    // meant and not by list membership. NAME is not in this sum, so the answer is -1. The
    // temporary column lives until the whole expression is done, which keeps its reference valid
    // during the call.
    EXPECT_EQ(sum.FindColumnReference(*DulResultColumn(CString("O.NAME"), From()).GetColumnReferenceAt(0), 0), -1);

    ObjectModelTexts texts;
    DulResultColumn all(CString("O.*"), From());
    EXPECT_EQ(MessageOf(*all.GetSqlError()), "O.* is not supported");
    // The error keeps the piece of SQL it refuses, so a caller can show it beside the message.
    EXPECT_EQ(Str(all.GetSqlError()->GetSqlText()), "O.*");
}

// The texts are written from the column's own tree without a copy: each
// must read as the copy with its names rewritten does, in every format,
// with names no column matches left as written.
TEST_F(ResultColumnTest, TreesWriteTheirNamesAsARewrittenCopyReads)
{
    const char* texts[] = {"O.ID", "NAME", "O.NAME || O.ID", "-O.ID + (O.ID * 2)", "MAX(DISTINCT O.NAME)",
                           "CASE WHEN O.ID = 1 THEN 'one' ELSE O.NAME END", "{fn UCASE(O.NAME)}", "UNKNOWN_NAME",
                           "1", "(O.ID)", "O.\"NAME\"", "\"O\".ID"};
    const DulSqlObject::ColumnNameFormat formats[] = {DulSqlObject::QualifiedSystemName, DulSqlObject::QualifiedName,
                                                      DulSqlObject::DescribedName, DulSqlObject::RunTimeName,
                                                      DulSqlObject::ListBoxName};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        DulResultColumn column(CString(text), From());
        // Two lists of references to match against: all of them, and just the first. With O.NAME
        // || O.ID the second list holds only O.NAME, so O.ID has no match and must come out as
        // written. A CObArray does not own its elements, so the references still belong to the
        // column.
        CObArray all, first;
        for (int i = 0; i < column.GetNumberOfColumnReferences(); ++i)
            all.Add(const_cast<DulColumnReference*>(column.GetColumnReferenceAt(i)));
        if (all.GetSize() > 0)
            first.Add(all[0]);
        // The first column name inside the tree, so that writing is tested from a subtree as well
        // as from the root. An expression such as 1 has no such node, and the null is skipped in
        // the innermost loop.
        DulAbstractSyntaxTree* name = column.GetParse()->FindReference(DulGrammar::ColumnRef, 0);
        for (DulAbstractSyntaxTree* tree : {column.GetParse(), name}) {
            for (const CObArray* columns : {&all, &first}) {
                for (const auto format : formats) {
                    for (int qualify : {0, 1}) {
                        if (tree == nullptr)
                            continue;
                        // ResolveColumnNames rewrites the tree it is given, so each combination
                        // works on a new copy. Running it on the column's own tree would change
                        // what WriteWithColumnNames reads here and in the later rounds.
                        DulAbstractSyntaxTree copy(*tree, 0);
                        column.ResolveColumnNames(&copy, const_cast<CObArray&>(*columns), format, qualify);
                        CString expected, written;
                        copy.GetString(expected, 0, 0);
                        column.WriteWithColumnNames(tree, *columns, format, qualify, written);
                        EXPECT_EQ(Str(written), Str(expected)) << "format " << format << " qualify " << qualify;
                    }
                }
            }
        }
    }
}

TEST_F(ResultColumnTest, TheDateWrapperFitsItsColumn)
{
    // The size the driver reports for ID decides which date keyword fits, so it is read from the
    // resolved reference and not assumed.
    long precision = 0;
    (*DulResultColumn(CString("O.ID"), From()).GetColumnReferenceAt(0))->GetPrecision(precision);
    const char* keywords[] = {"YYDDD", "YYMMDD", "CYYMMDD", "YYYYMMDD"};
    // SQLite's driver reports its own column sizes; a keyword of another
    // length is refused, one of the same length (when there is one) is not.
    std::string fits = "EXCELSRL", other;
    // The conditional picks which string is assigned to. The keywords have the lengths 5, 6, 7 and
    // 8, so at most one can match and other is set whatever the driver reports. With a precision
    // of 8, fits becomes YYYYMMDD and other ends as CYYMMDD; with 10, fits stays EXCELSRL, which
    // is accepted without a length match, and other ends as YYYYMMDD.
    for (const char* keyword : keywords)
        (static_cast<long>(strlen(keyword)) == precision ? fits : other) = keyword;
    // Message 0 means the column is accepted. A keyword of the wrong length gives 22049, while a
    // character argument gives 22044 in DATE and ABS; YEAR takes its date as a character literal
    // without complaint.
    struct {
        std::string text;
        unsigned message;
    } cases[] = {
        {"DATE(O.ID, EXCELSRL)", 0},
        {"DATE(O.ID, hyf)", 0},
        {"DATE(O.ID, " + fits + ")", 0},
        {"DATE(O.ID, " + other + ")", 22049},
        {"DATE(O.NAME, YYMMDD)", 22044},
        {"YEAR('1999-12-31')", 0},
        {"ABS('x')", 22044},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DulResultColumn column(CString(c.text.c_str()), From());
        EXPECT_EQ(column.GetSqlError()->HasError() ? column.GetSqlError()->Message() : 0u, c.message);
    }
}

TEST_F(ResultColumnTest, TheAsNameLeavesTheTreeForTheSelectItem)
{
    // The parsed AS name is moved out of the tree into the alias and the select item. The text and
    // the reference count then cover only the expression, here the two uses of O.ID.
    DulResultColumn column(CString("O.ID * O.ID AS SQUARE"), From());
    ASSERT_FALSE(column.GetSqlError()->HasError());
    EXPECT_EQ(Str(column.Alias()), "SQUARE");
    EXPECT_EQ(Str(column.SelectItemName()), "SQUARE");
    CString text;
    column.GetText(text);
    EXPECT_EQ(Str(text), "O.ID * O.ID");
    EXPECT_EQ(column.GetNumberOfColumnReferences(), 2);
    // Both ends of the range are checked: 2 is the count itself, one past the last reference, and
    // -1 lies before the first. Each gives null.
    EXPECT_EQ(column.GetColumnReferenceAt(2), nullptr);
    EXPECT_EQ(column.GetColumnReferenceAt(-1), nullptr);
    // Table positions count from 0, and O is the only table in the FROM clause.
    EXPECT_EQ(column.MaxTableReference(), 0);

    // A name in double quotes that matches no column is turned into a character literal, and the
    // apostrophe inside it has to be doubled or the literal would end after the O. Running the
    // text proves that SQLite reads it back as the same seven characters.
    DulResultColumn quoted(CString("\"O'Brien\""), From());
    quoted.GetText(text);
    EXPECT_EQ(Str(text), "'O''Brien'");
    EXPECT_EQ(RefsRows("SELECT " + Str(text) + " FROM ORDERS WHERE ID = 1"), "O'Brien;");
}

TEST_F(ResultColumnTest, HeadingsAndFormatsFallBackToTheColumnsOnSqlite)
{
    DulResultColumn name(CString("O.NAME"), From());
    EXPECT_EQ(name.FormatInfo().Width(), 20.0); // VARCHAR(20)
    EXPECT_EQ(name.FormatInfo().DataAlignment(), DulFormatInfo::Left);
    EXPECT_FALSE(name.FormatInfo().HeadingText().IsEmpty());
    // A numeric expression is aligned to the right, where the character column above goes to the
    // left.
    DulResultColumn sum(CString("O.ID + 1"), From());
    EXPECT_EQ(sum.FormatInfo().DataAlignment(), DulFormatInfo::Right);
    // A column can be made from a type alone, with no text and no FROM clause; its width and
    // result type then follow from that type.
    DulResultColumn typed(SqlDouble);
    EXPECT_EQ(typed.FormatInfo().Width(), 13.0);
    EXPECT_EQ(typed.GetResultType(), SqlDouble);
    // The setting is static and so shared by every column. It is switched off again straight after
    // the constructor, which keeps it from reaching other tests and also shows that the heading is
    // chosen while the column is built, not when it is read. The heading is the alias without its
    // quotes.
    DulResultColumn::AllowColumnNameHeading(1);
    DulResultColumn headed(CString("O.AMT AS \"Amount due\""), From());
    DulResultColumn::AllowColumnNameHeading(0);
    EXPECT_EQ(Str(headed.FormatInfo().HeadingText()), "Amount due");
}

TEST_F(ResultColumnTest, SelectItemsShareBodiesAndCopyContents)
{
    // A KvlSelectItem is a handle to a counted body: copying the handle shares the body, and
    // Copies() tells how many handles hold it. The inner block raises the count to 2, and the end
    // of b brings it back to 1.
    KvlSelectItem a(7);
    a->SetName("N");
    {
        KvlSelectItem b(a);
        EXPECT_TRUE(b == a);
        EXPECT_EQ(a->Copies(), 2);
    }
    EXPECT_EQ(a->Copies(), 1);
    // The same number and name as a, but a body of its own. Equality asks whether two handles
    // share one body, so equal contents are not enough.
    KvlSelectItem other(7);
    other->SetName("N");
    EXPECT_FALSE(other == a);
    other->SetDescription("described");
    KvlSelectItem shared(a);
    // DeepCopy writes the contents into the body a already holds and does not attach a to another
    // one. The description therefore shows up through shared as well, and the count stays at 2.
    a.DeepCopy(other);
    EXPECT_EQ(Str(shared->Description()), "described");
    EXPECT_EQ(a->Copies(), 2);
    // Neither assigning a handle to itself nor assigning one that already shares the body may
    // change the count.
    a = a;
    a = shared;
    EXPECT_EQ(a->Copies(), 2);

    DulResultColumn column(CString("O.ID AS NUMBER"), From());
    KvlSelectItem fresh;
    // Afterwards the handle and the column's own select item hold one body, hence the count of 2,
    // and that body is named after the column's AS name.
    fresh->Associate(column, 1);
    EXPECT_TRUE(column.SelectItem() == fresh);
    EXPECT_EQ(Str(fresh->Name()), "NUMBER");
    EXPECT_EQ(fresh->Copies(), 2);
}

// Writes the items one after another into a single archive. That is what lets a body met a second
// time be recognised as already stored.
std::vector<BYTE> StoreItems(std::vector<KvlSelectItem>& items)
{
    return Store([&](CArchive& ar) {
        for (auto& item : items)
            item.Serialize(ar);
    });
}

TEST_F(ResultColumnTest, ASelectItemBodyIsStoredOnceAndComesBackShared)
{
    // One item with its contents set first; the push_back below then adds a second handle to the
    // same body, not a second body.
    std::vector<KvlSelectItem> items(1, KvlSelectItem(3));
    items[0]->SetName("TOTAL");
    items[0]->SetDescription("Sum of the orders");
    items[0]->FormatInfo().SetWidth(42);
    items.push_back(items[0]);
    std::vector<BYTE> bytes = StoreItems(items);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    KvlSelectItem first, second;
    // Both handles are read from the same archive, in the order they were stored, so the second
    // can be tied to the body the first one loaded.
    first.Serialize(ar);
    second.Serialize(ar);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first->Copies(), 2);
    EXPECT_EQ(first->SelectItemHandle(), 3u);
    EXPECT_EQ(Str(first->Description()), "Sum of the orders");
    EXPECT_EQ(first->FormatInfo().Width(), 42.0);

    // Back to one item, so that every shortened copy ends inside the only item's data. With two
    // stored, a cut could fall after the first item and loading that one would rightly succeed.
    items.pop_back();
    bytes = StoreItems(items);
    // Cuts after two bytes, in the middle and one byte before the end. Each must end in an
    // exception and not in a half-filled item taken as good.
    for (size_t cut : {size_t(2), bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        std::vector<BYTE> part(bytes.begin(), bytes.begin() + cut);
        CMemFile in(part.data(), static_cast<UINT>(part.size()));
        CArchive load(&in, CArchive::load);
        KvlSelectItem item(9);
        bool refused = false;
        try {
            item.Serialize(load);
        } catch (CException* e) {
            // MFC exceptions are thrown as pointers, and the handler that ends them frees them
            // with Delete.
            e->Delete();
            refused = true;
        }
        EXPECT_TRUE(refused);
    }
}

} // namespace

namespace {

TEST_F(ResultColumnTest, AliasesAreQuotedByTheOneQuotingRule)
{
    // A plain name is written bare, while a name with a space, a doubled quote or a reserved word
    // keeps its quotes, so those rows come back exactly as typed. The row with X expects the
    // expression alone, with no AS.
    struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"O.ID + 1 AS TOTAL", "O.ID + 1 AS TOTAL"},
        {"O.ID + 1 AS \"my total\"", "O.ID + 1 AS \"my total\""},
        {"O.ID + 1 AS \"O\"\"B\"", "O.ID + 1 AS \"O\"\"B\""},
        {"O.ID + 1 AS X", "O.ID + 1"},
        {"O.ID + 1 AS \"SELECT\"", "O.ID + 1 AS \"SELECT\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DulResultColumn column(CString(c.text), From());
        ASSERT_FALSE(column.GetSqlError()->HasError()) << MessageOf(*column.GetSqlError());
        CString text;
        DulSqlError error;
        // The edit text puts the alias back behind the expression, unlike GetText, which gives
        // only what is left in the tree.
        column.GetSqlText(KvlSqlFormat(OrvelEditTextFormat), text, error);
        EXPECT_EQ(Str(text), c.written);
    }
    // An alias that does not parse leaves no column behind it.
    DulResultColumn broken(CString("O.ID AS my total"), From());
    EXPECT_TRUE(broken.GetSqlError()->HasError());
}

// Whether a column is written with an AS name reading as a given name is
// the alias rule and the select item name taken together.
TEST_F(ResultColumnTest, AColumnIsAliasedAsTheNameItsAliasRuleAndItemNameGive)
{
    // All combinations are tried: 7 items, 6 item names, 2 alias settings and 7 names make 588
    // checks. A null item name leaves the name the column was made with, while an empty string
    // replaces it with an empty one.
    const char* items[] = {"O.ID", "ID", "O.ID + 1", "O.ID + 1 AS TOTAL", "O.NAME AS ID", "O.ID AS id", "'x'"};
    const char* itemNames[] = {nullptr, "", "ID", "id", "TOTAL", "NAME"};
    const char* names[] = {"ID", "id", "TOTAL", "NAME", "O.ID + 1", "", "'x'"};
    for (const char* item : items) {
        for (const char* itemName : itemNames) {
            for (int aliases = 0; aliases < 2; ++aliases) {
                // Built anew for each combination, because SetName and UseAliasesInText change the
                // column and would carry over into the next round.
                DulResultColumn column(CString(item), From());
                ASSERT_FALSE(column.GetSqlError()->HasError()) << item;
                if (itemName != nullptr)
                    column.SelectItem()->SetName(itemName);
                column.UseAliasesInText(aliases);
                for (const char* name : names) {
                    SCOPED_TRACE(std::string(item) + " / " + (itemName ? itemName : "(as made)") + " / " + name);
                    // Case is ignored, so an item named id is aliased as ID too. An empty name can
                    // match only an empty item name, and only while the column needs an alias at
                    // all.
                    const bool expected =
                        column.NeedsAlias() && column.SelectItemName().CompareNoCase(name) == 0;
                    EXPECT_EQ(column.IsAliasedAs(name) != 0, expected);
                }
            }
        }
    }
}

// An older result column (schema word -1): its format comes before the
// references, it has no item number, select item or alias.
TEST_F(ResultColumnTest, AnOlderColumnTakesItsFormatAndNumbersNothing)
{
    // The fields have no tags, so they must be written in exactly the order the loader takes them
    // for this schema: format, reference count, text, result type.
    std::vector<BYTE> bytes = Store([](CArchive& ar) {
        ar << static_cast<WORD>(0xFFFF) << static_cast<WORD>(0xFFFE);
        DulFormatInfo format;
        format.SetWidth(17);
        format.Serialize(ar);
        ar.WriteCount(0);
        ar << CString("AMT * 2") << static_cast<DWORD>(SqlDecimal);
    });
    const auto length = static_cast<UINT>(bytes.size());
    CMemFile in(bytes.data(), length);
    CArchive ar(&in, CArchive::load);
    DulResultColumn column;
    column.Serialize(ar);
    CString text;
    column.GetText(text);
    EXPECT_EQ(Str(text), "AMT * 2");
    EXPECT_EQ(column.FormatInfo().Width(), 17.0);
    // This schema stores no item number, so the column has to report 0.
    EXPECT_EQ(column.ItemNumber(), 0);
    EXPECT_EQ(column.GetResultType(), SqlDecimal);
}

// Sent to the data source an expression's variables are values; the edit
// text keeps them.
TEST_F(ResultColumnTest, RunTimeTextsResolveVariablesAndEditTextsKeepThem)
{
    // The variable goes into the global manager, where the name behind && is looked up; its value
    // is given as text although its type is integer.
    auto* extra = new DulVariable("EXTRA", SqlInteger, OneValue);
    extra->SetValue("5");
    m_globals->AddVariable(extra);
    DulResultColumn column(CString("O.ID + &&EXTRA"), From());
    ASSERT_FALSE(column.GetSqlError()->HasError()) << MessageOf(*column.GetSqlError());
    CString text;
    DulSqlError error;
    ASSERT_TRUE(column.GetRunTimeText(text, error, 1)) << MessageOf(error);
    EXPECT_EQ(Str(text).find("&&"), std::string::npos) << Str(text);
    // The rows are compared instead of the text, so the test does not depend on how the value is
    // spelled. With EXTRA at 5, each row must equal ID + 5.
    EXPECT_EQ(RefsRows("SELECT " + Str(text) + " FROM ORDERS O ORDER BY ID"),
              RefsRows("SELECT ID + 5 FROM ORDERS ORDER BY ID"));
    ASSERT_TRUE(column.GetSqlText(KvlSqlFormat(OrvelEditTextFormat), text, error)) << MessageOf(error);
    EXPECT_NE(Str(text).find("&&EXTRA"), std::string::npos) << Str(text);

    DulResultColumn unknown(CString("O.ID + &&MISSING"), From());
    // The text still holds the edit text from above, so finding it empty proves that a refused
    // call clears it. No half-resolved SQL is left for a caller to send.
    EXPECT_FALSE(unknown.GetRunTimeText(text, error, 1));
    EXPECT_EQ(Str(text), "");
    EXPECT_TRUE(error.HasError());
}

// Without a host edit code each type gets its default mask: numbers the
// user's numeric form, characters, dates, times and timestamps theirs.
TEST_F(ResultColumnTest, EachTypeGetsItsDefaultMask)
{
    DulEditMaskManager masks; // keeps the shared mask list alive
    CString numeric;
    DulProfileInfo::DefaultNumericMask(numeric);
    struct Case {
        const char* item;
        DulEditMask::Type type;
    } cases[] = {
        {"O.NAME", DulEditMask::Character},
        {"O.ID + 1", DulEditMask::Numeric},
        {"{d '2020-01-02'}", DulEditMask::Date},
        {"{t '10:11:12'}", DulEditMask::Time},
        {"{ts '2020-01-02 10:11:12'}", DulEditMask::TimeStamp},
    };
    for (const Case& c : cases) {
        DulResultColumn column(CString(c.item), From());
        ASSERT_FALSE(column.GetSqlError()->HasError()) << c.item << ": " << MessageOf(*column.GetSqlError());
        DulEditMask* mask = column.FormatInfo().EditMask();
        ASSERT_NE(mask, nullptr) << c.item;
        EXPECT_EQ(mask->GetType(), c.type) << c.item;
    }
    DulResultColumn sum(CString("O.ID + 1"), From());
    // A format given the user's numeric mask directly must end up with the very same mask object
    // as the sum, so pointers are compared here and not the mask texts.
    DulFormatInfo userForm;
    ASSERT_TRUE(userForm.SetEditMask(numeric, DulEditMask::Numeric));
    EXPECT_EQ(sum.FormatInfo().EditMask(), userForm.EditMask()) << "the shared mask of the user's numeric form";
    DulResultColumn typed(SqlDouble);
    ASSERT_NE(typed.FormatInfo().EditMask(), nullptr);
    EXPECT_EQ(typed.FormatInfo().EditMask()->GetType(), DulEditMask::Numeric);
}

// Columns of schemas -2 to -4, written as the older programs wrote them:
// -2 adds the item number (the select item's handle), -3 the select item
// itself, -4 the alias; each still carries the format the item takes.
TEST_F(ResultColumnTest, OlderColumnSchemasGiveTheirItemsWhatTheyHold)
{
    // Each schema appends to the one before it, so one writer serves all three and adds the later
    // fields by comparing the schema number. As the numbers run downwards, <= -3 covers both -3
    // and -4.
    for (short schema : {-2, -3, -4}) {
        std::vector<BYTE> bytes = Store([&](CArchive& ar) {
            ar << static_cast<WORD>(schema) << static_cast<WORD>(0xFFFE);
            DulFormatInfo format;
            format.SetWidth(17);
            format.Serialize(ar);
            ar.WriteCount(0);
            // The last value is the item number 4, which the schema -1 column above does not have.
            ar << CString("AMT * 2") << static_cast<DWORD>(SqlDecimal) << static_cast<DWORD>(4);
            if (schema <= -3) {
                KvlSelectItem item(9);
                item->SetName("DOUBLED");
                item.Serialize(ar);
            }
            if (schema <= -4)
                ar << CString("\"Twice\"");
        });
        DulResultColumn column;
        ASSERT_TRUE(LoadObject(column, bytes)) << schema;
        CString text;
        column.GetText(text);
        EXPECT_EQ(Str(text), "AMT * 2") << schema;
        EXPECT_EQ(column.ItemNumber(), 4) << schema;
        // With no item stored, schema -2 makes the handle from the item number 4. From -3 on the
        // stored item brings its own handle 9, and the column's item number stays 4 beside it.
        EXPECT_EQ(column.SelectItemHandle(), schema == -2 ? 4u : 9u) << schema;
        EXPECT_EQ(Str(column.SelectItem()->Name()), schema == -2 ? "" : "DOUBLED") << schema;
        // The alias comes back as stored, quotes included, while the schemas before -4 leave it
        // empty.
        EXPECT_EQ(Str(column.Alias()), schema == -4 ? "\"Twice\"" : "") << schema;
        // The width 17 was written only in the column's own format, so finding it here shows that
        // this format is the one used even when a select item was stored too.
        EXPECT_EQ(column.FormatInfo().Width(), 17.0) << schema;
        EXPECT_EQ(column.GetResultType(), SqlDecimal) << schema;
    }
}

} // namespace
