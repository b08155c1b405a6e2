// Result sets on SQLite through unixODBC: synchronous and asynchronous runs,
// rows fetched on demand, cancel during a fetch, failures, holders, copies
// and the archive form.
#include "DemoSourceFixture.h"

#include <DulDataSourceManager.h>
#include <DulMessageHandler.h>
#include <DulOdbcDataSource.h>
#include <DulResultSet.h>
#include <DulStatement.h>
#include <DulStatusDialog.h>
#include <DulString.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>
#include <mfc/KvHooks.h>

#include <gtest/gtest.h>
#include <sqlext.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using EngineTest::Exec;

namespace {

// Rows 1..count of (i, 'row i', i / 4 as a decimal) without a table.
std::string Numbers(long count)
{
    // The recursion stops once i reaches count, so Numbers(12) yields ids 1 to 12, and the row at
    // zero-based index r holds id r + 1. A count below 1 still gives one row, because the seed
    // SELECT has no condition. The division is an integer one: ids 1 to 3 have grp 0, ids 4 to 7
    // have grp 1.
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
           ") SELECT i AS id, 'row ' || i AS name, CAST(i / 4 AS INTEGER) AS grp FROM n";
}

// Column and row count from zero. A null becomes the marker "<null>", so that a test can tell it
// from an empty string.
std::string Text(const DulResultSet& set, int c, long row)
{
    CString text;
    int isNull = 0;
    set.GetValueAt(c, row, text, isNull, nullptr, -1);
    return isNull ? "<null>" : std::string(text);
}

// The tests build their sets on m_source, which comes from the base class along with m_manager.
class ResultSet : public EngineTest::DemoSourceTest {
protected:
    // With initialRows at -1 the constructor reads the complete result, 0 describes the columns
    // without fetching, and a positive number stops after that many rows. A nonzero asynchronous
    // leaves the work to later ExecuteStatement calls. The dialog and the statement remain the
    // caller's.
    std::unique_ptr<DulResultSet> Run(const std::string& sql, long initialRows, int asynchronous = 0,
                                      DulStatusDialog* dialog = nullptr, DulStatement* statement = nullptr)
    {
        return std::make_unique<DulResultSet>(m_source, sql.c_str(), "", "", asynchronous, initialRows, 50, 0,
                                              dialog, statement);
    }

};

TEST_F(ResultSet, SynchronousRunLoadsTheInitialRowsAndTheRestOnDemand)
{
    auto set = Run(Numbers(120), 10);
    ASSERT_EQ(set->ResultSetState(), Success);
    EXPECT_EQ(set->TotalNumberOfRows(), 10);
    EXPECT_EQ(set->MoreRowsToFetch(), 1);
    ASSERT_EQ(set->NumberOfColumns(), 3);
    EXPECT_EQ(set->ColumnName(1), "name");
    EXPECT_EQ(Text(*set, 1, 9), "row 10");

    // Ten rows are loaded, and index 14 needs five more. The set fetches just up to the row asked
    // for, so the total becomes 15.
    EXPECT_EQ(set->RowExists(14, 0), RowExists);
    EXPECT_EQ(set->TotalNumberOfRows(), 15);
    EXPECT_EQ(Text(*set, 0, 14), "15");

    long row = 0;
    // The match lies beyond the 15 loaded rows, so Find has to fetch on its way. Id 40 sits at
    // index 39.
    EXPECT_TRUE(set->Find("row 40", 1, row, m_source));
    EXPECT_EQ(row, 39);

    // Index 120 is one past the end. Asking for it makes the set run into the end of the data, and
    // that is what turns MoreRowsToFetch to 0.
    EXPECT_EQ(set->RowExists(120, 0), RowNotFound);
    EXPECT_EQ(set->TotalNumberOfRows(), 120);
    EXPECT_EQ(set->MoreRowsToFetch(), 0);
    EXPECT_EQ(Text(*set, 1, 119), "row 120");
    EXPECT_EQ(set->RowExists(119, 0), RowExists);
}

TEST_F(ResultSet, LastRowFetchesEverythingOfALargeSet)
{
    const long count = 200000;
    auto set = Run(Numbers(count), 50);
    ASSERT_EQ(set->ResultSetState(), Success);
    // Construction loaded 50 rows, so this call has to fetch the other 199,950. The last row has
    // id 200000 and grp 200000 / 4 = 50000.
    EXPECT_EQ(set->RowExists(DulResultSet::kLastRow, 0), RowExists);
    EXPECT_EQ(set->TotalNumberOfRows(), count);
    EXPECT_EQ(Text(*set, 1, count - 1), "row 200000");
    EXPECT_EQ(Text(*set, 2, count - 1), "50000");

    auto empty = Run("SELECT 1 AS one WHERE 0", 10);
    ASSERT_EQ(empty->ResultSetState(), Success);
    // An empty result has no last row to name, so kLastRow gets the same answer as a negative
    // index.
    EXPECT_EQ(empty->RowExists(DulResultSet::kLastRow, 0), RowNotFound);
    EXPECT_EQ(empty->RowExists(-1, 0), RowNotFound);
}

TEST_F(ResultSet, ZeroInitialRowsDescribesTheColumnsAndFetchesOnTheFirstQuestion)
{
    auto set = Run(Numbers(5), 0);
    ASSERT_EQ(set->ResultSetState(), Success);
    EXPECT_EQ(set->NumberOfColumns(), 3);
    EXPECT_EQ(set->TotalNumberOfRows(), 0);
    EXPECT_EQ(set->MoreRowsToFetch(), 1);
    // This question fetches one row and no more: the total goes from 0 to 1, although five rows
    // are available.
    EXPECT_EQ(set->RowExists(0, 1), RowExists);
    EXPECT_EQ(set->TotalNumberOfRows(), 1);
    EXPECT_EQ(Text(*set, 1, 0), "row 1");
}

TEST_F(ResultSet, StatementWithoutResultColumnsEndsAtOnce)
{
    Exec("CREATE TABLE IF NOT EXISTS rs_touch (v INTEGER)");
    // An INSERT describes no columns, so there is nothing to bind or fetch even though -1 asks for
    // the complete result. The run still counts as a success.
    auto set = Run("INSERT INTO rs_touch VALUES (1)", -1);
    EXPECT_EQ(set->ResultSetState(), Success);
    EXPECT_EQ(set->NumberOfColumns(), 0);
    EXPECT_EQ(set->MoreRowsToFetch(), 0);
    EXPECT_EQ(set->RowExists(0, 0), RowNotFound);
}

TEST_F(ResultSet, BadStatementFailsWithTheDriversMessage)
{
    auto set = Run("SELECT missing FROM rs_missing_table", -1);
    EXPECT_EQ(set->ResultSetState(), Error);
    CString message;
    set->ResultSetError().Message(message);
    // ODBC drivers put their own prefixes before the text, so the test searches for SQLite's part
    // instead of comparing the whole message.
    EXPECT_NE(std::string(message).find("no such table: rs_missing_table"), std::string::npos) << message;
    EXPECT_EQ(set->MoreRowsToFetch(), 0);
    // The failure sticks: executing the failed set once more answers Error again.
    EXPECT_EQ(set->ExecuteStatement(), Error);
}

TEST_F(ResultSet, StatementThatCannotBeHadLeavesTheDataSourcesMessage)
{
    EngineTest::AddDataSource("Results Broken", "Driver=/nonexistent/libnothing.so\n");
    // The manager has to read its list again before it can find the data source that was just
    // added.
    m_manager->Refresh();
    DulDataSource* broken = nullptr;
    // The lookup succeeds although the driver library does not exist. The failure shows when the
    // set asks for a statement, and the set then takes over the data source's message.
    ASSERT_EQ(m_manager->DataSource("Results Broken", broken), Success);
    DulResultSet set(broken, "SELECT 1", "", "", 0, -1, 50, 0, nullptr, nullptr);
    EXPECT_EQ(set.ResultSetState(), Error);
    CString message, sourceMessage;
    set.ResultSetError().Message(message);
    broken->DataSourceError().Message(sourceMessage);
    EXPECT_FALSE(message.IsEmpty());
    EXPECT_EQ(message, sourceMessage);
    EngineTest::RemoveDataSource("Results Broken");
}

TEST_F(ResultSet, AsynchronousRunReturnsAfterEachStep)
{
    auto set = Run(Numbers(30), 20, 1);
    // An asynchronous constructor returns before it has a connection. The caller has to drive the
    // run from here.
    EXPECT_EQ(set->ResultSetState(), NeedsConnection);
    std::vector<DataEngineReturnStatus> answers;
    DataEngineReturnStatus answer;
    // One call makes one step. The loop goes on for the two unfinished answers and leaves on
    // success, error or cancel alike, so a failing run cannot keep it going.
    do {
        answer = set->ExecuteStatement();
        answers.push_back(answer);
    } while (answer == StillExecuting || answer == MoreRows);
    // SQLite finishes each call at once: allocated, columns bound, rows read.
    EXPECT_EQ(answers, (std::vector<DataEngineReturnStatus>{StillExecuting, MoreRows, Success}));
    EXPECT_EQ(set->TotalNumberOfRows(), 20);
    // Fetching on demand still works after an asynchronous run: 20 rows are loaded and index 29 is
    // the last of 30.
    EXPECT_EQ(set->RowExists(29, 0), RowExists);

    auto cancelled = Run(Numbers(30), 20, 1);
    EXPECT_EQ(cancelled->ExecuteStatement(), StillExecuting);
    // The first step has allocated the statement but read no rows. The cancel itself reports
    // Success, and the next ExecuteStatement call answers Cancelled.
    EXPECT_EQ(cancelled->CancelStatement(), Success);
    EXPECT_EQ(cancelled->ExecuteStatement(), Cancelled);
    EXPECT_EQ(cancelled->ResultSetState(), Cancelled);
    EXPECT_EQ(cancelled->TotalNumberOfRows(), 0);
}

// The pump stands in for the window's message loop: it presses the dialog's
// cancel button on its n-th call.
struct CancellingPump {
    // Must be set before the pump is installed, because Pump uses it without a check.
    static inline DulStatusDialog* dialog = nullptr;
    // Pump decrements before it compares, so a value of n presses the button on call n. Later
    // calls go below zero and do not press it again.
    static inline int callsLeft = 0;
    static int Pump(int)
    {
        if (--callsLeft == 0)
            dialog->Cancel();
        return 0;
    }
};

TEST_F(ResultSet, CancelFromTheStatusDialogStopsAtTheNextRow)
{
    DulStatusDialog dialog;
    CancellingPump::dialog = &dialog;
    CancellingPump::callsLeft = 1 + 120; // the run's own call, then one per row
    DulMessageHandler::SetPump(&CancellingPump::Pump);
    auto set = Run(Numbers(1000), -1, 0, &dialog);
    // The pump is removed before the checks, since it points at a dialog that lives no longer than
    // this test.
    DulMessageHandler::SetPump(nullptr);

    EXPECT_EQ(set->ResultSetState(), Cancelled);
    // Call 121 presses the button: one call for the run and 120 for the rows, which stay in the
    // set.
    EXPECT_EQ(set->TotalNumberOfRows(), 120);
    // The text still says 100 with 120 rows loaded, so it is not rewritten for each row.
    EXPECT_EQ(dialog.StatusText(), "Fetching (100)...");
    // After a cancel the last row is the last one loaded. The question does not resume the fetch,
    // and the total stays at 120.
    EXPECT_EQ(set->RowExists(DulResultSet::kLastRow, 0), RowExists);
    EXPECT_EQ(set->TotalNumberOfRows(), 120);
    dialog.Cancel(); // the finished set no longer listens
    EXPECT_EQ(set->CancelInProgress(), 0);
}

TEST_F(ResultSet, AlreadyCancelledDialogStopsTheRunBeforeAnyRow)
{
    DulStatusDialog dialog;
    // The button is pressed before the set exists. A flag registered with a cancelled dialog is
    // set at once, so the run sees the cancel before its first row.
    dialog.Cancel();
    auto set = Run(Numbers(10), -1, 0, &dialog);
    EXPECT_EQ(set->ResultSetState(), Cancelled);
    EXPECT_EQ(set->TotalNumberOfRows(), 0);
}

// Each declared type with a value that needs the column's whole width (SQLite
// describes a DECIMAL(9,2) as nine characters of text).
struct TypeCase {
    // The SQL type as it is written in CREATE TABLE.
    const char* declaration;
    // An SQL literal, with its quotes where the type needs them.
    const char* value;
    // The text that the set should return for the value.
    const char* expected;
};

// The position of an entry is also its column: entry i becomes column c followed by i. Signs and
// decimal points need room beyond the digits: -1234567.89 takes eleven characters for a
// DECIMAL(9,2), and a buffer of nine would cut it.
const TypeCase kTypes[] = {
    {"BIGINT", "-9223372036854775808", "-9223372036854775808"},
    {"CHAR(8)", "'abc'", "abc"},
    {"DECIMAL(9,2)", "-1234567.89", "-1234567.89"},
    {"NUMERIC(7,3)", "-1234.567", "-1234.567"},
    {"INTEGER", "-2147483648", "-2147483648"},
    {"SMALLINT", "-32768", "-32768"},
    {"TINYINT", "-127", "-127"},
    {"DATE", "'2024-02-29'", "2024-02-29"},
    {"TIME", "'23:59:58'", "23:59:58"},
    {"VARCHAR(10)", "'0123456789'", "0123456789"},
    {"NVARCHAR(10)", "'Grüße wörl'", "Grüße wörl"}, // ten characters, thirteen bytes
    {"DOUBLE", "0.5", "0.5"},
};

TEST_F(ResultSet, EveryBoundTypeKeepsItsWholeValueAndNulls)
{
    // Three lists grow side by side, giving "c0 BIGINT, c1 CHAR(8), ..." for the table, and one
    // row of values and one of nulls for the INSERT.
    std::string create = "CREATE TABLE rs_types (", values, nulls;
    for (size_t i = 0; i < std::size(kTypes); ++i) {
        const char* comma = i ? ", " : "";
        create += comma + std::string("c") + std::to_string(i) + " " + kTypes[i].declaration;
        values += comma + std::string(kTypes[i].value);
        nulls += comma + std::string("NULL");
    }
    // A table left by an earlier run would make the CREATE fail.
    Exec("DROP TABLE IF EXISTS rs_types");
    Exec(create + ")");
    Exec("INSERT INTO rs_types VALUES (" + values + "), (" + nulls + ")");

    auto set = Run("SELECT * FROM rs_types", -1);
    ASSERT_EQ(set->ResultSetState(), Success);
    ASSERT_EQ(set->TotalNumberOfRows(), 2);
    for (size_t i = 0; i < std::size(kTypes); ++i) {
        EXPECT_EQ(Text(*set, int(i), 0), kTypes[i].expected) << kTypes[i].declaration;
        EXPECT_EQ(Text(*set, int(i), 1), "<null>") << kTypes[i].declaration;
    }
}

TEST_F(ResultSet, TextLongerThanItsBufferIsCutWithinIt)
{
    Exec("DROP TABLE IF EXISTS rs_long");
    Exec("CREATE TABLE rs_long (t VARCHAR(8))");
    // The hex form of 50,000 zero bytes is 100,000 zeros, which become x's. SQLite does not
    // enforce the length of a VARCHAR, so the whole text is stored in a VARCHAR(8).
    Exec("INSERT INTO rs_long VALUES (replace(hex(zeroblob(50000)), '0', 'x'))"); // 100,000 characters
    auto set = Run("SELECT t FROM rs_long", -1);
    ASSERT_EQ(set->ResultSetState(), Success);
    ASSERT_EQ(set->TotalNumberOfRows(), 1);
    const std::string text = Text(*set, 0, 0);
    // The run succeeds and keeps 4 * 8 = 32 characters; the other 99,968 are dropped without an
    // error.
    EXPECT_EQ(text, std::string(4 * 8, 'x')); // four bytes for each character the driver counts
}

TEST_F(ResultSet, BreakRowsWaitForRowsStillToCome)
{
    auto set = Run(Numbers(12) + " ORDER BY i", 6);
    set->AddBreak(2, 0); // grp: 0 0 0 1 1 1 1 2 ...
    // Index 3 holds id 4, where grp goes from 0 to 1. Index 4 holds id 5 with the same grp, so it
    // is no break and answers -1.
    EXPECT_EQ(set->IsBreakRow(3), 1);
    EXPECT_EQ(set->IsBreakRow(4), -1);
    EXPECT_EQ(set->IsBreakRow(6), -1); // past the loaded rows, more to come
    ASSERT_EQ(set->RowExists(DulResultSet::kLastRow, 0), RowExists);
    // Index 11 holds id 12, where grp goes from 2 to 3. Index 12 is one past the end; now that the
    // set is complete it answers 0, and LastBreakRow names it.
    EXPECT_EQ(set->IsBreakRow(11), 1);
    EXPECT_EQ(set->IsBreakRow(12), 0);
    EXPECT_EQ(set->LastBreakRow(), 12);
}

TEST_F(ResultSet, CopyAndAssignmentRunTheStatementAnew)
{
    auto set = Run(Numbers(40), 25);
    // The caller owns the copy. It reads its own 25 initial rows and later fetches the rest
    // through its own run, independent of the first set.
    std::unique_ptr<DulResultSet> copy(set->Copy());
    EXPECT_EQ(copy->ResultSetState(), Success);
    EXPECT_EQ(copy->TotalNumberOfRows(), 25);
    EXPECT_EQ(copy->RowExists(39, 0), RowExists);

    DulResultSet target;
    // The target starts without a data source or SQL. Assignment brings both over and executes, so
    // the rows are there right away.
    target = *set;
    EXPECT_EQ(target.SqlStatement(), set->SqlStatement());
    EXPECT_EQ(target.TotalNumberOfRows(), 25);
    EXPECT_EQ(target.ResultSetState(), Success);
    EXPECT_EQ(target.RowExists(39, 0), RowExists);
}

TEST_F(ResultSet, CallersStatementIsLeftClosedAndUnbound)
{
    DulStatement* statement = nullptr;
    ASSERT_EQ(m_source->AllocateStatement("", statement), Success);
    // Three of ten rows are read, which leaves the cursor open when the set goes.
    auto set = Run(Numbers(10), 3, 0, nullptr, statement);
    EXPECT_EQ(set->TotalNumberOfRows(), 3);
    set.reset(); // its buffers go while the statement still has rows
    // ODBC refuses to execute on a statement whose cursor is still open.
    statement->CloseCursor();

    CString text;
    int isNull = 1;
    ASSERT_EQ(statement->ExecuteDirect("SELECT 'after'", 0), Success);
    EXPECT_EQ(statement->Fetch(0), Success); // nothing bound: nothing written
    // Statement columns count from 1, unlike those of a result set.
    EXPECT_EQ(statement->GetData(1, text, 16, isNull), Success);
    EXPECT_EQ(text, "after");
    statement->CloseCursor();

    auto whole = Run(Numbers(3), -1, 0, nullptr, statement);
    EXPECT_EQ(whole->TotalNumberOfRows(), 3);
    // No CloseCursor is needed here. The set has read to the end, and the statement can be
    // executed again at once.
    ASSERT_EQ(statement->ExecuteDirect("SELECT 'again'", 0), Success);
    EXPECT_EQ(statement->Fetch(0), Success);
    EXPECT_EQ(statement->GetData(1, text, 16, isNull), Success);
    EXPECT_EQ(text, "again");
    m_source->FreeStatement(statement);
}

// A result set whose end the test can see.
class Watched : public DulResultSet {
public:
    // The flag is kept by reference, so it must outlive the set.
    Watched(DulDataSource* source, bool& gone) : DulResultSet(source, "SELECT 1", "", "", 0, -1, 50, 0, nullptr, nullptr), m_gone(gone) {}
    // The override shows that the base destructor is virtual, so the flag is also set when the set
    // is deleted through a DulResultSet pointer.
    ~Watched() override { m_gone = true; }

private:
    bool& m_gone;
};

TEST_F(ResultSet, HeldSetReleasedFromItsCacheGoesWithItsLastHolder)
{
    bool gone = false;
    // No smart pointer here: once released from the cache, the set deletes itself with its last
    // lock, and a second owner would delete it twice.
    auto* held = new Watched(m_source, gone);
    held->LockResultSet();
    held->LockResultSet();
    // Two locks are open, so the release just marks the set. The first unlock leaves one lock and
    // a usable set; the second brings the count to zero and destroys it.
    DulResultSet::ReleaseFromCache(held);
    EXPECT_FALSE(gone);
    EXPECT_EQ(held->IsReleasedFromCache(), 1);
    held->UnlockResultSet();
    EXPECT_FALSE(gone);
    EXPECT_EQ(held->RowExists(0, 0), RowExists);
    held->UnlockResultSet();
    EXPECT_TRUE(gone);

    bool unheldGone = false;
    // Without a lock the release deletes the set immediately.
    DulResultSet::ReleaseFromCache(new Watched(m_source, unheldGone));
    EXPECT_TRUE(unheldGone);
}

TEST_F(ResultSet, ArchiveKeepsRowsAndSettingsAndReadsBackComplete)
{
    // Built directly because Run passes empty user and transaction ids. The values 12, 40 and 500
    // differ, so mixed-up fields would show in the archive.
    auto set = std::make_unique<DulResultSet>(m_source, Numbers(30).c_str(), "TESTER", "tx-7", 0, 12, 40, 500,
                                              nullptr, nullptr);
    ASSERT_EQ(set->TotalNumberOfRows(), 12);
    CMemFile file;
    {
        // The inner scope matters: the archive's destructor flushes its buffer, and the file's
        // length is right only after that.
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(set.get());
    }
    // The settings close the archive: ..., 12, 40, more rows, not asynchronous, 500, the data source's name.
    const std::string tail = std::string("\x0c\0\0\0\x28\0\x01\x00\xf4\x01\0\0", 12) + "\x0b" + EngineTest::kDemoDsn;
    const DWORD length = file.GetLength();
    std::vector<char> bytes(length);
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(length));
    // The subtraction below would step before the start of a shorter buffer.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(std::string(bytes.end() - tail.size(), bytes.end()), tail);

    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    // ReadObject creates the object, and the caller has to delete it.
    std::unique_ptr<CObject> object(in.ReadObject(RUNTIME_CLASS(DulResultSet)));
    auto* loaded = dynamic_cast<DulResultSet*>(object.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ResultSetState(), Success);
    // The archive holds the data source's name, not the source itself, so the loaded set has no
    // DataSource and is marked for refresh.
    EXPECT_EQ(loaded->RefreshResultSetFlag(), 1);
    EXPECT_EQ(loaded->DataSource(), nullptr);
    EXPECT_EQ(loaded->SqlStatement(), set->SqlStatement());
    EXPECT_EQ(loaded->UserId(), "TESTER");
    EXPECT_EQ(loaded->TransactionId(), "tx-7");
    EXPECT_EQ(loaded->NumberOfInitialRows(), 12);
    EXPECT_EQ(loaded->MaximumResultRows(), 500u);
    EXPECT_EQ(Text(*loaded, 1, 11), "row 12");
    // Stored before all rows were read, and with no statement: complete.
    EXPECT_EQ(loaded->MoreRowsToFetch(), 1);
    // The stored flag still says that more rows exist, but without a statement none can be
    // fetched. Twelve rows were stored, so index 12 is not found and kLastRow means index 11.
    EXPECT_EQ(loaded->RowExists(12, 0), RowNotFound);
    EXPECT_EQ(loaded->RowExists(DulResultSet::kLastRow, 0), RowExists);
    EXPECT_EQ(loaded->IsBreakRow(12), 0);
}

