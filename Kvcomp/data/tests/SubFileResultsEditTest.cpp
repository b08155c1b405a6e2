/*
 * Checks how edits, additions and deletions wait in a cached result set until they are applied or
 * discarded. Each test stages changes by filling the columns and then calling EditRow, AddNewRow
 * or DeleteRow, and Rows shows the set with them in place. The table changes only when
 * SaveToDatabase runs a statement for each pending change; Table reads it back for comparison.
 */
#include "OdbcFixture.h"
#include "ResultsHelpers.h"

#include <KvlSqlNames.h>
#include <KvlStatement.h>
#include <KvlSubFileResults.h>

using namespace KvDataTest;
using Lines = std::vector<std::string>;

namespace {

const char kItems[] = "SELECT id, name, note FROM items";

// A NULL column must be told from an empty text, so the null state is asked of DulString and
// handed on as a null pointer; otherwise a NULL note could be saved as ''.
CString Literal(const CString& value)
{
    return KvlSqlLiteralOrNull(DulString(value).IsNull() ? nullptr : static_cast<const char*>(value));
}

class EditedSet : public Connected
{
protected:
    void SetUp() override
    {
        Connected::SetUp();
        MakeItems();
        m_set = std::make_unique<KvlSubFileResults>(*m_db);
        ASSERT_TRUE(m_set->Initialize(FALSE, TRUE));
        ASSERT_TRUE(m_set->Load(kItems, nullptr));
    }
    void TearDown() override
    {
        m_set.reset();
        Connected::TearDown();
    }
    void Edit(int index, int column, const char* value)
    {
        // MoveTo with TRUE also fills the columns from the row, so those not set here keep their
        // values: changing only the note of 1|b|first gives 1|b|changed.
        m_set->MoveTo(index, TRUE);
        m_set->SetData(column, value);
        m_set->EditRow();
    }
    // What an editor does: one statement per pending change, then the changes
    // are applied to the cached rows.
    void SaveToDatabase()
    {
        KvlSubFileResults& set = *m_set;
        for (int i = 0; i < set.GetModRowCount(); ++i) {
            KvlRowInfo* row = set.GetModRowInfo(i);
            CString sql;
            if (row->IsDelete()) {
                sql.Format("DELETE FROM items WHERE id = %s", static_cast<const char*>(set.GetData(row, 0)));
            } else if (row->IsAdd()) {
                sql.Format("INSERT INTO items VALUES (%s, %s, %s)", static_cast<const char*>(set.GetData(row, 0)),
                           static_cast<const char*>(Literal(set.GetData(row, 1))),
                           static_cast<const char*>(Literal(set.GetData(row, 2))));
            } else {
                // The row is found by its current id, so edits saved through here must leave
                // column 0 as it was.
                sql.Format("UPDATE items SET name = %s, note = %s WHERE id = %s",
                           static_cast<const char*>(Literal(set.GetData(row, 1))),
                           static_cast<const char*>(Literal(set.GetData(row, 2))),
                           static_cast<const char*>(set.GetData(row, 0)));
            }
            Exec(*m_db, sql);
        }
        // Applied only after the loop, which walks the pending list by index: applying leaves no
        // row modified.
        set.ApplyChanges();
    }
    Lines Table()
    {
        // A temporary set with its own query text, so these rows cannot come from the copy m_set
        // has cached.
        KvlSubFileResults fresh(*m_db);
        fresh.Initialize(TRUE, FALSE);
        fresh.Load("SELECT id, name, note FROM items ORDER BY id", nullptr);
        return Rows(fresh);
    }

    std::unique_ptr<KvlSubFileResults> m_set;
};

} // namespace

