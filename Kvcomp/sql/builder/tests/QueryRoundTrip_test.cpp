// A statement opened in the transfer editor's sheet and closed with OK after
// every page was visited and none changed: each statement of the table keeps
// its text, asks nothing, and still returns the rows SQLite gives for it.
#include "BuilderTestSupport.h"
#include "TablesPageChecks.h"

#include "EngineOdbcFixture.h"
#include "KvlDialogAttributes.h"
#include "KvlQuerySheet.h"

#include <DulSqlEngine.h>

#include <filesystem>

namespace {

// The one name ties the sides together: the tables are made through it, the manager defaults to
// it, and the expected rows are read through it.
const char kRoundTripDsn[] = "Round Trip SQLite";

// Run in order, since each INSERT needs its table. Region N has three customers, S two and E one.
// N spans Oslo and Bergen, so grouping by REGCD gives three groups and by REGCD, CITY four.
// Customers 3 and 5 have no orders, so the joins drop them.
const char* const kSchema[] = {
    "CREATE TABLE CUSTMR (CUSNUM INTEGER, CUSNAM VARCHAR(20), REGCD CHAR(2), CITY VARCHAR(20))",
    "INSERT INTO CUSTMR VALUES (1, 'Ann', 'N', 'Oslo'), (2, 'Bo', 'S', 'Rome'), (3, 'Cy', 'N', 'Oslo'), "
    "(4, 'Di', 'E', 'Kyiv'), (5, 'Ed', 'N', 'Bergen'), (6, 'Flo', 'S', 'Rome')",
    "CREATE TABLE ORDHDR (ORDNUM INTEGER, CUSNUM INTEGER, AMOUNT INTEGER)",
    "INSERT INTO ORDHDR VALUES (10, 1, 5), (11, 1, 7), (12, 2, 9), (13, 4, 1), (14, 6, 3)",
    "CREATE TABLE REGION (REGCD CHAR(2), REGNAM VARCHAR(20))",
    "INSERT INTO REGION VALUES ('N', 'North'), ('S', 'South'), ('E', 'East')",
};

class QueryRoundTripTest : public BuilderTest {
protected:
    void SetUp() override
    {
        // Must come first: Load passes m_globals to each statement, and nothing in this class sets
        // it.
        BuilderTest::SetUp();
        // The tables are made once per process, because running CREATE TABLE again on the same
        // database would fail.
        static bool made = false;
        if (!made) {
            // A database left by an earlier run would make the first CREATE TABLE fail. Removing a
            // file that does not exist is no error.
            std::filesystem::remove(EngineTest::Folder() + "/roundtrip.db");
            EngineTest::AddSqliteDataSource(kRoundTripDsn, "roundtrip.db");
            for (const char* sql : kSchema)
                RefsExec(sql, kRoundTripDsn);
            made = true;
        }
        m_profile = std::make_unique<ProfileFolder>();
        // Load builds the statement on a raw pointer to the manager, and m_select points into the
        // statement, so both go before the manager is replaced.
        m_statement.reset();
        m_select = nullptr;
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
        // A fatal failure here leaves m_engine null, but the framework then skips the test body.
        ASSERT_TRUE(DulSucceeded(m_manager->SetDefaultDataSource(kRoundTripDsn, 0)));
        m_engine = std::make_unique<DulSqlEngine>(m_manager.get());
    }
    void TearDown() override
    {
        // The engine was built on a raw pointer to the manager, so it is released while the
        // manager still exists.
        m_engine.reset();
        m_profile.reset();
        BuilderTest::TearDown();
    }

    void Load(const char* sql)
    {
        // Each call starts from a new statement, so no clause or page edit of one case reaches the
        // next. m_select must be taken again, as the old address goes with the old statement.
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        m_select = &m_statement->SubQueryAt(0);
        ASSERT_FALSE(m_statement->SetText(sql)->HasError()) << sql;
        ASSERT_FALSE(m_statement->Validate(0)->HasError()) << sql << ": " << MessageOf(*m_statement->GetSqlError());
    }

    // Visits Columns, Conditions and Sort, comes back to Tables and presses
    // OK there; whether the sheet closed with OK.
    bool OpenEveryPageAndPressOk()
    {
        KvlDialogAttributes attributes;
        KvlQuerySheet sheet(18005, attributes, *m_statement, nullptr);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        // The steps are handed over before DoModal, which blocks until the sheet closes, and they
        // run while it is shown.
        OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
            // Ending on page 0 means that pages 1, 2 and 3 are each left as well as entered before
            // OK is pressed.
            for (int page : {1, 2, 3, 0})
                shown->SetActivePage(page);
            shown->PressOK();
            // A page that refused OK keeps the sheet open.
            if (shown->isVisible())
                shown->PressCancel();
        });
        // A sheet that had to be cancelled gives a result other than IDOK, so a refused OK comes
        // back as false instead of hanging the test.
        return sheet.DoModal() == IDOK;
    }

    std::string SystemText() const
    {
        CString text;
        m_statement->GetSystemText(text);
        return Str(text);
    }

    // A failure is returned as text in place of the rows, so the caller's comparison fails and
    // prints the engine's message.
    std::string StatementRows()
    {
        DulResultSet* set = nullptr;
        const DataEngineReturnStatus status = m_engine->ExecuteStatement(
            m_statement.get(), "T", set, 0, -1, 50, 0, 1, DulVariableManager::PromptNothing, nullptr);
        // Success without a result set counts as a failure too, because the code below
        // dereferences the set.
        if (!DulSucceeded(status) || set == nullptr) {
            CString message;
            m_engine->SqlEngineError().Message(message);
            return "<failed: " + Str(message) + ">";
        }
        set->LockResultSet();
        // The rows are copied into a string while the set is locked, so the result stays usable
        // after the unlock.
        const std::string rows = RowsOf(*set);
        set->UnlockResultSet();
        return rows;
    }

    std::unique_ptr<ProfileFolder> m_profile;
    std::unique_ptr<DulSqlEngine> m_engine;
};

