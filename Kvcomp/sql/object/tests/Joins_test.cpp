// Joins and join lists on a SQLite data source: validation of a join's
// sides, queued edits committed and cancelled, shared bodies, and archives.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulJoinList.h>
#include <DulPredicate.h>
#include <DulTableAlias.h>
#include <KvlOrvel30Mgr.h>
#include <KvlSqlFormat.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CMemFile.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

DulJoin Join(const char* left, const char* op, const char* right)
{
    return DulJoin(left, "", op, right, "");
}

class JoinTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        RefsSqliteTest::SetUp();
        AddTable("ORDERS", "O");
        AddTable("CUSTOMERS", "C");
    }
    DulFromClause& From() { return m_select->FromClause(); }
    void AddTable(const char* table, const char* alias)
    {
        DulTableReference reference(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString(table), Null(), Null());
        DulSqlError error;
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        From().InsertAlias(DulTableAlias(alias, reference, nullptr), -1);
    }
    // The texts of the list's joins, then of both queues, each joined by ";".
    static std::string State(const DulJoinList& list)
    {
        std::string out;
        for (int i = 0; i < list.GetNumberOfJoins(); ++i) {
            CString text;
            list.GetDisplayElementAt(i, text);
            out += Str(text) + ";";
        }
        DulJoinList copy(list);
        out += " +";
        DulJoin* join = nullptr;
        while (copy.FetchAddedJoin(join)) {
            CString text;
            join->GetDisplayText(text);
            out += Str(text) + ";";
            delete join;
        }
        out += " -";
        while (copy.FetchDeletedJoin(join)) {
            CString text;
            join->GetDisplayText(text);
            out += Str(text) + ";";
            delete join;
        }
        return out;
    }
};