TEST_F(EditedSet, EditAddAndDeleteAreAppliedToTheDatabaseAndTheCache)
{
    Edit(0, 2, "changed");
    m_set->SetData(0, "4");
    m_set->SetData(1, "d");
    m_set->SetData(2, nullptr);
    m_set->AddNewRow();
    m_set->MoveTo(2, TRUE);
    m_set->DeleteRow();
    // The edited row 1, the new row 4 and the deleted row 3, which is hidden but still counted.
    ASSERT_EQ(3, m_set->GetModRowCount());
    EXPECT_TRUE(m_set->IsModified());
    EXPECT_EQ(Lines({"1|b|changed", "2|A|<null>", "4|d|<null>"}), Rows(*m_set));

    SaveToDatabase();
    EXPECT_FALSE(m_set->IsModified());
    for (int i = 0; i < m_set->GetRowCount(); ++i)
        EXPECT_FALSE(m_set->GetRowInfo(i)->IsModified());
    EXPECT_EQ(Lines({"1|b|changed", "2|A|<null>", "4|d|<null>"}), Rows(*m_set));
    EXPECT_EQ(Lines({"1|b|changed", "2|A|<null>", "4|d|<null>"}), Table());

    // The applied rows are what the cache keeps.
    m_set->Close();
    KvlSubFileResults cached(*m_db);
    ASSERT_TRUE(cached.Initialize(FALSE, TRUE));
    ASSERT_TRUE(cached.OpenFromCache(kItems, nullptr));
    EXPECT_EQ(Lines({"1|b|changed", "2|A|<null>", "4|d|<null>"}), Rows(cached));
}

TEST_F(EditedSet, EditingBackToTheOriginalLeavesNoChange)
{
    Edit(0, 2, "changed");
    KvlRowInfo* row = m_set->GetRowInfo(0);
    EXPECT_TRUE(row->IsEdit());
    m_set->LoadOriginalRow(row);
    EXPECT_STREQ("first", m_set->GetOriginalData(row, 2));

    Edit(0, 2, "again");
    EXPECT_EQ(1, m_set->GetModRowCount());
    // The comparison is with the original value, not the last edit: going from again to first
    // takes the row off the pending list.
    Edit(0, 2, "first");
    EXPECT_FALSE(row->IsModified());
    EXPECT_EQ(0, m_set->GetModRowCount());
    EXPECT_STREQ("first", m_set->GetData(row, 2));

    // Setting the values a row already holds changes nothing.
    Edit(1, 1, "A");
    EXPECT_EQ(0, m_set->GetModRowCount());
}

TEST_F(EditedSet, DeletingAnAddedRowFreesItAndAnEditedRowKeepsItsOriginal)
{
    m_set->SetData(0, "9");
    m_set->AddNewRow();
    ASSERT_EQ(4, m_set->GetRowCount());
    m_set->MoveTo(3, TRUE);
    // The database never had the added row, so deleting it leaves nothing to send: four rows
    // become three, none pending.
    m_set->DeleteRow();
    EXPECT_EQ(3, m_set->GetRowCount());
    EXPECT_EQ(0, m_set->GetModRowCount());

    Edit(0, 2, "changed");
    m_set->MoveTo(0, TRUE);
    m_set->DeleteRow();
    EXPECT_EQ(2, m_set->GetRowCount());
    ASSERT_EQ(1, m_set->GetModRowCount());
    EXPECT_TRUE(m_set->GetModRowInfo(0)->IsDelete());

    // The restored row holds its text from before the edit, and comes back at the end of this
    // unsorted set, not in its old place.
    m_set->RemoveChanges();
    EXPECT_EQ(Lines({"2|A|<null>", "3|c|third", "1|b|first"}), Rows(*m_set));
}

TEST_F(EditedSet, DiscardingReturnsEveryRowToWhatTheHostGave)
{
    Edit(1, 2, "note");
    m_set->SetData(0, "5");
    m_set->AddNewRow();
    m_set->MoveTo(0, TRUE);
    m_set->DeleteRow();
    m_set->RemoveChanges();
    EXPECT_FALSE(m_set->IsModified());
    EXPECT_EQ(Lines({"2|A|<null>", "3|c|third", "1|b|first"}), Rows(*m_set));
    EXPECT_EQ(Lines({"1|b|first", "2|A|<null>", "3|c|third"}), Table());
}