TEST_F(ResultSet, CatalogColumnsByNameOrByPosition)
{
    auto named = Run("SELECT 'x' AS a, 'y' AS b, 'T1' AS TABLE_NAME, 5 AS Nullable", -1);
    int isNull = 0;
    CString text;
    // The id stands for a column name. TABLE_NAME is found at index 2, behind two columns with
    // other names.
    EXPECT_EQ(named->GetColumnValueAt(0, 11005, isNull, text), DulData::DataOk);
    EXPECT_EQ(text, "T1");
    long value = -1;
    EXPECT_EQ(named->GetColumnValueAt(0, 11014, isNull, value), DulData::DataOk);
    EXPECT_EQ(value, 5);

    auto positional = Run("SELECT 'q', 'o', 'TABLE2', 'COL'", -1);
    // No column here has a catalog name, so the id counts as a position: 11007 reads index 3.
    EXPECT_EQ(positional->GetColumnValueAt(0, 11007, isNull, text), DulData::DataOk);
    EXPECT_EQ(text, "COL");
    for (unsigned id : {11015u, 9999u}) { // past the columns; not a catalog column
        // The old text has to be cleared. An id that leads to no column is no error: the answer is
        // DataOk with a null and an empty text.
        text = "old";
        EXPECT_EQ(positional->GetColumnValueAt(0, id, isNull, text), DulData::DataOk);
        EXPECT_EQ(isNull, 1);
        EXPECT_EQ(text, "");
    }
}