TEST_F(JoinTest, AJoinValidatesBothSidesAgainstTheClause)
{
    DulJoin join = Join("O.ID", "=", "C.ID");
    ASSERT_FALSE(join.Validate(&From())->HasError()) << MessageOf(*join.GetSqlError());
    CString text;
    join.GetPredicateSystemText(text);
    EXPECT_EQ(Str(text), "O.ID=C.ID");
    EXPECT_EQ(join.GetRightTableIndex(), 1);
    EXPECT_TRUE(join.hasLeftAndRightTables());
    EXPECT_TRUE(join.IsSimpleJoin());
    EXPECT_TRUE(join.JoinsTables(*From().GetTableAt(0), *From().GetTableAt(1)));
    EXPECT_FALSE(join.JoinsTables(*From().GetTableAt(0), *From().GetTableAt(0)));
    EXPECT_EQ(Str((*join.RightTable())->Alias()), "C");
    CString runTime;
    DulSqlError error;
    ASSERT_TRUE(join.GetRunTimeText(runTime, error));
    EXPECT_EQ(RefsRows("SELECT O.NAME FROM ORDERS O, CUSTOMERS C WHERE " + Str(runTime)), "one;");

    struct {
        const char *left, *op, *right;
        unsigned message;
    } refused[] = {
        {"O.ID", "", "C.ID", 22322},   // no operator: the sides are not looked at
        {"O.ID", "=", "1", 22321},     // a column compared with a constant is no join
        {"O.ID", "=", "O.AMT", 0},     // one table on both sides: the later side holds only it
        {"O.ID", "=", "X.ID", 22225},  // an unknown qualified name
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.right);
        DulJoin bad = Join(c.left, c.op, c.right);
        const DulSqlError& error = *bad.Validate(&From());
        EXPECT_EQ(error.HasError(), c.message != 0);
        if (c.message != 0) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

// Everything a validated join tells: its error, texts, tables and archive.
std::string Describe(DulJoin& join, const DulSqlError& validation)
{
    std::string out = std::to_string(validation.Message()) + "|";
    CString text, left, op, right;
    join.GetDisplayText(text);
    out += Str(text) + "|";
    join.GetDescriptedText(text);
    out += Str(text) + "|";
    join.GetPredicateText(text);
    out += Str(text) + "|";
    join.GetPredicateSystemText(text);
    out += Str(text) + "|";
    join.GetElements(left, op, right);
    out += Str(left) + "," + Str(op) + "," + Str(right) + "|";
    join.GetDescriptedElements(left, op, right);
    out += Str(left) + "," + Str(op) + "," + Str(right) + "|";
    DulSqlError error;
    out += std::to_string(join.GetRunTimeText(text, error)) + Str(text) + "|";
    join.GetSqlText(KvlSqlFormat(static_cast<SqlTextFormat>(1)), text, error);
    out += Str(text) + std::to_string(error.Message()) + "|";
    out += std::to_string(join.hasLeftTables()) + std::to_string(join.hasRightTables()) +
           std::to_string(join.IsSimpleJoin()) + std::to_string(join.GetRightTableIndex()) + "|";
    // The archive holds numbers of its own run: its length is compared.
    return out + std::to_string(StoreObject(join).size());
}

// A join made from a parsed comparison keeps the sides it built when they
// would be built again from their texts: it validates as one that builds
// them again does, the first time and the next.
TEST_F(JoinTest, AJoinOfAParsedComparisonValidatesAsOneOfItsTexts)
{
    const char* comparisons[] = {
        "O.ID = C.ID",      "o.id=c.id",        "O.NAME <> C.CITY", "NAME = CITY",     "CITY = O.NAME",
        "(O.ID) = C.ID",    "O.ID = ( C.ID )",  "O.ID + 1 = C.ID",  "O.ID = C.ID * 2", "ID = C.ID",
        "O.ID = X.ID",      "NOPE = C.ID",      "O.ID = 1",         "O.ID = O.AMT",    "ORDERS.ID = C.ID",
        "O.ID = C.ID + O.ID",
    };
    for (const char* comparison : comparisons) {
        SCOPED_TRACE(comparison);
        const DulPredicate predicate(comparison, ConjunctionAnd, 0);
        ASSERT_NE(predicate.GetParse(), nullptr);
        DulJoin parsed(predicate.GetParse(), &From());
        // Initializing against the same clause changes no side but has the
        // next validation build both again from their texts.
        DulJoin rebuilt(predicate.GetParse(), &From());
        rebuilt.Initialize(&From());
        const std::string expected = Describe(rebuilt, *rebuilt.Validate(&From()));
        EXPECT_EQ(Describe(parsed, *parsed.Validate(&From())), expected);
        EXPECT_EQ(Describe(parsed, *parsed.Validate(&From())), expected);
    }
}

// Only the first validation keeps the sides: a later one sees the clause
// as it is then.
TEST_F(JoinTest, ALaterValidationSeesATableRemovedSince)
{
    const DulPredicate predicate("O.ID = C.ID", ConjunctionAnd, 0);
    DulJoin join(predicate.GetParse(), &From());
    ASSERT_FALSE(join.Validate(&From())->HasError()) << MessageOf(*join.GetSqlError());
    From().RemoveTableAt(1);
    const DulSqlError& error = *join.Validate(&From());
    ASSERT_TRUE(error.HasError());
    EXPECT_EQ(error.Message(), 22225u);
}

// A join whose validation never took its columns, not yet run or failed at a
// side, has no column to fill its sides from, and archives empty columns.
TEST_F(JoinTest, AJoinWithoutTakenColumnsFillsNothingAndArchivesEmptyColumns)
{
    const struct {
        const char* comparison;
        bool validate;
    } cases[] = {{"O.ID = C.ID", false}, {"NOPE = C.ID", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comparison);
        const DulPredicate predicate(c.comparison, ConjunctionAnd, 0);
        DulJoin join(predicate.GetParse(), &From());
        if (c.validate) {
            ASSERT_TRUE(join.Validate(&From())->HasError());
        }
        CString before, after;
        join.GetPredicateSystemText(before);
        join.FillResultColumn();
        join.GetPredicateSystemText(after);
        EXPECT_EQ(Str(after), Str(before));
        const std::vector<BYTE> bytes = StoreObject(join);
        DulJoin back;
        ASSERT_TRUE(LoadObject(back, bytes));
        EXPECT_EQ(StoreObject(back).size(), bytes.size());
        back.FillResultColumn();
        back.GetDisplayText(after);
        join.GetDisplayText(before);
        EXPECT_EQ(Str(after), Str(before));
    }
}

TEST_F(JoinTest, HandlesShareOneBodyAndCompareTextsIgnoringCase)
{
    DulJoin a = Join("O.ID", "=", "C.ID");
    DulJoin b(a);
    EXPECT_EQ(a.Body(), b.Body());
    EXPECT_EQ(a.Body()->Copies(), 2);
    a = b; // the same body: nothing changes, nothing is freed
    a = a;
    EXPECT_EQ(a.Body()->Copies(), 2);
    EXPECT_TRUE(Join("o.id", "=", "c.id") == a);
    EXPECT_FALSE(Join("O.ID", "<", "C.ID") == a);
    {
        DulJoin c = Join("X", "=", "Y");
        c = a;
        EXPECT_EQ(a.Body()->Copies(), 3);
    }
    EXPECT_EQ(a.Body()->Copies(), 2);
}

TEST_F(JoinTest, QueuedEditsFollowEverySequence)
{
    const DulJoin id = Join("O.ID", "=", "C.ID");
    const DulJoin name = Join("O.NAME", "=", "C.CITY");
    struct Step {
        char action; // a add, r replace 0 by name, d delete 0, c commit, x cancel
        const char* state;
    };
    struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"add then commit", {{'a', "O.ID = C.ID; +O.ID = C.ID; -"}, {'c', "O.ID = C.ID; + -"}}},
        {"add then cancel", {{'a', "O.ID = C.ID; +O.ID = C.ID; -"}, {'x', " + -"}}},
        {"add, remove, commit", {{'a', "O.ID = C.ID; +O.ID = C.ID; -"}, {'d', " + -"}, {'c', " + -"}}},
        {"committed join removed and added back",
         {{'a', ""}, {'c', "O.ID = C.ID; + -"}, {'d', " + -O.ID = C.ID;"}, {'a', "O.ID = C.ID; + -"}}},
        {"committed join removed then cancelled",
         {{'a', ""}, {'c', ""}, {'d', " + -O.ID = C.ID;"}, {'x', "O.ID = C.ID; + -"}}},
        {"replace of an added join updates the added entry",
         {{'a', ""}, {'r', "O.NAME = C.CITY; +O.NAME = C.CITY; -"}}},
        {"replace of a committed join queues both",
         {{'a', ""}, {'c', ""}, {'r', "O.NAME = C.CITY; +O.NAME = C.CITY; -O.ID = C.ID;"},
          {'x', "O.ID = C.ID; + -"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DulJoinList list(m_select);
        for (const Step& step : c.steps) {
            switch (step.action) {
            case 'a': ASSERT_FALSE(list.AddJoin(id)->HasError()) << MessageOf(*list.GetSqlError()); break;
            case 'r': ASSERT_FALSE(list.ReplaceJoinAt(0, name)->HasError()); break;
            case 'd': list.DeleteJoinAt(0); break;
            case 'c': list.CommitUpdates(); break;
            default: list.CancelUpdates(); break;
            }
            if (*step.state) {
                EXPECT_EQ(State(list), step.state) << step.action;
            }
        }
    }
}

TEST_F(JoinTest, ARefusedJoinLeavesTheListAsItWas)
{
    DulJoinList list(m_select);
    ASSERT_FALSE(list.AddJoin(Join("O.ID", "=", "C.ID"))->HasError());
    EXPECT_EQ(list.AddJoin(Join("O.ID", "=", "'x'"))->Message(), 22321u);
    EXPECT_EQ(list.ReplaceJoinAt(0, Join("O.ID", "", "C.ID"))->Message(), 22322u);
    EXPECT_EQ(State(list), "O.ID = C.ID; +O.ID = C.ID; -");
    list.DeleteJoinAt(5); // out of range: nothing
    EXPECT_EQ(list.GetJoinAt(5), nullptr);
    EXPECT_EQ(list.GetNumberOfJoins(), 1);
    list.ResetAll();
    EXPECT_EQ(State(list), " + -");
    EXPECT_EQ(list.GetJoinType(), DulJoinList::InnerJoin);
}

std::vector<BYTE> Store(CObject& object)
{
    return ::Store([&](CArchive& ar) { ar.WriteObject(&object); });
}

CObject* Load(std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return ar.ReadOwnedObject(RUNTIME_CLASS(DulJoinList));
}

bool LoadRefused(std::vector<BYTE>& bytes)
{
    try {
        delete Load(bytes);
    } catch (CException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST_F(JoinTest, ArchivesKeepSharedBodiesSharedAndRefuseDamage)
{
    DulJoinList list(m_select);
    list.SetJoinType(DulJoinList::LeftOuterJoin);
    ASSERT_FALSE(list.AddJoin(Join("O.ID", "=", "C.ID"))->HasError());
    ASSERT_FALSE(list.AddJoin(Join("O.NAME", "<>", "C.CITY"))->HasError());
    std::vector<BYTE> bytes = Store(list);
    std::unique_ptr<CObject> loaded(Load(bytes));
    auto& back = static_cast<DulJoinList&>(*loaded);
    EXPECT_EQ(back.GetJoinType(), DulJoinList::LeftOuterJoin);
    ASSERT_EQ(back.GetNumberOfJoins(), 2);
    back.Initialize(m_select, &From());
    back.FillResultColumn();
    EXPECT_EQ(State(back), State(list));
    // The added queue shares the joins' bodies, also after loading.
    DulJoin* added = nullptr;
    ASSERT_TRUE(back.FetchAddedJoin(added));
    EXPECT_EQ(added->Body(), back.GetJoinAt(0)->Body());
    EXPECT_EQ(added->Body()->Copies(), 2);
    delete added;
    CString text;
    back.GetJoinAt(1)->GetPredicateSystemText(text);
    EXPECT_EQ(Str(text), "O.NAME<>C.CITY");

    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        std::vector<BYTE> shortBytes(bytes.begin(), bytes.begin() + cut);
        EXPECT_TRUE(LoadRefused(shortBytes));
    }
}

// An older body (version word -1): the operator loses its '*' and '?'.
TEST_F(JoinTest, AnOlderBodyLosesTheWildCardsOfItsOperator)
{
    DulJoin join = Join("O.ID", "*=?", "C.ID");
    std::vector<BYTE> bytes = StoreObject(join);
    const auto length = static_cast<UINT>(bytes.size());
    // The body's version word follows the handle's marker and the class record.
    const BYTE version[] = {0xFE, 0xFF};
    auto at = std::search(bytes.begin() + 2, bytes.end(), std::begin(version), std::end(version));
    ASSERT_NE(at, bytes.end());
    *at = 0xFF;
    CMemFile in(bytes.data(), length);
    CArchive ar(&in, CArchive::load);
    DulJoin back;
    back.Serialize(ar);
    CString op;
    back.StandardOperator(op);
    EXPECT_EQ(Str(op), "=");
}

} // namespace
