// ROLAP and look-up properties of select items: bodies shared copy-on-write,
// their archive, and the constraint texts a result column writes from them.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulConditionClause.h>
#include <DulGroupByClause.h>
#include <DulResultColumn.h>
#include <DulSelectClause.h>
#include <DulTableAlias.h>
#include <KvlRolapProperty.h>
#include <KvlSelectItem.h>
#include <KvlSqlFormat.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <vector>

namespace {

TEST(RolapPropertyTest, SharedBodiesAreCopiedBeforeAChange)
{
    KvlRolapProperty a("A", 3, "", "");
    a.AddConstraint(" > 1");
    KvlRolapProperty b(a);
    // Copying hands over the body pointer; the setter called next on b then takes a private copy,
    // so a keeps its alias.
    EXPECT_EQ(a.Body(), b.Body());
    b.SetAlias("B");
    EXPECT_NE(a.Body(), b.Body());
    EXPECT_EQ(Str(a.Alias()), "A");
    KvlRolapProperty c(a);
    c.RemoveAllConstraints();
    EXPECT_EQ(a.NumberOfConstraints(), 1);
    EXPECT_EQ(c.NumberOfConstraints(), 0);
    // A look-up name whose second part is empty leaves the column type at 3; with both parts
    // filled in, the type becomes 1.
    c.SetLookUpName("T", "");
    EXPECT_EQ(c.ColumnType(), 3);
    c.SetLookUpName("T", "COL");
    EXPECT_EQ(c.ColumnType(), 1);
    // By now b and c have bodies of their own, so a alone holds this one. Assigning a to itself
    // must not let go of the body before taking it again, or the constraint would be lost.
    a = a;
    EXPECT_EQ(Str(a.ConstraintAt(0)), " > 1");
    EXPECT_EQ(Str(a.ConstraintAt(5)), "");
    a.RemoveConstraintAt(7); // out of range: nothing
    a.ReplaceConstraintAt(-1, "x");
    EXPECT_EQ(a.NumberOfConstraints(), 1);
    // Built on its own, d has a different body, so equality goes by contents; the cube flag counts
    // among them.
    KvlRolapProperty d("A", 3, "", "");
    d.AddConstraint(" > 1");
    EXPECT_TRUE(d == a);
    d.SetDisplayInCube(0);
    EXPECT_FALSE(d == a);
    EXPECT_TRUE(KvlLookupProperty(4) == KvlLookupProperty(4));
    EXPECT_FALSE(KvlLookupProperty(4) == KvlLookupProperty(5));
}

TEST(RolapPropertyTest, ASelectItemWithPropertiesComesBackWithoutConstraints)
{
    KvlSelectItem item(5);
    KvlRolapProperty rolap("CUBE", 2, "LOOK", "UP");
    rolap.AddConstraint(" > 1");
    // The loaded property reports that it is displayed again: neither this flag nor the constraint
    // comes back from the archive.
    rolap.SetDisplayInCube(0);
    item->AddProperty(rolap);
    item->AddProperty(rolap); // two properties sharing one body
    item->AddProperty(KvlLookupProperty(7));
    CMemFile file;
    {
        // The inner block ends the storing archive before the file is measured, since its buffer
        // is flushed to the file when it is destroyed; without that the length could fall short.
        CArchive ar(&file, CArchive::store);
        item.Serialize(ar);
    }
    const auto length = static_cast<UINT>(file.GetLength());
    std::vector<BYTE> bytes(length);
    file.SeekToBegin();
    file.Read(bytes.data(), length);
    CMemFile in(bytes.data(), length);
    CArchive ar(&in, CArchive::load);
    KvlSelectItem back;
    back.Serialize(ar);
    ASSERT_EQ(back->InstancesOfProperty(KvlRolapProperty::kRolapProperty), 2);
    auto* first = dynamic_cast<KvlRolapProperty*>(back->GetProperty(KvlRolapProperty::kRolapProperty, 0));
    auto* second = dynamic_cast<KvlRolapProperty*>(back->GetProperty(KvlRolapProperty::kRolapProperty, 1));
    ASSERT_NE(first, nullptr);
    // The sharing comes back as well: both properties point to one body again, not to two equal
    // ones.
    EXPECT_EQ(first->Body(), second->Body());
    EXPECT_EQ(Str(first->Alias()), "CUBE");
    CString lookUpFirst;
    EXPECT_EQ(Str(first->LookUpName(lookUpFirst)), "UP");
    EXPECT_TRUE(first->IsDisplayInCube());
    EXPECT_EQ(first->NumberOfConstraints(), 0);
    auto* lookUp = dynamic_cast<KvlLookupProperty*>(back->GetProperty(KvlLookupProperty::kLookupProperty, 0));
    ASSERT_NE(lookUp, nullptr);
    EXPECT_EQ(lookUp->ColumnType(), 7);
}

class RolapConstraintTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        RefsSqliteTest::SetUp();
        DulTableReference reference(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString("ORDERS"), Null(),
                                    Null());
        DulSqlError error;
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        // Gives the clause the alias O for ORDERS, so the tests can write O.ID without parsing a
        // FROM text; the reference is validated before it goes in.
        m_select->FromClause().InsertAlias(DulTableAlias("O", reference, nullptr), -1);
    }
    // Builds a fresh column for each call and asks it for the condition its constraints make. The
    // clause number tells where that condition is to stand: SUM(O.ID) answers for 2, the HAVING
    // clause, and gives an empty text for 1, the WHERE clause.
    std::string Constraints(const char* column, std::vector<const char*> constraints, int clause = 1)
    {
        DulResultColumn result(CString(column), m_select->GetFromClause());
        KvlRolapProperty rolap;
        for (const char* c : constraints)
            rolap.AddConstraint(c);
        result.SelectItem()->AddProperty(rolap);
        CString out;
        result.GetRolapConstraints(clause, out);
        m_error = *result.GetSqlError();
        return Str(out);
    }
    DulSqlError m_error;
};

