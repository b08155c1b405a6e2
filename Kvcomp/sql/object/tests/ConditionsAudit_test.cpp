// Conditions, search lists and SELECT blocks under hostile use: nesting far
// past any real query, quoted names holding apostrophes, positions out of
// range, and archives damaged byte by byte.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulConditionClause.h>
#include <DulGroupByClause.h>
#include <DulJoinList.h>
#include <DulSearchList.h>
#include <DulTableAlias.h>
#include <KvlOrvel30Mgr.h>
#include <KvlSqlFormat.h>

#include <string>
#include <vector>

namespace {

// Binds the fixture's SELECT to a small AUDIT table, so that conditions built by Make resolve ID,
// NAME and the alias A against real columns, and the text they write can be run to see which rows
// it selects.
class ConditionsAuditTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: m_select is used below and this class never assigns
        // it.
        RefsSqliteTest::SetUp();
        // A table left by an earlier test would make the CREATE fail.
        RefsExec("DROP TABLE IF EXISTS AUDIT");
        RefsExec("CREATE TABLE AUDIT (ID INTEGER, NAME VARCHAR(20))");
        // A doubled apostrophe in a SQL literal stands for one, so row 2 holds it's, the value the
        // quoting tests look for.
        RefsExec("INSERT INTO AUDIT VALUES (1,'Ann'),(2,'it''s'),(3,'Cy')");
        m_select->SetText("SELECT ID, NAME FROM AUDIT A");
        ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
    }
    // Hands over the FROM and SELECT clauses of m_select, so names in the text are looked up in
    // AUDIT A. A text that fails to parse still gives a clause; callers read the failure with
    // GetSqlError.
    std::unique_ptr<DulConditionClause> Make(const std::string& text)
    {
        return std::make_unique<DulConditionClause>(CString(text.c_str()), m_statement->GetLocalVariableManager(),
                                                    m_statement->GetGlobalVariableManager(), m_manager.get(),
                                                    m_select->GetFromClause(), m_select->GetSelectClause(), m_select);
    }
    // Drops the error on purpose of its callers' checks: they compare or run the text, and
    // validate the query beforehand where validity matters.
    std::string RunTime(const KvlSubQuery& query)
    {
        CString text;
        DulSqlError error;
        query.GetRunTimeText(text, error);
        return Str(text);
    }
};

