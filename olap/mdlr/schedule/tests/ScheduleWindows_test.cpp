// The schedule windows offscreen against kvanalysis's schedule store: an
// instance's messages and runs, and the manager's filter with the server's
// hosts. Server texts stay plain text; a picture of each window when
// KV_WINDOW_PICTURES names a folder.
#include "KvlRemoteScheduleMessagesDlg.h"
#include "KvlRemoteScheduleTraceDlg.h"
#include "KvlScheduleFilterDlg.h"
#include "ScheduleWindowsFixture.h"

#include <KvQtString.h>
#include <PVAPIKeys.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using scheduletest::ScheduleWindows;

QString FieldText(CDialog& dialog, int id)
{
    return dialog.GetDlgItemText(id);
}

// Each window is driven by calling its members directly: Create() instead of a modal loop,
// OnCommand() instead of a button press, EndDialog() to finish. The markup in the instance's name
// must reach the list and the help field unchanged.
TEST_F(ScheduleWindows, MessagesListTheRunsTextsAndTheSelectedOnesHelp)
{
    const CString id = AddInstance("<b>Failing</b>");
    // Opened before the first run: the window shows one placeholder row, which is selected but has
    // an empty help text.
    KvlRemoteScheduleMessagesDlg empty;
    empty.SetInstance("Main", id);
    ASSERT_TRUE(empty.Create());
    ASSERT_EQ(1, empty.List()->count());
    EXPECT_EQ("There are no messages for this schedule instance.", empty.List()->item(0)->text());
    EXPECT_EQ(0, empty.List()->currentRow());
    EXPECT_STREQ("", empty.HelpText());
    Picture(empty, "schedule-messages-empty");
    empty.EndDialog(IDOK);

    Run(id);
    KvlRemoteScheduleMessagesDlg dialog;
    dialog.SetInstance("Main", id);
    ASSERT_TRUE(dialog.Create());
    ASSERT_EQ(1, dialog.List()->count());
    EXPECT_EQ("The run of <b>Failing</b> failed", dialog.List()->item(0)->text()) << "shown as sent";
    EXPECT_EQ("Help for message 1: The run of <b>Failing</b> failed", FieldText(dialog, 1157));
    Run(id);
    // The second run is on the server already, but this window learns of it only by the refresh;
    // the selection then stands on row 0.
    dialog.OnCommand(KvlRemoteScheduleMessagesDlg::IDC_REFRESH, 0);
    EXPECT_EQ(2, dialog.List()->count()) << "read again";
    EXPECT_EQ(0, dialog.List()->currentRow());
    dialog.List()->setCurrentRow(1);
    EXPECT_EQ(QString("Help for message 2: The run of <b>Failing</b> failed"), FieldText(dialog, 1157));
    Picture(dialog, "schedule-messages");
    dialog.EndDialog(IDOK);

    // A server name that is not configured must not stop the window from opening; the list still
    // gets a single row.
    KvlRemoteScheduleMessagesDlg unknown;
    unknown.SetInstance("Nowhere", id);
    ASSERT_TRUE(unknown.Create());
    EXPECT_EQ(1, unknown.List()->count()) << "a server not in the list";
    unknown.EndDialog(IDOK);
}

