// GROUP BY clauses on SQLite: items from texts (expressions accepted there),
// literals at the end dropped, editing by position, texts that run, and the
// archive with its empty column array.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulGroupByClause.h>
#include <DulTableAlias.h>
#include <KvlSqlFormat.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <vector>

namespace {

// Checks a GROUP BY clause bound to a FROM clause that holds one table, ORDERS O. SetUp puts the
// table in first, because the items are looked up through the FROM clause. SetText and the edits
// by position both change one list of group columns, from which the texts are written; Text, Flags
// and RunTime read it back. The results are then run on SQLite and compared with the same grouping
// written by hand.
class GroupByClauseTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, as the statement and sub-query used below come from it.
        RefsSqliteTest::SetUp();
        DulTableReference reference(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString("ORDERS"), Null(),
                                    Null());
        DulSqlError error;
        ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
        From().InsertAlias(DulTableAlias("O", reference, nullptr), -1);
        m_clause.Initialize(&From());
    }
    DulFromClause& From() { return m_select->FromClause(); }
    std::string Text()
    {
        CString text;
        m_clause.GetText(text);
        // Leading blanks are layout, so they are cut before texts are compared.
        text.TrimLeft();
        return Str(text);
    }
    std::string Flags()
    {
        std::string flags;
        // One digit per item in list order, so a flag that slips to a neighbour shows up.
        for (int i = 0; i < m_clause.GetNumberOfColumns(); ++i)
            flags += m_clause.GetGroupColumnAt(i)->IsExpression() ? '1' : '0';
        return flags;
    }
    std::string RunTime()
    {
        CString text;
        DulSqlError error;
        EXPECT_TRUE(m_clause.GetRunTimeText(text, error)) << MessageOf(error);
        return Str(text);
    }
    DulGroupByClause m_clause;
};

TEST_F(GroupByClauseTest, ItemsComeFromTheTextAndRunOnSqlite)
{
    // Items read from a text are flagged as expressions here even when they are plain names, which
    // is why O.NAME gives "1".
    struct {
        const char* text;
        int columns;
        const char* flags;
    } cases[] = {
        {"NAME, ID + 1", 2, "11"},
        {"NAME, 'x'", 1, "1"},   // a literal at the end goes
        {"'x', NAME", 2, "11"},  // one before a named item stays
        {"O.NAME", 1, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_FALSE(m_clause.SetText(c.text)->HasError()) << MessageOf(*m_clause.GetSqlError());
        EXPECT_EQ(m_clause.GetNumberOfColumns(), c.columns);
        EXPECT_EQ(Flags(), c.flags);
        // A constant does not split groups, so the text without the final 'x' must give the same
        // counts as the one with it.
        EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM ORDERS O GROUP BY " + RunTime() + " ORDER BY 1"),
                  RefsRows(std::string("SELECT COUNT(*) FROM ORDERS O GROUP BY ") + c.text + " ORDER BY 1"));
        CString sql;
        DulSqlError error;
        m_clause.GetSqlText(KvlSqlFormat(OrvelRuntimeFormat), sql, error);
        // GetSqlText brings the keywords along, while the run-time text holds the items alone.
        EXPECT_EQ(Str(sql).rfind("GROUP BY ", 0), 0u) << Str(sql);
        EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM ORDERS O " + Str(sql) + " ORDER BY 1"),
                  RefsRows(std::string("SELECT COUNT(*) FROM ORDERS O GROUP BY ") + c.text + " ORDER BY 1"));
    }
    // SetText also looks the names up, so an unknown column is refused without a call to Validate.
    // An empty text is no error and clears both items and parse.
    EXPECT_TRUE(m_clause.SetText("O.MISSING")->HasError());
    EXPECT_FALSE(m_clause.SetText("")->HasError());
    EXPECT_EQ(m_clause.GetNumberOfColumns(), 0);
    EXPECT_EQ(m_clause.GetParse(), nullptr);
}

