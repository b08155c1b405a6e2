// Hostile input to FROM clauses, result columns and select lists on a SQLite
// data source: aliases of any text, positions outside the lists, and
// archives damaged at every byte.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulFormatInfo.h>
#include <DulJoinList.h>
#include <DulResultColumn.h>
#include <DulSelectClause.h>
#include <DulTableAlias.h>
#include <KvlSubQuery.h>

#include <mfc/CException.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class SelectListAudit : public RefsSqliteTest {
protected:
    DulFromClause& From() { return m_select->FromClause(); }
    DulSelectClause& Select() { return m_select->SelectClause(); }
    std::string Aliases()
    {
        std::string out;
        for (int i = 0; i < From().GetNumberOfTables(); ++i)
            out += Str((*From().GetTableAt(i))->Alias()) + ";";
        return out;
    }
    std::string FromRunTime()
    {
        CString text;
        DulSqlError error;
        From().GetRunTimeText(text, error);
        EXPECT_FALSE(error.HasError()) << MessageOf(error);
        return Str(text);
    }
    std::string SelectRunTime()
    {
        CString text;
        DulSqlError error;
        Select().GetRunTimeText(text, error);
        EXPECT_FALSE(error.HasError()) << MessageOf(error);
        return Str(text);
    }
    // Both clauses as text, pending deletes and join lists included.
    std::string State()
    {
        CString select, from;
        Select().GetText(select);
        From().GetText(from);
        // The counts are added because a table moved to the pending deletes, or a join dropped
        // from a list, might not show in the two texts.
        std::string out = Str(select) + " FROM " + Str(from) + " [" + Aliases() + "] pending " +
                          std::to_string(From().GetNumberOfPendingDeletes());
        for (int i = 0; i < m_select->JoinLists().GetSize(); ++i)
            out += " list" + std::to_string(m_select->JoinListAt(i)->GetNumberOfJoins());
        return out;
    }
    // Loads each archive made by writing one byte of `bytes` as 0, 0x7F, 0xFF
    // or its successor; a refused one must leave `object` storing `bytes` again.
    template <class T>
    void EveryDamagedByte(T& object, const std::vector<BYTE>& bytes)
    {
        ASSERT_TRUE(LoadObject(object, bytes));
        // Taken from the object after loading, not from the bytes passed in, so the later
        // comparison is between two archives written by the same object.
        const std::vector<BYTE> whole = StoreObject(object);
        for (size_t at = 0; at < bytes.size(); ++at) {
            // The successor of 0xFF wraps to 0. A value may equal the byte it replaces; the
            // archive is then undamaged, loads, and goes through the accepted branch.
            for (BYTE value : {BYTE(0x00), BYTE(0x7F), BYTE(0xFF), BYTE(bytes[at] + 1)}) {
                std::vector<BYTE> damaged = bytes;
                damaged[at] = value;
                if (LoadObject(object, damaged)) {
                    // An accepted archive may have changed the object, so the good one is loaded
                    // again and the next value starts from the same state.
                    ASSERT_TRUE(LoadObject(object, bytes));
                    continue;
                }
                ASSERT_EQ(StoreObject(object), whole) << "byte " << at << " as " << int(value);
            }
        }
    }
};

