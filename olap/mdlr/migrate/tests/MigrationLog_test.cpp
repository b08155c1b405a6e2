// The migration log window offscreen: its rows, stop, closing an unsaved
// log, the saved file read back by Python's csv, and a folder that cannot
// be written.
#include "KvlAutoMigrateLogDlg.h"
#include "../../schedule/tests/ScheduleWindowsFixture.h"

#include <KvlQueryListCtrl.h>

#include <QApplication>
#include <QFileDialog>
#include <QFont>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using scheduletest::ScheduleWindows;

// The rows of a CSV file as Python's csv module reads them, one line each,
// fields joined by " | ".
QStringList ReadByPython(const QString& path)
{
    // newline='' leaves line ends to the csv module. repr turns a line break inside a field into a
    // visible \n, so one record stays one line of output, and [1:-1] cuts off the quotes repr
    // adds. Without python3 the output is empty and the caller's row count fails.
    QProcess python;
    python.start("python3", {"-c",
                             "import csv,sys\n"
                             "for row in csv.reader(open(sys.argv[1], newline='')):\n"
                             "    print(repr(' | '.join(row))[1:-1])",
                             path});
    python.waitForFinished();
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

class MigrationLog : public ScheduleWindows {
protected:
    // Gives a log three rows, one for each kind the tests look at: no status, migrated and not
    // migrated.
    void Fill(KvlAutoMigrateLogDlg& log)
    {
        ASSERT_TRUE(log.Create());
        log.AddRow("", -1, "Migration started");
        log.AddRow("pvx://srv:/q/a.dbq", 1, "done");
        // The comma, the line break and the quotes each force LogLine to quote this field.
        log.AddRow("pvx://srv:/q/b.dbq", 0, "Bad, very bad\nsecond line \"quoted\"");
    }
};

TEST_F(MigrationLog, RowsAreSavedAsOneRecordOfFiveFieldsEach)
{
    KvlAutoMigrateLogDlg log(1, "pvx://srv:/");
    QFont large = log.font(); // a font wider than the stored widths were made for
    large.setPointSize(large.pointSize() * 2);
    log.setFont(large);
    Fill(log);
    // Fill does not call Finish, so the log is still in the state of a run in progress.
    EXPECT_FALSE(log.GetDlgItem(IDOK)->isEnabled()) << "no closing while the run goes on";
    EXPECT_EQ(3, log.List()->GetItemCount());
    const QAbstractItemModel& shown = *log.List()->model();
    EXPECT_EQ("pvx://srv:/q/a.dbq", shown.index(1, 2).data().toString());
    EXPECT_EQ("Migrated", shown.index(1, 3).data().toString());
    EXPECT_EQ("done", shown.index(1, 4).data().toString());
    log.Finish();
    EXPECT_TRUE(log.GetDlgItem(IDOK)->isEnabled() && log.GetDlgItem(KvlAutoMigrateLogDlg::IDC_SAVE)->isEnabled());
    EXPECT_FALSE(log.GetDlgItem(KvlAutoMigrateLogDlg::IDC_STOP)->isEnabled());
    // Columns 0, 1 and 3 are the ones FitShortColumns widens; the strict comparison asks for some
    // room beyond the text.
    for (int column : {0, 1, 3}) // the locale's date and the status texts are never cut
        for (int row = 0; row < shown.rowCount(); ++row)
            EXPECT_GT(log.List()->columnWidth(column),
                      log.List()->fontMetrics().horizontalAdvance(shown.index(row, column).data().toString()))
                << column << " " << row;
    Picture(log, "migration-log");

    QTemporaryDir folder;
    QString proposed;
    // Queued before the command because the save handler blocks in the file dialog's exec; the
    // lambda then runs inside that dialog's event loop and finds it as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        // Read before selectFile puts the test's own path in place of the proposal.
        proposed = dialog->selectedFiles().value(0).section('/', -1);
        dialog->selectFile(folder.filePath("log.csv"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    log.OnCommand(KvlAutoMigrateLogDlg::IDC_SAVE, 0);
    EXPECT_EQ("srv_dbq.csv", proposed);
    ASSERT_TRUE(log.LogSaved());
    const QStringList rows = ReadByPython(folder.filePath("log.csv"));
    // Three rows from Fill and the closing one from Finish; the message with a line break must not
    // count as two.
    ASSERT_EQ(4, rows.size());
    // Only the ends are compared, since date and time depend on the moment and the locale. The two
    // empty fields are the file and the status.
    EXPECT_TRUE(rows[0].endsWith(" |  |  | Migration started")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].endsWith(" | pvx://srv:/q/a.dbq | Migrated | done")) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].endsWith(" | pvx://srv:/q/b.dbq | Not migrated | Bad, very bad\\nsecond line \"quoted\""))
        << rows[2].toStdString();
    EXPECT_TRUE(rows[3].endsWith(" | Migration complete.")) << rows[3].toStdString();
    log.OnOK();
    EXPECT_FALSE(log.isVisible()) << "saved: no question";
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(MigrationLog, StopAsksAndAnUnsavedLogAsksBeforeClosing)
{
    KvlAutoMigrateLogDlg log(2, "pvx://srv:/Reports/");
    Fill(log);
    Answer(IDNO);
    log.OnCommand(KvlAutoMigrateLogDlg::IDC_STOP, 0);
    // A no returns from Stop before the flag is set, so the same command can ask again below.
    EXPECT_FALSE(log.StopRequested());
    Answer(IDYES);
    log.OnCommand(KvlAutoMigrateLogDlg::IDC_STOP, 0);
    EXPECT_TRUE(log.StopRequested());
    EXPECT_EQ(QStringList({"Stop the migration after the current file?", "Stop the migration after the current file?"}),
              Shown());
    log.Finish();
    // Field 4 is the message; Finish picks the stopped text because the flag was set by the second
    // answer.
    EXPECT_EQ("Migration stopped.", QString::fromUtf8(static_cast<const char*>(log.Rows().back()[4])));

    // No file can be created under this path, so the temporary file already fails and SaveTo
    // reports the path it was given.
    EXPECT_FALSE(log.SaveTo("/proc/no-such-folder/log.csv"));
    EXPECT_EQ(QStringList{"The log could not be saved in /proc/no-such-folder/log.csv."}, Shown());
    EXPECT_FALSE(log.LogSaved());
    // The failed save left the log unsaved, so closing asks; a no closes the window without
    // writing anything.
    Answer(IDNO);
    log.OnOK();
    EXPECT_EQ(QStringList{"The log has not been saved. Save it before closing?"}, Shown()) << "Close still asks";
    EXPECT_FALSE(log.isVisible());
}

} // namespace