namespace {

// Takes over one id and declines the others with FALSE.
BOOL NamesTableOther(UINT id, CString& text)
{
    if (id != 11005)
        return FALSE;
    text = "OTHER";
    return TRUE;
}

} // namespace

// A column found by the id of its name is found again after the columns or
// the string table's name change.
TEST_F(ResultSet, CatalogColumnsFollowTheColumnsAndTheStringTable)
{
    auto set = Run("SELECT 'T1' AS TABLE_NAME, 'T2' AS other", -1);
    const auto tableName = [&set]() {
        CString text;
        int isNull = 0;
        set->GetColumnValueAt(0, 11005, isNull, text);
        return isNull ? std::string("<null>") : std::string(text);
    };
    EXPECT_EQ(tableName(), "T1");
    // The setter returns the loader it replaces, which is put back below. Meanwhile the id means
    // "OTHER", which matches the column "other" because case is ignored.
    const KvStringLoader before = KvSetStringLoader(NamesTableOther);
    EXPECT_EQ(tableName(), "T2");
    KvSetStringLoader(before);
    EXPECT_EQ(tableName(), "T1");
    set->SetColumnName(0, "first");
    // A remembered index 0 would still give "T1". The new name no longer matches, so the lookup
    // gives null.
    EXPECT_EQ(tableName(), "<null>");
    set->SetColumnName(1, "Table_Name");
    EXPECT_EQ(tableName(), "T2");
    // The column that holds "T2" moves to the front, and the id has to find it at its new index.
    set->MoveColumn(1, 0);
    EXPECT_EQ(set->ColumnByNameId(11005), 0);
    set->RemoveColumn(0);
    EXPECT_EQ(tableName(), "<null>");
}