TEST_F(GroupByClauseTest, EditsByPositionKeepTextAndItemsTogether)
{
    ASSERT_FALSE(m_clause.SetText("NAME")->HasError());
    // The clause takes over the new column when the call succeeds. The column made from a name is
    // flagged "0", next to the parsed NAME with "1".
    EXPECT_FALSE(m_clause.AddColumn(new DulGroupColumn(DulResultColumn("ID", &From()), 0), 0)->HasError());
    EXPECT_EQ(Text(), "O.ID, O.NAME");
    EXPECT_EQ(Flags(), "01");
    m_clause.Validate(); // flags stay position by position
    EXPECT_EQ(Flags(), "01");
    EXPECT_FALSE(m_clause.ReplaceColumnAt(1, DulResultColumn("AMT", &From()))->HasError());
    EXPECT_EQ(Text(), "O.ID, O.AMT");
    EXPECT_EQ(Flags(), "00");
    DulGroupColumn wanted(DulResultColumn("AMT", &From()), 0);
    // The search compares content, since wanted is an object of its own that was never added.
    EXPECT_EQ(m_clause.FindColumn(&wanted), 1);
    // A removed column passes to the caller, who frees it; DeleteColumnAt frees it itself.
    std::unique_ptr<DulGroupColumn> removed(m_clause.RemoveColumnAt(0));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(Text(), "O.AMT");

    // Out of range: refused, nothing changes.
    EXPECT_EQ(m_clause.RemoveColumnAt(1), nullptr);
    EXPECT_FALSE(m_clause.DeleteColumnAt(-1));
    EXPECT_EQ(m_clause.GetColumnAt(3), nullptr);
    m_clause.ReplaceColumnAt(4, DulResultColumn("ID", &From()));
    DulResultColumn broken("O.MISSING", &From());
    auto* bad = new DulGroupColumn(broken, 0);
    EXPECT_TRUE(m_clause.AddColumn(bad, -1)->HasError());
    // A refused column stays with the caller, so it is deleted here.
    delete bad;
    EXPECT_EQ(Text(), "O.AMT");
    EXPECT_TRUE(m_clause.DeleteColumnAt(0));
    EXPECT_EQ(m_clause.GetNumberOfColumns(), 0);

    // A select-list column with an AS name is grouped on without it.
    EXPECT_FALSE(m_clause.AddColumn(new DulGroupColumn(DulResultColumn("O.AMT * 2 AS DOUBLED", &From()), 1), 0)
                     ->HasError());
    EXPECT_EQ(RunTime().find("DOUBLED"), std::string::npos) << RunTime();
    // The two orders differ in AMT, so each forms a group of one.
    EXPECT_EQ(RefsRows("SELECT COUNT(*) FROM ORDERS O GROUP BY " + RunTime()), "1;1;");
}

TEST_F(GroupByClauseTest, TheArchiveHoldsAnEmptyColumnArrayAndTheText)
{
    ASSERT_FALSE(m_clause.SetText("NAME, ID + 1")->HasError());
    const std::vector<BYTE> bytes = StoreObject(m_clause);
    DulGroupByClause loaded;
    ASSERT_TRUE(LoadObject(loaded, bytes));
    EXPECT_EQ(loaded.GetNumberOfColumns(), 0); // rebuilt on validation
    // The names in the stored text can be looked up once the clause is bound to a FROM clause, so
    // this comes before Validate.
    loaded.Initialize(&From());
    EXPECT_FALSE(loaded.Validate()->HasError());
    EXPECT_EQ(loaded.GetNumberOfColumns(), 2);
    CString text;
    loaded.GetText(text);
    text.TrimLeft();
    EXPECT_EQ(Str(text), Text());
    for (size_t cut : {size_t(1), bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(LoadObject(loaded, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut)));
        // The two columns rebuilt before survive each refused load.
        EXPECT_EQ(loaded.GetNumberOfColumns(), 2);
    }
}

} // namespace