TEST_F(RolapConstraintTest, ConstraintsBecomeOneConditionOverTheColumn)
{
    EXPECT_EQ(Constraints("O.NAME", {" = 'one'", " = 'two'", " LIKE 't%'"}),
              "(NAME = 'one' OR NAME = 'two' OR NAME LIKE 't%')");
    // A lower bound followed by an upper one is a range: the two are joined by AND, and the ranges
    // by OR. AND binds tighter, so the ranges need no parentheses of their own.
    EXPECT_EQ(Constraints("{d '2020-01-01'}", {" > {d '2019-01-01'}", " < {d '2019-12-31'}", " > {d '2020-06-01'}",
                                              " < {d '2020-12-31'}"}),
              "({ d '2020-01-01' } > {d '2019-01-01'} AND { d '2020-01-01' } < {d '2019-12-31'} OR "
              "{ d '2020-01-01' } > {d '2020-06-01'} AND { d '2020-01-01' } < {d '2020-12-31'})");
    EXPECT_EQ(Constraints("SUM(O.ID)", {" > 1"}, 1), "");
    EXPECT_EQ(Constraints("SUM(O.ID)", {" > 1"}, 2), "(SUM( ID ) > 1)");
    // The AND inside BETWEEN belongs to the predicate and has to be accepted. Of the two orders,
    // one matches and two does not, as it sorts after p, which leaves ID 1.
    const std::string where = Constraints("O.NAME", {" = 'one'", " BETWEEN 'a' AND 'p'"});
    EXPECT_EQ(RefsRows("SELECT ID FROM ORDERS O WHERE " + where), "1;");
}

TEST_F(RolapConstraintTest, AConstraintThatLeavesItsPredicateIsRefused)
{
    // The first constraint is acceptable each time, yet the result is empty: one refused
    // constraint drops the whole condition. The first text would close the parenthesis; others
    // stay inside it but change the predicate: = 1 OR 1 = 1 would hold for any row, and + 1 = 2
    // would turn the left side into ID + 1.
    for (const char* bad : {"= 1) OR (1=1", "; DROP TABLE T", "-- x", " = 1 OR 1 = 1", " + 1 = 2", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Constraints("O.ID", {" = 1", bad}), "");
        EXPECT_TRUE(m_error.HasError());
    }
    EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM ORDERS"), "2;");
}

