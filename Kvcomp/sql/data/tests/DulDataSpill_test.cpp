/*
 * Drives columns whose cells live in memory buffers that overflow into temporary files. Very small
 * block sizes force the spill early, and the rows are then read back and compared through
 * ValueText. Other cases fill the temporary disk by means of a process file-size limit, or point
 * the temporary folders at an unusable place, and watch the message box through a replaceable
 * handler. The box handlers report through globals, so a test must restore the previous handler
 * when it is done.
 */
#include "DulCharacterData.h"
#include "DulDateTimeData.h"
#include "DulIntegerData.h"
#include "DulMemoryBuffer.h"

#include "SpillFolder.h"
#include "ValueText.h"

#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

#include <sys/resource.h>

namespace {

// Lengths vary with the row, from no padding up to 36 characters, so variable cells do not line up
// with the blocks. The longest text is about 45 characters, well within the column's 80.
std::string Expected(long row)
{
    return "row " + std::to_string(row) + std::string(row % 37, '#');
}

// Three columns side by side in one pair of shared buffers, as a container
// keeps them.
struct SharedRows {
    // Declared before the columns so that they are destroyed after them; the columns are given
    // pointers to these buffers.
    DulMemoryBuffer data, variable;
    long rowWidth = 0;
    std::unique_ptr<DulData> text, number, date;