TEST(ResultSetTexts, StoredProcedureParametersBecomeOneLiteral)
{
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"ab", "'ab'"},
        {"o'k", "'o''k'"},
        {"'already'", "'already'"},
        {"'it''s'", "'it''s'"},
        {"'", "''''"},
        {"", "''"},
        {"'a' OR '1'='1'", "'''a'' OR ''1''=''1'''"},
        {"'x');DROP TABLE t;--'", "'''x'');DROP TABLE t;--'''"},
    };
    // The CString and the DulString form must agree. A text that is already one complete literal
    // stays as it is, such as 'it''s' with its inner quote doubled. In 'a' OR '1'='1' the outer
    // quotes do not belong together, so the whole text is quoted again. A lone quote is not a
    // literal and becomes four.
    for (const auto& c : cases) {
        CString text = c.text;
        DulResultSet::QuoteStoredProcedureParameter(text);
        EXPECT_EQ(text, c.quoted) << c.text;
        DulString dulText(c.text);
        DulResultSet::QuoteStoredProcedureParameter(dulText);
        EXPECT_EQ(CString(dulText), c.quoted) << c.text;
    }
    // The parameter list goes into the ODBC call escape unchanged, so the parameters must be
    // quoted beforehand.
    EXPECT_EQ(DulResultSet::SqlSpFormat("sp_members", "'A','B'"), "{ CALL  sp_members('A','B')}");
}

} // namespace