// `inner` inside `open`/`close` pairs, as deep as 4,000 characters hold
// (2,000 parentheses, 800 function calls).
std::string Nested(const std::string& open, const std::string& inner, const std::string& close)
{
    // The division rounds down, so the result never passes 4,000 characters: "(" and ")" around
    // "ID = 1" give (4000 - 6) / 2 = 1997 levels. The inner text must stay shorter than 4,000, or
    // the unsigned subtraction wraps round, and open and close must not both be empty.
    const size_t depth = (4000 - inner.size()) / (open.size() + close.size());
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST_F(ConditionsAuditTest, NestingFarPastAnyQueryNeverOverflowsTheStack)
{
    // Each text deepens a different construct, so each has its own recursion to survive:
    // parentheses, NOT, function calls, arithmetic, CASE, and subqueries under IN and EXISTS.
    const std::string texts[] = {
        Nested("(", "ID = 1", ")"),
        Nested("(NOT ", "ID = 1", ")"),
        "ID = " + Nested("(", "1", ")"),
        "ID = " + Nested("ABS(", "1", ")"),
        "ID = " + Nested("1 + (", "1", ")"),
        "ID = " + Nested("CASE WHEN ID = 1 THEN ", "1", " END"),
        "ID IN " + Nested("(SELECT ID FROM AUDIT WHERE ID IN ", "(1)", ")"),
        "EXISTS " + Nested("(SELECT ID FROM AUDIT WHERE EXISTS ", "(SELECT 1 FROM AUDIT)", ")"),
    };
    for (const std::string& text : texts) {
        // A text can hold about 4,000 characters; its first 40 are enough to tell which construct
        // failed.
        SCOPED_TRACE(text.substr(0, 40));
        auto clause = Make(text);
        // No outcome is demanded of the parse. Validation runs only on a clause that parsed, while
        // the run-time text is asked of refused clauses too.
        if (!clause->GetSqlError()->HasError())
            clause->Validate();
        CString written;
        DulSqlError error;
        clause->GetRunTimeText(written, error);

        // Added or refused, the clause's text parses again.
        auto kept = Make("ID = 2");
        // The result is not checked, because either answer is allowed; the parse below judges the
        // state the clause was left in.
        kept->AddPredicate(CString(text.c_str()), ConjunctionAnd, 0, -1);
        kept->GetText(written);
        // A fresh object parses the text as a bare condition, with no tables behind it, so this
        // tests syntax and not names.
        EXPECT_FALSE(PlainSqlObject().SetTextAt(written, DulSqlObject::kSearchConditionEntry)->HasError());
        // The same text goes through a whole SELECT block as well, since there the condition is
        // reached from the statement's own parsing and validation.
        KvlSubQuery query(("SELECT ID FROM AUDIT WHERE " + text).c_str(), "", m_statement.get(), nullptr);
        if (!query.GetSqlError()->HasError())
            query.Validate(1);
        RunTime(query);
        DulSearchList list;
        m_select->GetSearchList(list);
        // Search lists take predicates by a path of their own. The list is not written back, so
        // m_select is the same for the next text.
        list.AddPredicate(CString(text.c_str()), ConjunctionAnd, 0, -1);
    }
}

TEST_F(ConditionsAuditTest, QuotedNamesHoldingApostrophes)
{
    struct {
        const char* text;
        // An empty string means accepted but selecting nothing. Otherwise each row adds its ID and
        // a semicolon, so rows 1 and 2 read "1;2;".
        const char* rows; // null: refused
    } cases[] = {
        {"NAME = \"it's\"", "2;"},
        {"NAME = \"it''s\"", ""},
        {"\"it's\" = NAME", "2;"},
        {"A.\"it's\" = 1", nullptr},
        {"\"A\".\"x'y\" = 1", nullptr},
        // IN lists and LIKE patterns take constants only.
        {"NAME IN (\"it's\", 'Ann')", nullptr},
        {"NAME LIKE \"it'%\"", nullptr},
        {"NAME IN ('it''s', 'Ann')", "1;2;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto clause = Make(c.text);
        // A refusal may come from the parser or only from validation; the second is not tried once
        // the first has failed.
        const bool refused = clause->GetSqlError()->HasError() || clause->Validate()->HasError();
        CString text;
        DulSqlError error;
        // Asked for even when the clause was refused, so that a wrongly accepted case can show
        // what it wrote.
        clause->GetRunTimeText(text, error);
        if (c.rows == nullptr) {
            EXPECT_TRUE(refused) << Str(text);
            continue;
        }
        EXPECT_FALSE(refused) << MessageOf(*clause->GetSqlError());
        // EXPECT_FALSE does not end the test, so this keeps the text of a refused clause from
        // being run.
        if (refused)
            continue;
        // The alias has to be A, as in the SELECT the clause was built against, because the text
        // may qualify its columns with it. ORDER BY 1 makes the row string independent of the
        // order SQLite finds the rows in.
        EXPECT_EQ(RefsRows("SELECT A.ID FROM AUDIT A WHERE " + Str(text) + " ORDER BY 1"), c.rows) << Str(text);
    }
}

TEST_F(ConditionsAuditTest, PositionsOutOfRangeChangeNothing)
{
    // One join and one plain predicate, so that both kinds of position have something that a wrong
    // index could damage.
    m_select->SetText("SELECT A.ID FROM AUDIT A, AUDIT B WHERE A.ID = B.ID AND A.NAME = 'Ann'");
    ASSERT_FALSE(m_select->Validate(1)->HasError());
    const std::string before = RunTime(*m_select);
    // Values just outside and far outside the range on both sides. The largest is 1 << 30 and not
    // the greatest int because the group calls below compute n + 1, which must not overflow.
    for (int n : {-1000, -1, 3, 1 << 30}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(m_select->JoinList(n), nullptr);
        EXPECT_EQ(m_select->JoinListAt(n), nullptr);
        DulConditionClause& where = m_select->WhereClause();
        DulPredicate predicate;
        EXPECT_FALSE(where.GetPredicateAt(n, predicate));
        EXPECT_EQ(where.RemovePredicateAt(n), nullptr);
        EXPECT_FALSE(where.DeletePredicateAt(n));
        EXPECT_FALSE(where.NegateAt(n));
        EXPECT_FALSE(where.SetConjunctionAt(n, ConjunctionOr));
        EXPECT_FALSE(where.GroupPredicates(n, n + 1));
        EXPECT_FALSE(where.UngroupPredicates(n, n + 1));
        EXPECT_FALSE(where.NegateGroup(n, n + 1));
        // Replacing returns an error object, so a refusal shows as HasError being true where the
        // neighbouring calls return FALSE.
        EXPECT_TRUE(where.ReplacePredicateAt(n, "ID = 3", ConjunctionAnd, 0)->HasError());
        DulJoin join;
        // GetJoinAt reports failure with -1, not with FALSE or null.
        EXPECT_EQ(where.GetJoinAt(n, join), -1);
        EXPECT_FALSE(where.DeleteJoinAt(n));
        CString element;
        EXPECT_FALSE(where.GetDisplayElementAt(n, element, 0, 0));

        DulSearchList list;
        m_select->GetSearchList(list);
        EXPECT_FALSE(list.GetPredicateAt(n, predicate));
        EXPECT_EQ(list.RemovePredicateAt(n), nullptr);
        EXPECT_FALSE(list.DeletePredicateAt(n));
        EXPECT_FALSE(list.NegateAt(n));
        EXPECT_FALSE(list.GroupPredicates(n, n + 1));
        EXPECT_TRUE(list.ReplacePredicateAt(n, "ID = 3", ConjunctionAnd, 0)->HasError());
        // The list is put back after its refused edits, so a change that one of them made anyway
        // would reach the query and show in the comparison below.
        m_select->ReplaceSearchList(list);

        DulGroupByClause& groupBy = m_select->GroupByClause();
        EXPECT_EQ(groupBy.GetGroupColumnAt(n), nullptr);
        // Compared with the text taken before the loop, so damage done by any call of this round
        // shows up under the traced position.
        EXPECT_EQ(RunTime(*m_select), before);
    }
}

// Every byte of each archive in turn set to values a damaged file holds:
// loading fails or gives an object that writes a text that parses again;
// either way nothing crashes or leaks.
template <class Object, class Check>
void DamageEachByte(Object& object, Check check)
{
    const std::vector<BYTE> bytes = StoreObject(object);
    // Three loads for each byte: an archive of 100 bytes is read 300 times, so longer queries slow
    // the test quickly.
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (BYTE value : {BYTE(0x00), BYTE(0x7F), BYTE(0xFF)}) {
            // Starting again from the intact bytes keeps the damage to a single position; where
            // the byte already had the value, the load is simply a good one.
            std::vector<BYTE> damaged = bytes;
            damaged[at] = value;
            // A load that fails halfway can leave its target partly filled, so every attempt gets
            // a new copy, destroyed at the end of the round.
            Object target(object);
            if (LoadObject(target, damaged)) {
                check(target, at);
            }
        }
    }
}

TEST_F(ConditionsAuditTest, ArchivesDamagedByteByByte)
{
    // DISTINCT, a join, a literal with an apostrophe, grouping and HAVING all leave bytes in the
    // archive, so that each of these parts gets damaged in turn.
    m_select->SetText("SELECT DISTINCT A.ID, B.NAME, COUNT(*) FROM AUDIT A, AUDIT B WHERE A.ID = B.ID AND "
                      "A.NAME = 'it''s' GROUP BY A.ID, B.NAME HAVING COUNT(*) > 0");
    ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
    DamageEachByte(m_select->WhereClause(), [&](DulConditionClause& loaded, size_t) {
        CString text;
        loaded.GetText(text);
        // Damage can leave a condition that loads as empty, and an empty text is no condition to
        // parse.
        if (!text.IsEmpty()) {
            EXPECT_FALSE(PlainSqlObject().SetTextAt(text, DulSqlObject::kSearchConditionEntry)->HasError()) << Str(text);
        }
    });
    // Nothing is asked of what was loaded; reading, copying and destroying it is the test.
    DamageEachByte(m_select->GroupByClause(), [&](DulGroupByClause&, size_t) {});
    DamageEachByte(*m_select, [&](KvlSubQuery& loaded, size_t) {
        // The loaded block gets its statement before it is validated, since validation looks up
        // tables and columns.
        loaded.InitializeContext(m_statement.get(), nullptr);
        // A damaged block may load and still name things that do not exist. Only one that
        // validates has to write a text that parses.
        if (loaded.Validate(1)->HasError())
            return;
        const std::string text = RunTime(loaded);
        EXPECT_FALSE(PlainSqlObject().SetTextAt(text.c_str(), DulSqlObject::kSubQueryEntry)->HasError()) << text;
    });
}

// Loads bytes as a document of the older product.
template <class Object>
bool LoadOlder(Object& object, const std::vector<BYTE>& bytes)
{
    return LoadBytes(bytes, [&](CArchive& ar) {
        // Marks this archive as an older document for as long as Serialize runs, so the same
        // Serialize methods read the older layout.
        KvlOrvel30Mgr::Instance().AddOldDocument(&ar, 1);
        try {
            object.Serialize(ar);
        } catch (...) {
            // The manager knows the document by the archive's address. An entry left behind would
            // outlive the archive and could match a later one at the same address.
            KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
            // Passed on so that LoadBytes learns of the failure instead of taking the object for
            // fully read.
            throw;
        }
        KvlOrvel30Mgr::Instance().RemoveOldDocument(&ar);
    });
}

// Hand-built documents of the older product: no marker words, a GROUP BY
// of an empty column array and its text, and a SELECT block whose clauses
// hold their texts only.
TEST_F(ConditionsAuditTest, OlderProductGroupByAndSelectBlocksLoad)
{
    // The column array is empty, so the two columns counted below can only come from the text,
    // once Initialize has supplied the FROM clause and Validate has resolved the names.
    const std::vector<BYTE> groupBy = Store([](CArchive& ar) {
        ar.WriteCount(0);
        ar << CString("NAME, ID");
    });
    DulGroupByClause clause;
    ASSERT_TRUE(LoadOlder(clause, groupBy));
    clause.Initialize(m_select->GetFromClause());
    ASSERT_FALSE(clause.Validate()->HasError()) << MessageOf(*clause.GetSqlError());
    EXPECT_EQ(clause.GetNumberOfColumns(), 2);

    // The order of these writes is the layout itself: a value added, dropped or given another
    // width shifts everything read after it.
    const std::vector<BYTE> block = Store([](CArchive& ar) {
        ar << WORD(0xFFFF) << BYTE(1);
        ar.WriteCount(0);                                    // select list: filled on validation
        for (int list = 0; list < 4; ++list)                 // FROM: older, tables, pending, auxiliary
            ar.WriteCount(0);
        ar << CString("AUDIT A");
        ar.WriteCount(0);
        ar << CString("NAME <> 'it''s'");                    // WHERE
        ar.WriteCount(0);
        ar << CString("");                                   // GROUP BY
        ar.WriteCount(0);
        ar << CString("");                                   // HAVING
        ar << WORD(0xFFFF) << WORD(0);                       // join list, no joins
        for (int queue = 0; queue < 3; ++queue)
            ar.WriteCount(0);
    });
    KvlSubQuery loaded;
    ASSERT_TRUE(LoadOlder(loaded, block));
    loaded.InitializeContext(m_statement.get(), nullptr);
    // None of the stored texts says DISTINCT, so the flag has to come from the block's leading
    // bytes.
    EXPECT_TRUE(loaded.IsDistinctSelect());
    CString where;
    // Only the condition is compared, so blanks in front of it are trimmed away first.
    loaded.WhereClause().GetText(where);
    where.TrimLeft();
    EXPECT_EQ(Str(where), "NAME <> 'it''s'");
    CString from;
    loaded.FromClause().GetText(from);
    EXPECT_EQ(Str(from), "AUDIT A");
    // All four table lists were stored empty, so the one table counted comes from parsing "AUDIT
    // A" during validation.
    loaded.FromClause().Validate();
    EXPECT_EQ(loaded.FromClause().GetNumberOfTables(), 1);
}

// The edit and formatted forms of each block are texts of their own: read
// back as a block, validated, they select the rows the block does.
TEST_F(ConditionsAuditTest, EditAndFormattedFormsOfABlockReadBackAsTheSameBlock)
{
    // Each block selects rows that differ from a plain read of the table where it can. The second
    // gives IDs 2 and 3, whose counts are 2 and 3 while ID 1 counts only itself; the third gives 1
    // and 2, which have a successor; the fourth gives 1 only.
    const char* blocks[] = {
        "SELECT DISTINCT NAME FROM AUDIT",
        "SELECT A.ID, COUNT(*) FROM AUDIT A, AUDIT B WHERE A.ID >= B.ID GROUP BY A.ID HAVING COUNT(*) > 1",
        "SELECT ID FROM AUDIT X WHERE EXISTS (SELECT Y.ID FROM AUDIT Y WHERE Y.ID = X.ID + 1)",
        "SELECT ID FROM AUDIT WHERE NAME IN (SELECT NAME FROM AUDIT WHERE NAME <> 'it''s') AND NOT (ID = 3)",
        "SELECT A.NAME FROM AUDIT A LEFT OUTER JOIN AUDIT B ON A.ID = B.ID + 1",
    };
    for (const char* block : blocks) {
        SCOPED_TRACE(block);
        ASSERT_FALSE(m_select->SetText(block)->HasError()) << MessageOf(*m_select->GetSqlError());
        ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
        const std::string rows = RefsRows(RunTime(*m_select) + " ORDER BY 1");
        // The block as typed is the yardstick: once its run-time text selects the same rows, the
        // forms read back below can be held against them.
        ASSERT_EQ(rows, RefsRows(std::string(block) + " ORDER BY 1"));
        CString edit, formatted;
        DulSqlError error;
        m_select->GetSqlText(KvlSqlFormat(OrvelEditTextFormat), edit, error);
        m_select->GetFormattedText(formatted);
        for (const CString& text : {edit, formatted}) {
            // Built from the text alone, with nothing taken over from m_select, so anything the
            // written form lost is missing here.
            KvlSubQuery again(text, "", m_statement.get(), nullptr);
            ASSERT_FALSE(again.Validate(1)->HasError()) << MessageOf(*again.GetSqlError()) << Str(text);
            // Rows are compared and not texts, since the forms may lay out or qualify the same
            // query differently.
            EXPECT_EQ(RefsRows(RunTime(again) + " ORDER BY 1"), rows) << Str(text);
        }
    }
}

} // namespace