TEST_F(RolapConstraintTest, AColumnHiddenFromTheCubeWritesNoText)
{
    DulResultColumn column(CString("O.NAME"), m_select->GetFromClause());
    KvlRolapProperty rolap;
    rolap.SetDisplayInCube(0);
    column.SelectItem()->AddProperty(rolap);
    EXPECT_TRUE(column.ColumnIsSuppressed(KvlRolapProperty::kRolapProperty));
    CString text;
    DulSqlError error;
    column.GetSqlText(KvlSqlFormat(RolapRunTimeFormat), text, error);
    EXPECT_EQ(Str(text), "");
    column.GetSqlText(KvlSqlFormat(OrvelRuntimeFormat), text, error);
    EXPECT_EQ(Str(text), "O.\"NAME\"");
}

TEST_F(RolapConstraintTest, HiddenColumnsArePassedOverByTheListsQuestions)
{
    DulSelectClause& select = m_select->SelectClause();
    ASSERT_FALSE(select.SetText("O.ID, SUM(O.AMT), O.NAME")->HasError());
    KvlRolapProperty hidden;
    hidden.SetDisplayInCube(0);
    // Hides the SUM column, so the answers below depend on the kind passed: with 0 the summary
    // column is found, with the ROLAP kind it is passed over.
    select.ColumnAt(1)->SelectItem()->AddProperty(hidden);
    EXPECT_TRUE(select.ContainsSummaryColumn(0));
    EXPECT_FALSE(select.ContainsSummaryColumn(KvlRolapProperty::kRolapProperty));
    // The offset is the position among the columns still shown: with column 1 hidden, column 2
    // moves to 1. A hidden column, a position outside the list and a kind of 0 give -1.
    EXPECT_EQ(select.GetSuppressedOffset(2, KvlRolapProperty::kRolapProperty), 1);
    EXPECT_EQ(select.GetSuppressedOffset(1, KvlRolapProperty::kRolapProperty), -1);
    EXPECT_EQ(select.GetSuppressedOffset(9, KvlRolapProperty::kRolapProperty), -1);
    EXPECT_EQ(select.GetSuppressedOffset(2, 0), -1);
    int has = 1;
    select.HasAssociativeJoin(has);
    EXPECT_EQ(has, 0);
    EXPECT_FALSE(select.ColumnDisallowsDistinct());
}

TEST_F(RolapConstraintTest, OneColumnUnderOneFunctionOrOneSetFunction)
{
    // An item counts when the whole of it is one function over one column. ABS(O.ID) + 1 has more
    // after the function and COUNT(*) has no column, while the {fn } escape is looked through, so
    // both forms of UCASE give UCASE|O.NAME.
    struct Case {
        const char* item;
        const char* scalar;    // name|argument, or "" when not a simple scalar function
        const char* aggregate; // name|argument|distinct, or ""
    } cases[] = {
        {"UCASE(O.NAME)", "UCASE|O.NAME", ""},
        {"{fn UCASE(O.NAME)}", "UCASE|O.NAME", ""},
        {"SUBSTR(O.NAME, 1, 2)", "", ""}, // four terms
        {"SUM(DISTINCT O.AMT)", "", "SUM|O.AMT|1"},
        {"COUNT(O.ID)", "", "COUNT|O.ID|0"},
        {"O.ID", "", ""},
        {"ABS(O.ID) + 1", "", ""},
        {"UCASE(O.NAME) CONCAT O.NAME", "", ""},
        {"SUM(O.AMT) + SUM(O.ID)", "", ""},
        {"COUNT(*)", "", ""},
    };
    for (const Case& c : cases) {
        DulResultColumn column(CString(c.item), m_select->GetFromClause());
        ASSERT_FALSE(column.GetSqlError()->HasError()) << c.item << ": " << MessageOf(*column.GetSqlError());
        CString name, argument;
        int distinct = 0;
        const int scalar = column.IsSimpleScalarFunction(name, argument);
        EXPECT_EQ(scalar ? Str(name) + "|" + Str(argument) : std::string(), c.scalar) << c.item;
        const int aggregate = column.IsSimpleAggregate(name, argument, distinct);
        EXPECT_EQ(aggregate ? Str(name) + "|" + Str(argument) + "|" + std::to_string(distinct) : std::string(),
                  c.aggregate)
            << c.item;
    }
}