// Aliases are cut, cleaned and upper-cased into names the source reads as
// one; what SQL could read otherwise is dropped, replaced or quoted.
TEST_F(SelectListAudit, AliasesOfAnyTextBecomeNamesThatRun)
{
    // A quote inside, single or doubled, becomes two underscores. Other characters turn into one
    // underscore or go: X;DROP gives X_DROP and --c gives C. The text that is not valid UTF-8 is
    // replaced by T1, and 200 letters are cut to 10. 'O' comes down to O, which ORDERS already
    // has, so it becomes O_1.
    struct {
        std::string alias;
        const char* made;
    } cases[] = {
        {"A\"B", "A__B"},         {"\"A\"\"B\"", "A__B"}, {"A B", "A_B"},         {"X;DROP", "X_DROP"},
        {"--c", "C"},             {"\x01x", "\"\x01X\""}, {"\xC3\x28", "T1"},     {std::string(200, 'A'), "AAAAAAAAAA"},
        {"SELECT", "SELECT_1"},   {"\"Q\"", "Q"},         {"'O'", "O_1"},         {"x", "X"},
        {"L", "L_1"},             {"D", "D_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        // Sets the FROM text anew for each alias, so that O is the one alias already in use.
        From().SetText("ORDERS O");
        ASSERT_FALSE(From().Validate()->HasError());
        CString made;
        ASSERT_FALSE(From().AddTable("", Null(), Null(), DulString("CUSTOMERS"), Null(), Null(), c.alias.c_str(),
                                     made, -1)
                         ->HasError());
        EXPECT_EQ(Str(made), c.made);
        EXPECT_EQ(Aliases(), std::string("O;") + c.made + ";");
        const std::string from = FromRunTime();
        EXPECT_EQ(from, std::string("ORDERS O,  CUSTOMERS ") + c.made);
        // Running the text shows that the source reads the made alias as one name: a semicolon or
        // comment left in it would break the query or change the count.
        EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM " + from), RefsRows("SELECT COUNT(*) FROM ORDERS, CUSTOMERS"));
    }
}

TEST_F(SelectListAudit, QuotedItemNamesStayOneNameInTheRunTimeText)
{
    ASSERT_FALSE(From().SetText("ORDERS O")->HasError());
    ASSERT_FALSE(From().Validate()->HasError());
    const std::string longName(200, 'N');
    for (const std::string& name : {std::string("\"x;--\""), std::string("\"A\"\"B\""), std::string("\"A B\""),
                                    std::string("\"SELECT\""), "\"" + longName + "\""}) {
        SCOPED_TRACE(name);
        Select().SetText("");
        ASSERT_FALSE(Select().SetText(("O.NAME AS " + name).c_str())->HasError());
        const std::string select = SelectRunTime();
        // The quoted name comes out as it went in, doubled quotes included, and the 200-letter one
        // is not cut here, unlike a table alias.
        EXPECT_EQ(select, "\"NAME\" AS " + name);
        EXPECT_EQ(RefsRows("SELECT " + select + " FROM ORDERS O"), "one;two;");
    }
}

TEST_F(SelectListAudit, PositionsOutsideTheListsChangeNothing)
{
    From().SetText("ORDERS O LEFT OUTER JOIN CUSTOMERS C ON O.ID = C.ID, ORDERS_COPY X");
    ASSERT_FALSE(From().Validate()->HasError());
    // Prepares something for the edits to work on: extracted join lists, and one removed table
    // that waits as a pending delete. With empty lists a refusal would say little about the
    // position checks.
    CObArray lists;
    From().ExtractJoins(lists);
    m_select->ClearJoinLists();
    m_select->JoinLists().Append(lists);
    From().RemoveTableAt(2);
    ASSERT_FALSE(Select().SetText("O.ID, O.NAME AS NM, COUNT(*)")->HasError());
    const std::string before = State();
    const DulFormatInfo format;
    DulJoinList& joins = *m_select->JoinListAt(1);
    // Each entry makes one call with a position that is not in its list. Reads that return a
    // pointer are to return null; the others are judged by State, as a refusal may be silent.
    const std::function<void(int)> edits[] = {
        [&](int i) { EXPECT_EQ(Select().GetColumnAt(i), nullptr); },
        [&](int i) { EXPECT_EQ(Select().ColumnAt(i), nullptr); },
        [&](int i) { EXPECT_EQ(Select().ColumnAt(1)->GetColumnReferenceAt(i), nullptr); },
        [&](int i) { Select().ReplaceColumnAt(i, CString("O.AMT"), format, 0); },
        [&](int i) { Select().SetColumnFunctionAt(i, DulSelectClause::ColumnFunction(2), 0); },
        [&](int i) {
            int function = 7, distinct = 7;
            Select().GetColumnFunctionAt(i, function, distinct);
        },
        [&](int i) { Select().MoveColumn(i, 0); },
        [&](int i) { EXPECT_EQ(Select().RemoveColumnAt(i), nullptr); },
        [&](int i) { Select().DeleteColumnAt(i, 1); },
        [&](int i) { EXPECT_EQ(From().GetTableAt(i), nullptr); },
        [&](int i) { EXPECT_EQ(From().GetPendingDeleteAt(i), nullptr); },
        [&](int i) { EXPECT_EQ(From().GetParsedJoinListAt(i), nullptr); },
        [&](int i) { From().SetJoinType(1, i); },
        [&](int i) { From().MoveTable(i, 0); },
        [&](int i) { From().Undelete(i, 0); },
        [&](int i) { From().RemoveTableAt(i); },
        [&](int i) { EXPECT_EQ(joins.GetJoinAt(i), nullptr); },
        [&](int i) {
            CString text;
            joins.GetDisplayElementAt(i, text);
        },
        [&](int i) { joins.DeleteJoinAt(i); },
    };
    // One position before the list, one past it, and 1 << 30, which times a four-byte element no
    // longer fits in 32 bits.
    for (int index : {-1, 99, 1 << 30}) {
        for (size_t k = 0; k < std::size(edits); ++k) {
            SCOPED_TRACE("index " + std::to_string(index) + ", edit " + std::to_string(k));
            // A refusal may come as a quiet return or as an exception; either way the state is
            // compared below. MFC exceptions are caught by pointer and released with Delete.
            try {
                edits[k](index);
            } catch (CException* e) {
                e->Delete(); // the array check refusing the index
            }
            // Compared after each edit with the state from before all of them, so the trace names
            // the first edit that changed something.
            EXPECT_EQ(State(), before);
        }
    }
}

TEST_F(SelectListAudit, EveryDamagedByteOfAFromClauseIsTakenOrChangesNothing)
{
    From().SetText("ORDERS O LEFT OUTER JOIN CUSTOMERS C ON O.ID = C.ID, \"Mixed Case\" M");
    ASSERT_FALSE(From().Validate()->HasError());
    From().RemoveTableAt(2);
    const std::vector<BYTE> bytes = StoreObject(From());
    // Damaged archives go into the clause of a second query, so the one that wrote the bytes is
    // not loaded into.
    KvlSubQuery other(m_statement.get(), nullptr);
    EveryDamagedByte(other.FromClause(), bytes);
}

// The column's format reads its mask texts before the archive is refused;
// they must not reach the mask other columns share.
TEST_F(SelectListAudit, EveryDamagedByteOfAResultColumnIsTakenOrChangesNothing)
{
    ASSERT_FALSE(From().SetText("ORDERS O, CUSTOMERS C")->HasError());
    ASSERT_FALSE(From().Validate()->HasError());
    DulResultColumn column(CString("SUM(O.AMT) + C.ID AS TOTAL"), &From());
    ASSERT_FALSE(column.GetSqlError()->HasError()) << MessageOf(*column.GetSqlError());
    const std::vector<BYTE> bytes = StoreObject(column);
    DulResultColumn other;
    EveryDamagedByte(other, bytes);
    // Nothing was loaded into column itself, so a difference here means that a load into other
    // changed something the two share.
    EXPECT_EQ(StoreObject(column), bytes);
}

} // namespace