    explicit SharedRows(long blockSize)
    {
        data.SetBufferSize(blockSize);
        variable.SetBufferSize(blockSize);
        text.reset(Attach(DulVarCharData(80, TRUE, FALSE)));
        number.reset(Attach(DulIntegerData(TRUE, FALSE)));
        date.reset(Attach(DulDateData(TRUE, FALSE)));
    }
    // Places the new column at the current row width, then widens the row by that column's cell
    // size, so the order of the calls fixes the layout. The width is also passed by address
    // because it still grows while later columns are attached. The caller owns the result.
    DulData* Attach(const DulData& kind)
    {
        DulData* column = kind.CopySharedObject(rowWidth, &rowWidth, &data, &variable);
        rowWidth += column->GetDataValueLength();
        return column;
    }
};

class DulDataSpillTest : public ::testing::Test {
protected:
    SpillFolder fFolder;
};

TEST_F(DulDataSpillTest, ManyRowsThroughATinyBlockSizeReadBackEqual)
{
    constexpr long kRows = 60000;
    {
        // Sixteen bytes per block against 60000 rows makes both buffers spill. The inner scope
        // destroys them before the folder is checked for leftovers.
        SharedRows rows(16);
        for (long row = 0; row < kRows; ++row) {
            ASSERT_EQ(DulData::DataOk, rows.text->SetValueAt(Expected(row).c_str(), -1));
            if (row % 5 == 0)
                ASSERT_EQ(DulData::DataOk, rows.number->SetNullValueAt(1, -1));
            else
                ASSERT_EQ(DulData::DataOk, rows.number->SetValueAt(row * 3, -1));
            // The year stays within 1 to 9999 and 28 February exists in every year, so each date
            // is valid.
            DATE_STRUCT day{static_cast<SQLSMALLINT>(1 + row % 9999), 2, 28};
            ASSERT_EQ(DulData::DataOk, rows.date->SetValueAt(day, -1));
        }
        // Two files for three columns: the count follows the shared buffers, not the columns.
        EXPECT_EQ(2u, SpillFolder::FilesIn(fFolder.Path()).size());
        // Backwards, so every read moves a window.
        for (long row = kRows - 1; row >= 0; --row) {
            ASSERT_EQ(Expected(row), ValueText(*rows.text, row));
            ASSERT_EQ(row % 5 == 0 ? "(null)" : std::to_string(row * 3), ValueText(*rows.number, row));
            // Zero means equal; a positive result, as in the check after the loop, means the first
            // row is greater.
            ASSERT_EQ(0, rows.date->DataCellsEqual(row, row));
        }
        EXPECT_EQ(1, rows.date->DataCellsEqual(1, 0)) << "year 2 after year 1";
    }
    EXPECT_TRUE(SpillFolder::FilesIn(fFolder.Path()).empty());
}

TEST_F(DulDataSpillTest, RowsSkippedOverReadAsNullNeverAsOldCells)
{
    DulIntegerData column(TRUE, TRUE);
    for (long row = 0; row < 6; ++row)
        column.SetValueAt(row + 100, -1);
    // Keeps rows 0 and 1 and drops the rest. Writing row 5 next skips rows 2 to 4, whose old cells
    // held 102 to 104 and must now read as null.
    column.RemoveRows(2);
    EXPECT_EQ(DulData::DataOk, column.SetValueAt(7L, 5));
    EXPECT_EQ(6, column.GetRowCount());
    const char* expected[] = {"100", "101", "(null)", "(null)", "(null)", "7"};
    for (long row = 0; row < 6; ++row)
        EXPECT_EQ(expected[row], ValueText(column, row)) << "row " << row;
    EXPECT_EQ("(null)", ValueText(column, 6)) << "past the count";
}

int g_boxes = 0;
std::string g_boxText;
UINT g_boxType = 0;

// Answers Retry to the first box and Cancel to later ones, so g_boxes has to be zeroed before use.
int RetryOnceThenCancel(LPCTSTR text, UINT type, UINT)
{
    g_boxText = text;
    g_boxType = type;
    return ++g_boxes == 1 ? IDRETRY : IDCANCEL;
}

TEST_F(DulDataSpillTest, AFullTemporaryDiskIsTargetFullAndLosesNothing)
{
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Passing the file-size limit raises SIGXFSZ, which ends the process by default. Ignoring it
    // lets the write fail with an error instead.
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    KvMessageBoxHandler oldBox = KvSetMessageBoxHandler(RetryOnceThenCancel);
    g_boxes = 0;

    SharedRows rows(64);
    rlimit small = old;
    small.rlim_cur = 4096; // the spill file cannot pass 4 KB
    setrlimit(RLIMIT_FSIZE, &small);
    long accepted = 0;
    DulData::DataErrorStatus status = DulData::DataOk;
    // The cap of 10000 ends the loop even if the limit is never hit. The refused row is not
    // counted, so accepted is also the index of the next row to write.
    while (accepted < 10000 && (status = rows.number->SetValueAt(accepted, -1)) == DulData::DataOk)
        ++accepted;
    // Limit, handler and signal go back before the checks, because a failing ASSERT leaves the
    // test at once and would keep them changed for later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    KvSetMessageBoxHandler(oldBox);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_EQ(DulData::DataTargetFull, status);
    EXPECT_EQ(2, g_boxes) << "Retry writes again; Cancel gives up";
    EXPECT_EQ("Attempting to write to a temporary file when a disk full error was detected. You may free "
              "disk space and then choose RETRY to retry the operation.",
              g_boxText);
    EXPECT_EQ(MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2, g_boxType) << "Cancel unattended";
    ASSERT_EQ(accepted, rows.number->GetRowCount());
    // With room again, the refused row goes in and every row reads back.
    EXPECT_EQ(DulData::DataOk, rows.number->SetValueAt(accepted, -1));
    for (long row = 0; row <= accepted; ++row)
        ASSERT_EQ(std::to_string(row), ValueText(*rows.number, row));
}

TEST_F(DulDataSpillTest, NoUsableTemporaryFolderIsInvalidWithTheSystemError)
{
    // Files cannot be created in /proc, so neither folder can take the spill file.
    fFolder.SetProfileFolder("/proc");
    fFolder.SetSystemFolder("/proc");
    KvMessageBoxHandler oldBox = KvSetMessageBoxHandler([](LPCTSTR text, UINT, UINT) {
        g_boxText = text;
        return IDOK;
    });
    SharedRows rows(8);
    DulData::DataErrorStatus status = DulData::DataOk;
    for (long row = 0; row < 10 && status == DulData::DataOk; ++row)
        status = rows.number->SetValueAt(row, -1);
    KvSetMessageBoxHandler(oldBox);
    EXPECT_EQ(DulData::DataInvalid, status);
    EXPECT_EQ(0u, g_boxText.find("The environment variable 'TEMP' is either not defined or is set\nto an "
                                 "invalid directory."));
    EXPECT_NE(std::string::npos, g_boxText.find("\n\nSystem Error: ")) << g_boxText;
}

} // namespace