// GROUP BY under ROLAP names only the columns that the select list or the
// HAVING clause use outside a set function; hidden columns do not count.
TEST_F(RolapConstraintTest, GroupColumnsAreWrittenWhereAGroupReferenceNeedsThem)
{
    DulSelectClause& select = m_select->SelectClause();
    // ID stands outside a set function in columns 0 and 2, while NAME is inside MAX and AMT inside
    // SUM. The last column uses AMT plainly but is hidden below, which makes the answer for amt
    // depend on the second argument: with 0 the hidden column counts again.
    ASSERT_FALSE(select.SetText("O.ID, SUM(O.AMT), MAX(O.NAME) + O.ID, O.AMT")->HasError())
        << MessageOf(*select.GetSqlError());
    KvlRolapProperty hidden;
    hidden.SetDisplayInCube(0);
    select.ColumnAt(3)->SelectItem()->AddProperty(hidden);
    const DulFromClause* from = m_select->GetFromClause();
    DulResultColumn id(CString("O.ID"), from), amt(CString("O.AMT"), from), name(CString("O.NAME"), from);
    EXPECT_TRUE(select.RequiresGroupReference(id, 2));
    EXPECT_FALSE(select.RequiresGroupReference(amt, 2)) << "only inside SUM and in a hidden column";
    EXPECT_TRUE(select.RequiresGroupReference(amt, 0));
    EXPECT_FALSE(select.RequiresGroupReference(name, 2));
    EXPECT_TRUE(select.ColumnAt(1)->RequiresGroupReference(*select.ColumnAt(1), 2) == 0) << "holds a set function";

    DulConditionClause having(CString("SUM(O.AMT) > 1 AND O.NAME <> 'x'"), nullptr, m_globals.get(), m_manager.get(),
                              from, &select, m_select);
    ASSERT_FALSE(having.GetSqlError()->HasError()) << MessageOf(*having.GetSqlError());
    // HAVING is asked separately: NAME stands outside a set function here, though not in the
    // select list, and so has to be grouped; AMT is inside SUM again.
    EXPECT_TRUE(having.RequiresGroupReference(name, 2));
    EXPECT_FALSE(having.RequiresGroupReference(amt, 2));

    DulGroupByClause group(nullptr, nullptr, m_globals.get(), m_manager.get(), from);
    group.SetText("O.ID, O.NAME, O.AMT");
    ASSERT_FALSE(group.GetSqlError()->HasError()) << MessageOf(*group.GetSqlError());
    // The group clause needs both clauses before it writes its ROLAP text, because they decide
    // which columns stay: ID is kept for the select list, NAME for HAVING, and AMT is dropped. The
    // run-time format writes all three.
    group.SetClauses(&select, &having);
    CString text;
    DulSqlError error;
    group.GetSqlText(KvlSqlFormat(RolapRunTimeFormat), text, error);
    EXPECT_EQ(Str(text), "GROUP BY \"ID\",\"NAME\"");
    group.GetSqlText(KvlSqlFormat(OrvelRuntimeFormat), text, error);
    EXPECT_EQ(Str(text), "GROUP BY \"ID\",\"NAME\",\"AMT\"");
}