TEST_F(QueryRoundTripTest, AStatementLeftUnchangedOnEveryPageKeepsItsTextAndRows)
{
    // Only cases with ORDER BY are marked ordered, since SQL promises no row order otherwise. The
    // data makes a lost clause visible: with OR O.AMOUNT > 8, order 12 pairs with all six
    // customers and the other four orders with one each, ten rows in all. HAVING MIN(CUSNUM) > 1
    // drops region N, whose lowest number is 1.
    const struct {
        const char* sql;
        bool ordered;
    } cases[] = {
        {"SELECT COUNT(*) FROM CUSTMR GROUP BY REGCD", false},
        {"SELECT REGCD, COUNT(*) FROM CUSTMR GROUP BY REGCD", false},
        {"SELECT COUNT(*) FROM CUSTMR GROUP BY REGCD, CITY", false},
        {"SELECT REGCD, COUNT(*) FROM CUSTMR GROUP BY REGCD, CITY", false},
        {"SELECT REGCD, CITY FROM CUSTMR GROUP BY REGCD, CITY", false},
        {"SELECT REGCD FROM CUSTMR GROUP BY REGCD, CITY", false},
        {"SELECT REGCD, COUNT(*) FROM CUSTMR GROUP BY REGCD HAVING COUNT(*) > 1", false},
        {"SELECT COUNT(*) FROM CUSTMR GROUP BY REGCD HAVING MIN(CUSNUM) > 1", false},
        {"SELECT REGCD, COUNT(*) FROM CUSTMR GROUP BY REGCD, CITY HAVING COUNT(*) > 1", false},
        {"SELECT DISTINCT REGCD FROM CUSTMR GROUP BY REGCD, CITY", false},
        {"SELECT DISTINCT COUNT(*) FROM CUSTMR GROUP BY REGCD", false},
        {"SELECT CUSNUM FROM CUSTMR ORDER BY CUSNAM DESC", true},
        {"SELECT CUSNUM, CITY FROM CUSTMR ORDER BY REGCD, CUSNUM DESC", true},
        {"SELECT C.CUSNUM, O.ORDNUM FROM CUSTMR C, ORDHDR O WHERE O.CUSNUM = C.CUSNUM", false},
        {"SELECT C.CUSNUM, O.ORDNUM FROM CUSTMR C, ORDHDR O WHERE O.CUSNUM = C.CUSNUM AND O.AMOUNT > 2", false},
        {"SELECT C.CUSNUM, O.ORDNUM FROM CUSTMR C, ORDHDR O WHERE O.CUSNUM = C.CUSNUM OR O.AMOUNT > 8", false},
        {"SELECT C.CUSNUM, O.ORDNUM FROM CUSTMR C, ORDHDR O WHERE NOT O.CUSNUM <> C.CUSNUM", false},
        {"SELECT C.CUSNUM, O.ORDNUM FROM CUSTMR C, ORDHDR O WHERE ( O.CUSNUM = C.CUSNUM OR O.ORDNUM = 0 ) "
         "AND O.AMOUNT > 2", false},
        {"SELECT C.CUSNUM, R.REGNAM, O.ORDNUM FROM CUSTMR C, ORDHDR O, REGION R "
         "WHERE O.CUSNUM = C.CUSNUM AND ( R.REGCD = C.REGCD OR R.REGCD IS NULL )", false},
        {"SELECT C.CITY, SUM(O.AMOUNT) FROM CUSTMR C, ORDHDR O WHERE O.CUSNUM = C.CUSNUM GROUP BY C.CITY "
         "HAVING SUM(O.AMOUNT) > 3 ORDER BY C.CITY", true},
    };
    for (const auto& c : cases) {
        Load(c.sql);
        // Taken from the loaded statement and not from the literal, so only a change made by the
        // sheet can make the two texts differ.
        const std::string before = SystemText();
        Boxes().clear();
        EXPECT_TRUE(OpenEveryPageAndPressOk()) << c.sql;
        EXPECT_TRUE(Boxes().empty()) << c.sql << ": " << (Boxes().empty() ? "" : Boxes().front());
        EXPECT_EQ(SystemText(), before) << c.sql;
        // The expected rows come from the literal SQL, so a statement that changed its meaning
        // cannot also change what it is compared with.
        const std::string expected = RefsRows(c.sql, kRoundTripDsn);
        const std::string rows = StatementRows();
        EXPECT_EQ(c.ordered ? rows : Sorted(rows), c.ordered ? expected : Sorted(expected)) << c.sql;
    }
}

} // namespace