// Covers the three states an instance can be in: Daily has two runs, Slow has one without an end
// time and Idle has none. The runs box lists the newest run first, so index 0 is the one whose
// messages can be opened.
TEST_F(ScheduleWindows, RunsShowTheirStatusAndOnlyTheLatestHasMessages)
{
    const CString daily = AddInstance("Daily"), slow = AddInstance("Slow"), idle = AddInstance("Idle");
    Run(daily);
    Run(daily);
    Run(slow);
    Instances instances;
    KvlRemoteScheduleTraceDlg dialog;
    // Slow is the identifier to start with, so the window must select it by identifier and not
    // just take the first entry.
    dialog.SetInstances("Main", &instances.list, slow);
    ASSERT_TRUE(dialog.Create());
    auto* instanceBox = dialog.GetDlgItem<QComboBox>(KvlRemoteScheduleTraceDlg::IDC_INSTANCES);
    auto* runBox = dialog.GetDlgItem<QComboBox>(KvlRemoteScheduleTraceDlg::IDC_RUNS);
    QWidget* messages = dialog.GetDlgItem(KvlRemoteScheduleTraceDlg::IDC_MESSAGES);
    QWidget* clear = dialog.GetDlgItem(KvlRemoteScheduleTraceDlg::IDC_CLEAR);
    EXPECT_EQ("Slow", instanceBox->currentText());
    EXPECT_EQ(1, runBox->count());
    EXPECT_EQ("Running", FieldText(dialog, KvlRemoteScheduleTraceDlg::IDC_STATUS)) << "no end time yet";
    EXPECT_EQ("", FieldText(dialog, KvlRemoteScheduleTraceDlg::IDC_END_TIME));

    // The count of frames the server has received shows whether the window asked it anything:
    // choosing the same instance again must leave the count as it is.
    const size_t asked = pvapitest::Server().Frames().size();
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the tests
    // emit it themselves after each change.
    instanceBox->activated(instanceBox->currentIndex());
    EXPECT_EQ(asked, pvapitest::Server().Frames().size()) << "the chosen instance is not asked again";

    instanceBox->setCurrentIndex(instanceBox->findText("Daily"));
    instanceBox->activated(instanceBox->currentIndex());
    ASSERT_EQ(2, runBox->count());
    EXPECT_EQ("Completed successfully", FieldText(dialog, KvlRemoteScheduleTraceDlg::IDC_STATUS));
    EXPECT_EQ("Ran /Schedules/daily.dbq", FieldText(dialog, KvlRemoteScheduleTraceDlg::IDC_NOTE));
    EXPECT_TRUE(messages->isEnabled() && clear->isEnabled());
    // Index 1 is the older of the two runs: the messages button goes off for it and must come on
    // again for index 0.
    runBox->setCurrentIndex(1);
    runBox->activated(1);
    EXPECT_FALSE(messages->isEnabled());
    runBox->setCurrentIndex(0);
    runBox->activated(0);
    EXPECT_TRUE(messages->isEnabled());
    Picture(dialog, "schedule-runs");

    // Clearing empties the runs box and leaves the same state as an instance without runs: the
    // note says so and both buttons are off.
    dialog.OnCommand(KvlRemoteScheduleTraceDlg::IDC_CLEAR, 0);
    EXPECT_EQ(0, runBox->count());
    EXPECT_EQ("This schedule instance has not run yet.", FieldText(dialog, KvlRemoteScheduleTraceDlg::IDC_NOTE));
    EXPECT_FALSE(messages->isEnabled() || clear->isEnabled());
    dialog.EndDialog(IDOK);
    (void)idle;
}

// An empty end decides by itself: "" with status "1" gives 2485, though "x" with "1" gives 2486.
// Once there is an end, the number chooses the text, and an empty status counts like "0", both
// giving 2488.
TEST_F(ScheduleWindows, TraceStatusTextsFollowTheEndAndTheNumber)
{
    struct Case {
        const char* end;
        const char* status;
        unsigned text;
    };
    for (const Case& c : {Case{"", "1", 2485}, Case{"x", "0", 2488}, Case{"x", "1", 2486}, Case{"x", "2", 2487},
                          Case{"x", "3", 2489}, Case{"x", "", 2488}})
        EXPECT_EQ(c.text, mdlr::TraceStatusText(c.end, c.status)) << c.end << "/" << c.status;
}