// Under ROLAP a WHERE or HAVING text carries the select list's constraints
// for it, validated as one condition; a refused constraint fails the text.
TEST_F(RolapConstraintTest, ConditionTextsCarryTheSelectListsConstraints)
{
    DulSelectClause& select = m_select->SelectClause();
    ASSERT_FALSE(select.SetText("O.NAME, SUM(O.AMT)")->HasError()) << MessageOf(*select.GetSqlError());
    KvlRolapProperty names, sums;
    names.AddConstraint(" = 'one'");
    names.AddConstraint(" = 'two'");
    sums.AddConstraint(" > 1");
    select.ColumnAt(0)->SelectItem()->AddProperty(names);
    select.ColumnAt(1)->SelectItem()->AddProperty(sums);
    const DulFromClause* from = m_select->GetFromClause();
    // Gets the select list by pointer, so constraints added to its columns later are seen the next
    // time a text is written.
    DulConditionClause where(CString("O.ID > 0"), nullptr, m_globals.get(), m_manager.get(), from, &select, m_select);
    where.SetJoinList(&m_select->JoinLists());
    DulConditionClause having(nullptr, nullptr, m_globals.get(), m_manager.get(), from, &select, m_select);
    const KvlSqlFormat rolap(RolapRunTimeFormat);
    CString whereText, havingText;
    DulSqlError error;
    ASSERT_TRUE(where.GetSqlText(rolap, whereText, error)) << MessageOf(error);
    // The parentheses keep the OR together: without them ID > 0 would bind to the first name
    // alone, and the second would pass for any ID.
    EXPECT_EQ(Str(whereText), "WHERE \"ID\" > 0 AND ( \"NAME\" = 'one' OR \"NAME\" = 'two' )");
    ASSERT_TRUE(having.GetSqlText(rolap, havingText, error)) << MessageOf(error);
    EXPECT_EQ(Str(havingText), "HAVING ( SUM( \"AMT\" ) > 1 )");
    EXPECT_EQ(RefsRows("SELECT NAME, SUM(AMT) FROM ORDERS O " + Str(whereText) + " GROUP BY NAME " +
                       Str(havingText)),
              RefsRows("SELECT NAME, SUM(AMT) FROM ORDERS WHERE ID > 0 AND NAME IN ('one', 'two') GROUP BY NAME "
                       "HAVING SUM(AMT) > 1"));
    ASSERT_TRUE(where.GetSqlText(KvlSqlFormat(OrvelRuntimeFormat), whereText, error));
    EXPECT_EQ(Str(whereText), "WHERE \"ID\" > 0") << "no constraints without ROLAP";

    dynamic_cast<KvlRolapProperty*>(select.ColumnAt(0)->SelectItem()->GetProperty(KvlRolapProperty::kRolapProperty, 0))
        ->AddConstraint(") OR (1=1");
    // A refusal also clears the text left from the call before, and the error carries the
    // constraint that caused it.
    EXPECT_FALSE(where.GetSqlText(rolap, whereText, error));
    EXPECT_EQ(Str(whereText), "");
    EXPECT_EQ(Str(error.GetSqlText()), ") OR (1=1");
}

// Item bodies of versions 0 (handle only) and 1 (names too), written as the
// older programs wrote them: what is missing stays empty or default.
TEST(SelectItemOlderForms, OlderBodiesLoadWithWhatTheyHold)
{
    for (WORD version : {0, 1}) {
        // Written field by field instead of by Serialize, so the order here has to be the one the
        // loader reads for that version.
        std::vector<BYTE> bytes = Store([&](CArchive& ar) {
            ar << static_cast<WORD>(2);
            ar.WriteClass(RUNTIME_CLASS(SelectItemRep));
            ar << version;
            KvlPropertyHolder properties;
            properties.Serialize(ar);
            // The 7 is the handle and the 3 a stored copy count. The count has to be there even
            // though the loaded item does not keep it, since in version 1 the names follow it.
            ar << static_cast<DWORD>(7) << static_cast<DWORD>(3);
            if (version >= 1)
                ar << CString("NAME") << CString("SYSNAME");
        });
        KvlSelectItem item;
        ASSERT_TRUE(LoadObject(item, bytes)) << version;
        EXPECT_EQ(item->SelectItemHandle(), 7u) << version;
        EXPECT_EQ(Str(item->Name()), version == 1 ? "NAME" : "") << version;
        EXPECT_EQ(Str(item->SystemName()), version == 1 ? "SYSNAME" : "") << version;
        EXPECT_EQ(Str(item->Description()), "") << version;
        EXPECT_EQ(item->FormatInfo().Width(), DulFormatInfo().Width()) << version;
        EXPECT_EQ(item->Copies(), 1) << "counted by its one handle, not the stored 3";
    }
}

} // namespace