// Values go in and come out without Create(), so the conversion must work without any controls.
// The entry for all hosts is recognised whatever its case, "(all hosts)" giving an empty host, and
// a kind that is not offered, such as "9", also comes back empty.
TEST_F(ScheduleWindows, FilterValuesRoundTripThroughTheAllHostsEntry)
{
    struct Case {
        const char* host;
        const char* kind;
        const char* hostOut;
        const char* kindOut;
    };
    for (const Case& c : {Case{"", "1100", "", "1100"}, Case{"HOSTA", "1101", "HOSTA", "1101"},
                          Case{"(all hosts)", "9", "", ""}, Case{"WEB", "", "WEB", ""}}) {
        KvlScheduleFilterDlg dialog;
        dialog.SetValues("Main", c.host, c.kind, "/Schedules/daily.dbq");
        CString host, kind, path;
        dialog.GetValues(host, kind, path);
        EXPECT_STREQ(c.hostOut, host) << c.host;
        EXPECT_STREQ(c.kindOut, kind) << c.kind;
        EXPECT_STREQ("/Schedules/daily.dbq", path);
    }
}

TEST_F(ScheduleWindows, FilterOffersTheServersHostsAndRefusesControlCharacters)
{
    KvlScheduleFilterDlg dialog;
    // RPT_TYPE is the kind that stands at index 2 of the box and is read back as "1101" below.
    dialog.SetValues("Main", "", PVAPIKeyValues::RPT_TYPE, "");
    ASSERT_TRUE(dialog.Create());
    auto* hosts = dialog.GetDlgItem<QComboBox>(KvlScheduleFilterDlg::IDC_HOST);
    // Three entries: the one for all hosts, HOSTA and WEB.
    ASSERT_EQ(3, hosts->count());
    EXPECT_EQ("(All hosts)", hosts->itemText(0));
    EXPECT_EQ("WEB", hosts->itemText(2)) << "the filter offers every host";
    EXPECT_EQ(0, hosts->currentIndex());
    EXPECT_EQ(2, dialog.GetDlgItem<QComboBox>(KvlScheduleFilterDlg::IDC_KIND)->currentIndex());
    Picture(dialog, "schedule-filter");

    // The first literal is in two pieces because a hex escape takes every hex digit that follows:
    // written together, the "b" of "b.dbq" would become part of the escape.
    for (const char* typed : {"/a\x1D" "b.dbq", "/a\nb.dbq"}) {
        dialog.GetDlgItem<QLineEdit>(KvlScheduleFilterDlg::IDC_PATH)->setText(typed);
        dialog.OnOK();
        EXPECT_TRUE(dialog.isVisible()) << "refused";
        // Shown() hands over only the texts since its last call, so each round must find exactly
        // one message.
        EXPECT_EQ(QStringList{"This text must not hold control characters such as tabs or line breaks."}, Shown());
    }
    dialog.GetDlgItem<QLineEdit>(KvlScheduleFilterDlg::IDC_PATH)->setText("/Schedules/month.rpt");
    hosts->setCurrentIndex(1);
    dialog.OnOK();
    // Read after OnOK has accepted the fields: the host is the entry at index 1, and the kind was
    // not touched since SetValues.
    CString host, kind, path;
    dialog.GetValues(host, kind, path);
    EXPECT_STREQ("HOSTA", host);
    EXPECT_STREQ("1101", kind);
    EXPECT_STREQ("/Schedules/month.rpt", path);

    // With an unknown server there are no hosts to offer, but the given host must not be lost: the
    // box has no entries and still shows HOSTA as its text.
    KvlScheduleFilterDlg elsewhere;
    elsewhere.SetValues("Nowhere", "HOSTA", "", "/x.dbq");
    ASSERT_TRUE(elsewhere.Create());
    EXPECT_EQ(0, elsewhere.GetDlgItem<QComboBox>(KvlScheduleFilterDlg::IDC_HOST)->count());
    EXPECT_EQ("HOSTA", elsewhere.GetDlgItem<QComboBox>(KvlScheduleFilterDlg::IDC_HOST)->currentText());
    EXPECT_EQ("/x.dbq", FieldText(elsewhere, KvlScheduleFilterDlg::IDC_PATH));
    elsewhere.EndDialog(IDCANCEL);
}

} // namespace
