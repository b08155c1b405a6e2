// The schedule manager offscreen against kvanalysis: its rows, sorting and
// stored widths, Run now and Delete on several rows, a new instance saved
// and numbered through button 633, edited and copied through a sheet of the
// schedule page alone, the server change and the opening for a file.
#include "KvlRemoteScheduleManagerDlg.h"
#include "KvlRemoteScheduleSchedule.h"
#include "KvlRemoteScheduleTraceDlg.h"
#include "KvlRemoteServerScheduleDlg.h"
#include "ScheduleManagerState.h"
#include "ScheduleWindowsFixture.h"

#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <PVAPIKeys.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

using scheduletest::ScheduleWindows;

// The sheet with the schedule page only: the file's keys, and an output that
// an edit keeps and a new instance takes from its name.
class PageOnlySheet : public KvlRemoteServerScheduleDlg {
protected:
    // The stored output is read here into a field, so that SaveOtherPages can later tell an
    // instance that already has one from an instance that has none.
    void AddOtherPages() override
    {
        // Lookup leaves its argument untouched when the key is missing, so the field is emptied
        // first; an empty m_output then means that no output was stored.
        m_output.Empty();
        m_pSchedule->Lookup(PVAPIKeys::OUTPUT_FILE, m_output);
    }
    // Writes back the output that AddOtherPages found, or makes one from the name: an instance
    // called Daily(10) without an output gets /Out/Daily(10).htm.
    void SaveOtherPages() override
    {
        CString name;
        // The name comes from the schedule map, not from the page, so it must be in the map before
        // this runs; without it the output would become "/Out/.htm".
        m_pSchedule->Lookup(PVAPIKeys::INST_NAME, name);
        m_pSchedule->SetAt(PVAPIKeys::OUTPUT_FILE, m_output.IsEmpty() ? "/Out/" + name + ".htm" : m_output);
    }
    // The type is fixed to the one that goes with the .dbq files of PageOnlyKind; path, server and
    // report type are taken from the members of the base sheet.
    void SaveInstanceKeys() override
    {
        m_pSchedule->SetAt(PVAPIKeys::INST_TYPE, PVAPIKeyValues::DBQ_TYPE);
        m_pSchedule->SetAt(PVAPIKeys::REFOBJ_NAME, m_strPath);
        m_pSchedule->SetAt(PVAPIKeys::PVX_SERVER, m_strServer);
        m_pSchedule->SetAt(PVAPIKeys::REPORT_TYPE, m_strReportType);
    }

private:
    CString m_output;
};

// Stands in the table of sheet kinds for .dbq files. Create makes a new sheet on each call and
// keeps no pointer to it, so the sheet is the caller's to end and free.
class PageOnlyKind : public KvlScheduleSheetKind {
public:
    PageOnlyKind() : KvlScheduleSheetKind(".dbq", 1) {}
    BOOL Create(KvlRemoteServerScheduleDlg** sheet) override
    {
        *sheet = new PageOnlySheet;
        return TRUE;
    }
};

// Works on process-wide state: the table of sheet kinds and the manager's server, filter and
// remembered path. SetUp puts all of it to known values, so that no test depends on what an
// earlier one left.
class ScheduleManager : public ScheduleWindows {
protected:
    void SetUp() override
    {
        ScheduleWindows::SetUp();
        // A copy of the table is kept before it is overwritten, for TearDown to put back.
        kinds = mdlr::ScheduleSheetKinds();
        // The table now points into this fixture object, which is gone after the test; it must be
        // restored in TearDown or it would keep a dangling pointer. The two empty entries leave
        // .dbq as the only kind with a sheet.
        mdlr::ScheduleSheetKinds() = {&kind, nullptr, nullptr};
        mdlr::ManagerState().server = "Main";
        // Some tests put a file into the filter; left there, it would reach the windows of the
        // next test.
        mdlr::ManagerState().filter.RemoveAll();
        mdlr::RememberRemotePath("");
    }
    void TearDown() override
    {
        mdlr::ScheduleSheetKinds() = kinds;
        ScheduleWindows::TearDown();
    }

    // act runs on the next sheet once it shows; it ends the sheet itself.
    static void OnSheet(const std::function<void(KvlRemoteServerScheduleDlg&)>& act)
    {
        // A sheet runs in its own event loop, and the call that opens it returns only when it is
        // closed. The timer ticks inside that loop, so OnSheet has to be called before the command
        // or the Create that brings the sheet up.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
            // Until a sheet is the active modal widget and visible, the tick does nothing and the
            // next one, 5 ms later, looks again.
            auto* sheet = dynamic_cast<KvlRemoteServerScheduleDlg*>(QApplication::activeModalWidget());
            if (sheet == nullptr || !sheet->isVisible())
                return;
            // Stopped before act runs, because act may open a further event loop in which another
            // tick would call it a second time.
            timer->stop();
            // The timer is inside its own signal here, so it can't be deleted directly. Qt puts
            // the deletion off until control is back in this event loop, which also keeps the
            // captured act alive while it runs.
            timer->deleteLater();
            act(*sheet);
        });
        timer->start(5);
    }
    static void Name(KvlRemoteServerScheduleDlg& sheet, const char* name)
    {
        sheet.SchedulePage().GetDlgItem<QLineEdit>(KvlRemoteScheduleSchedule::IDC_NAME)->setText(name);
    }
    static QWidget* Button(KvlRemoteServerScheduleDlg& sheet, int id) { return sheet.GetDlgItem(id); }

    // The texts come in the order of the rows, so comparing the result checks the sorting as well
    // as the contents.
    static QStringList Column(QTreeWidget* list, int column)
    {
        QStringList texts;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            texts << list->topLevelItem(row)->text(column);
        return texts;
    }
    // Replaces the whole selection. Names are compared exactly, case included, and a name that is
    // not listed is passed over in silence, which is why some tests check the number of selected
    // rows afterwards.
    static void Select(QTreeWidget* list, const QStringList& names)
    {
        list->clearSelection();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            list->topLevelItem(row)->setSelected(names.contains(list->topLevelItem(row)->text(0)));
    }
    // The identifiers the server lists, by instance name.
    QMap<QString, CString> Listed()
    {
        Instances instances;
        QMap<QString, CString> ids;
        for (POSITION at = instances.list.GetHeadPosition(); at != nullptr;) {
            auto* record = static_cast<KvlRemoteRecord*>(instances.list.GetNext(at));
            // Declared inside the loop, so that a record without a name gives an empty key and not
            // the name of the record before it.
            CString name;
            record->Values.Lookup(PVAPIKeys::INST_NAME, name);
            // Two instances of the same name share one entry, and the later identifier wins. The
            // map also sorts its keys, so tests compare them in text order and not in the order of
            // creation.
            ids[QString::fromUtf8(static_cast<const char*>(name))] = record->Name;
        }
        return ids;
    }
    // Keeps every listed instance for removal after the test.
    void Adopt()
    {
        // Iterating over the map gives its values, the identifiers. Those already in made are
        // skipped, so a test may call this again after each further instance it saves.
        for (const CString& id : Listed())
            if (std::find(made.begin(), made.end(), id) == made.end())
                made.push_back(id);
    }

    PageOnlyKind kind;
    mdlr::SheetKinds kinds;
};

// Follows three instances through the window: listed, sorted, run together with one missing, and
// deleted down to the empty list. The steps build on each other, since the sort order and the
// removal of Beta carry on into the later checks.
TEST_F(ScheduleManager, RowsSortByClickedColumnsAndRunNowNamesTheRefusedOnes)
{
    // The lower-case name tells the two ways of sorting apart: descending without regard to case
    // gives Gamma, Beta, alpha, while comparing by character code would put alpha first.
    AddInstance("Beta");
    const CString alpha = AddInstance("alpha");
    AddInstance("Gamma");
    // Run before the window is created, so that the first listing already has a result and an
    // output to show.
    Run(alpha);
    KvlRemoteScheduleManagerDlg window;
    ASSERT_TRUE(window.Create());
    QTreeWidget* list = window.List();
    ASSERT_EQ(3, list->topLevelItemCount());
    EXPECT_EQ("Instance", list->headerItem()->text(0));
    EXPECT_EQ("Main", window.GetDlgItem<QComboBox>(KvlRemoteScheduleManagerDlg::IDC_SERVER)->currentText());
    // The order before the first click is not part of the test, so the row is searched for; the
    // assertion below keeps a missing row from being used as index -1.
    const int alphaRow = Column(list, 0).indexOf("alpha");
    ASSERT_GE(alphaRow, 0);
    EXPECT_EQ(alpha, list->topLevelItem(alphaRow)->text(1).toStdString().c_str());
    EXPECT_EQ("Succeeded", list->topLevelItem(alphaRow)->text(8));
    EXPECT_EQ("/Out/x.pdf", list->topLevelItem(alphaRow)->text(9));
    EXPECT_FALSE(window.GetDlgItem(KvlRemoteScheduleManagerDlg::IDC_EDIT)->isEnabled());

    list->header()->sectionClicked(0);
    EXPECT_EQ((QStringList{"Gamma", "Beta", "alpha"}), Column(list, 0)) << "first click: descending, case ignored";
    list->header()->sectionClicked(0);
    EXPECT_EQ((QStringList{"alpha", "Beta", "Gamma"}), Column(list, 0));
    Picture(window, "schedule-manager");

    Select(list, {"alpha"});
    // Selecting rows from code sends no itemClicked, so the click is emitted by hand.
    emit list->itemClicked(list->selectedItems().front(), 0);
    EXPECT_TRUE(window.GetDlgItem(KvlRemoteScheduleManagerDlg::IDC_EDIT)->isEnabled()) << "the creator manages it";
    EXPECT_TRUE(window.GetDlgItem(KvlRemoteScheduleManagerDlg::IDC_MESSAGES)->isEnabled());

    Select(list, {"alpha", "Beta", "Gamma"});
    EXPECT_FALSE(window.GetDlgItem(KvlRemoteScheduleManagerDlg::IDC_COPY)->isEnabled());
    EXPECT_TRUE(window.GetDlgItem(KvlRemoteScheduleManagerDlg::IDC_RUN_NOW)->isEnabled());
    // Removed directly on the server, with no refresh in between, so the window still shows and
    // has selected a row whose instance no longer exists.
    Main().RemoveScheduleInstance(made[0]); // Beta is gone before it runs
    // Beta is already removed, so its identifier is taken out of the list kept for cleaning up.
    made.erase(made.begin());
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_RUN_NOW, 0);
    const QStringList shown = Shown();
    ASSERT_FALSE(shown.isEmpty());
    // Three rows were selected, but only the one that failed is named; the others were started all
    // the same.
    EXPECT_EQ("These schedule instances could not be started:\nBeta", shown.back());
    EXPECT_EQ((QStringList{"alpha", "Gamma"}), Column(list, 0)) << "listed again, still sorted";
    // Shown hands over the messages gathered so far and starts afresh; emptied here, it holds just
    // the question when the next check compares the whole list.
    Shown();

    Select(list, {"alpha", "Gamma"});
    // The answer has to be set before the command, which asks its question and acts on the reply
    // before it returns.
    Answer(IDNO);
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_DELETE, 0);
    EXPECT_EQ(QStringList{"Delete the selected schedule instances?"}, Shown());
    EXPECT_EQ(2, list->topLevelItemCount());
    Answer(IDYES);
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_DELETE, 0);
    Shown();
    // Both remaining instances were deleted through the window, so nothing is left for the fixture
    // to remove.
    made.clear();
    // An empty list still has one row, the one that carries the message, so the count is 1 and not
    // 0.
    ASSERT_EQ(1, list->topLevelItemCount());
    EXPECT_EQ("There are no schedule instances to show.", list->topLevelItem(0)->text(0));
    EXPECT_TRUE(list->topLevelItem(0)->isFirstColumnSpanned()) << "readable across the columns, sorted or not";
    EXPECT_FALSE(window.GetDlgItem(KvlRemoteScheduleManagerDlg::IDC_DELETE)->isEnabled());
    EXPECT_TRUE(window.GetDlgItem(KvlRemoteScheduleManagerDlg::IDC_NEW)->isEnabled()) << "DEMO may create";
    Picture(window, "schedule-manager-empty");
    window.EndDialog(IDOK);
}

// New through the opening for a file: saved, then 633 numbers a further
// one; Edit keeps the output; Copy drops the credentials.
TEST_F(ScheduleManager, ANewInstanceIsNumberedEditedAndCopied)
{
    KvlRemoteScheduleManagerDlg window;
    // The flag and the filter are set before Create, because Create itself opens the sheet for the
    // new instance.
    window.SetOpenedForFile(TRUE);
    mdlr::ManagerState().filter.SetAt(PVAPIKeys::REFOBJ_NAME, "/Schedules/daily.dbq");
    bool copyShown = false;
    // Armed before Create, which runs both sheets to their end before it returns; the handler can
    // therefore write to the locals of this test by reference.
    OnSheet([&](KvlRemoteServerScheduleDlg& sheet) {
        EXPECT_TRUE(sheet.IsWizard());
        // With 9 the next number has one digit more, so the check also covers the step from
        // Daily(9) to Daily(10).
        Name(sheet, "Daily(9)");
        copyShown = Button(sheet, KvlRemoteServerScheduleDlg::IDC_SAVE_AND_COPY)->isVisible();
        Picture(sheet, "schedule-sheet-wizard");
        // The handler for the second sheet is armed before 633 is pressed, as that command saves
        // this instance and brings the next sheet up.
        OnSheet([&](KvlRemoteServerScheduleDlg& again) {
            EXPECT_EQ("Daily(10)", again.SchedulePage().GetDlgItemText(KvlRemoteScheduleSchedule::IDC_NAME));
            again.OnCommand(ID_WIZFINISH, 0);
        });
        sheet.OnCommand(KvlRemoteServerScheduleDlg::IDC_SAVE_AND_COPY, 0);
    });
    ASSERT_TRUE(window.Create());
    EXPECT_TRUE(copyShown) << "633 shows on the last page";
    Adopt();
    // Text order, in which "1" comes before "9", puts Daily(10) first.
    EXPECT_EQ((QStringList{"Daily(10)", "Daily(9)"}), QStringList(Listed().keys()));
    QTreeWidget* list = window.List();
    EXPECT_EQ(2, list->topLevelItemCount());
    ASSERT_EQ(1, list->selectedItems().size());
    EXPECT_EQ("Daily(10)", list->selectedItems().front()->text(0)) << "the new one selected";

    CMapStringToString schedule, variables;
    CString metadata, value;
    ASSERT_EQ(0, Main().GetInstanceInfo(Listed()["Daily(10)"], schedule, variables, metadata));
    EXPECT_TRUE(schedule.Lookup(PVAPIKeys::OUTPUT_FILE, value) && value == "/Out/Daily(10).htm")
        << "the numbered copy proposes its own output";
    // Emptied so that no key of Daily(10) can be taken for one of Daily(9).
    schedule.RemoveAll();
    ASSERT_EQ(0, Main().GetInstanceInfo(Listed()["Daily(9)"], schedule, variables, metadata));
    schedule.SetAt(PVAPIKeys::OUTPUT_FILE, "/Out/kept.htm");
    ASSERT_EQ(0, Main().UpdateScheduleInstance(Listed()["Daily(9)"], schedule, variables, metadata));
    // The server was changed behind the window's back, so the window has to read the list again
    // before the edit.
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_REFRESH, 0);

    Select(list, {"Daily(9)"});
    OnSheet([&](KvlRemoteServerScheduleDlg& sheet) {
        EXPECT_FALSE(sheet.IsWizard());
        EXPECT_EQ(KvlRemoteServerScheduleDlg::kModeExisting, sheet.GetMode());
        Name(sheet, "Daily nine");
        Picture(sheet, "schedule-sheet-property");
        sheet.OnCommand(IDOK, 0);
    });
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_EDIT, 0);
    ASSERT_TRUE(Listed().contains("Daily nine"));
    schedule.RemoveAll();
    ASSERT_EQ(0, Main().GetInstanceInfo(Listed()["Daily nine"], schedule, variables, metadata));
    EXPECT_TRUE(schedule.Lookup(PVAPIKeys::OUTPUT_FILE, value) && value == "/Out/kept.htm") << "Edit keeps the output";
    EXPECT_FALSE(schedule.Lookup("instID", value));

    // Gives the copy something to drop and something to move: two user names, and a server whose
    // two spellings, Quick and quick, check that the output's server is matched without regard to
    // case.
    schedule.SetAt(PVAPIKeys::PVX_USER, "DEMO");
    schedule.SetAt(PVAPIKeys::ODBC_USER, "SALES");
    schedule.SetAt(PVAPIKeys::PVX_SERVER, "Quick");
    schedule.SetAt(PVAPIKeys::PVX_SERVER_DST, "quick");
    ASSERT_EQ(0, Main().UpdateScheduleInstance(Listed()["Daily nine"], schedule, variables, metadata));
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_REFRESH, 0);
    Select(list, {"Daily nine"});
    // No handler is armed for this call, so answering No has to end it without opening a sheet.
    Answer(IDNO);
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_COPY, 0);
    EXPECT_EQ(QStringList{"The schedule instance belongs to the server Quick. Save it on the server Main instead?"},
              Shown());
    Answer(IDYES);
    OnSheet([&](KvlRemoteServerScheduleDlg& sheet) {
        CMapStringToString *moved = nullptr, *movedValues = nullptr;
        sheet.GetMaps(moved, movedValues);
        CString server, destination;
        moved->Lookup(PVAPIKeys::PVX_SERVER, server);
        moved->Lookup(PVAPIKeys::PVX_SERVER_DST, destination);
        // Both servers are compared in one string, so a failure shows the pair.
        EXPECT_EQ("Main|Main", std::string(server + "|" + destination)) << "the output follows the instance";
        EXPECT_EQ(KvlRemoteServerScheduleDlg::kModeCopy, sheet.GetMode());
        CMapStringToString *loaded = nullptr, *values = nullptr;
        sheet.GetMaps(loaded, values);
        CString user;
        EXPECT_FALSE(loaded->Lookup(PVAPIKeys::PVX_USER, user) || loaded->Lookup(PVAPIKeys::ODBC_USER, user))
            << "no credentials copied";
        // The copy is selective: the output stays while the users go. The variable is only reused
        // to receive the value.
        EXPECT_TRUE(loaded->Lookup(PVAPIKeys::OUTPUT_FILE, user));
        EXPECT_EQ("Copy of Daily nine", sheet.SchedulePage().GetDlgItemText(KvlRemoteScheduleSchedule::IDC_NAME));
        sheet.OnCommand(ID_WIZFINISH, 0);
    });
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_COPY, 0);
    Shown();
    Adopt();
    ASSERT_TRUE(Listed().contains("Copy of Daily nine"));
    EXPECT_EQ("Copy of Daily nine", list->selectedItems().front()->text(0));
    window.EndDialog(IDOK);
}

// A date of the right form that is no date passes the page; the server
// refuses it, and the sheet comes back with what was typed until it is saved.
TEST_F(ScheduleManager, AnInstanceTheServerRefusesComesBackInItsSheet)
{
    KvlRemoteScheduleManagerDlg window;
    window.SetOpenedForFile(TRUE);
    mdlr::ManagerState().filter.SetAt(PVAPIKeys::REFOBJ_NAME, "/Schedules/daily.dbq");
    // Fills in a single run at a fixed time with the given date, so that the first sheet and the
    // one that comes back differ in the date alone.
    const auto once = [](KvlRemoteServerScheduleDlg& sheet, const char* date) {
        KvlRemoteScheduleSchedule& page = sheet.SchedulePage();
        page.GetDlgItem<QRadioButton>(KvlRemoteScheduleSchedule::IDC_ONCE)->click();
        page.GetDlgItem<QLineEdit>(KvlRemoteScheduleSchedule::IDC_DATE_TEXT)->setText(date);
        page.GetDlgItem<QLineEdit>(KvlRemoteScheduleSchedule::IDC_TIME_TEXT)->setText("10.00.00");
    };
    QString shownAgain;
    // Starts as true so that the check below fails if the second sheet never appears.
    bool wizardAgain = true;
    OnSheet([&](KvlRemoteServerScheduleDlg& sheet) {
        Name(sheet, "Bad date");
        // Month 13 and day 45 have the right number of digits but name no day.
        once(sheet, "2003-13-45");
        OnSheet([&](KvlRemoteServerScheduleDlg& again) {
            wizardAgain = again.IsWizard();
            shownAgain = again.SchedulePage().GetDlgItemText(KvlRemoteScheduleSchedule::IDC_DATE_TEXT);
            once(again, "2003-12-31");
            // The returning sheet is no wizard, so it is closed with OK and not with Finish.
            again.OnCommand(IDOK, 0);
        });
        sheet.OnCommand(ID_WIZFINISH, 0);
    });
    ASSERT_TRUE(window.Create());
    // Done before the assertions, since a failing ASSERT leaves the test at once and the instance
    // would stay on the server.
    Adopt();
    const QStringList shown = Shown();
    ASSERT_EQ(1, shown.size()) << shown.join("|").toStdString();
    EXPECT_TRUE(shown[0].contains("DATE")) << shown[0].toStdString();
    EXPECT_EQ("2003-13-45", shownAgain) << "the sheet comes back as typed";
    EXPECT_FALSE(wizardAgain);
    ASSERT_EQ(QStringList{"Bad date"}, QStringList(Listed().keys())) << "stored once, when accepted";
    CMapStringToString schedule, variables;
    CString metadata, date;
    ASSERT_EQ(0, Main().GetInstanceInfo(Listed()["Bad date"], schedule, variables, metadata));
    EXPECT_TRUE(schedule.Lookup(PVAPIKeys::DATE, date) && date == "2003-12-31") << date;
    window.EndDialog(IDOK);
}

// A name of 10,000 characters with markup: listed whole as plain text, and
// edited and saved again without losing a character.
TEST_F(ScheduleManager, ALongNameWithMarkupIsShownAndSavedWhole)
{
    // 12 characters of markup and text and 10,000 more: 10,012 in all.
    const std::string name = "<b>Sales</b>" + std::string(10000, 'x');
    AddInstance(name.c_str());
    KvlRemoteScheduleManagerDlg window;
    ASSERT_TRUE(window.Create());
    QTreeWidget* list = window.List();
    ASSERT_EQ(QStringList{QString::fromStdString(name)}, Column(list, 0));
    QString edited;
    Select(list, {QString::fromStdString(name)});
    OnSheet([&](KvlRemoteServerScheduleDlg& sheet) {
        edited = sheet.SchedulePage().GetDlgItemText(KvlRemoteScheduleSchedule::IDC_NAME);
        sheet.OnCommand(IDOK, 0);
    });
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_EDIT, 0);
    Shown(); // added without its server, the instance is offered to this one
    EXPECT_EQ(QString::fromStdString(name), edited);
    EXPECT_TRUE(Listed().contains(QString::fromStdString(name))) << "saved again whole";
    window.EndDialog(IDOK);
}

// Rights are the server's: a user without the create right gets no New, and
// another user's instance is neither changed nor run when forced.
TEST_F(ScheduleManager, RightsHeldByTheServerKeepAnotherUsersInstanceAsItWas)
{
    const CString owned = AddInstance("Owned");
    // Leaves one recorded run, which the forced clearing at the end must not remove.
    Run(owned);
    KvlPVXControlServer& quick = *KvlPVXControlServerMgr::Instance()->ServerAt("Quick");
    // The other user is logged in on Quick only; Main keeps its own login, through which the
    // results are checked.
    ASSERT_EQ(0, quick.Login("VIEWER", "view"));
    mdlr::ManagerState().server = "Quick";
    mdlr::RememberRemotePath("");
    KvlRemoteScheduleManagerDlg window;
    ASSERT_TRUE(window.Create());
    EXPECT_EQ("Quick", window.GetDlgItem<QComboBox>(KvlRemoteScheduleManagerDlg::IDC_SERVER)->currentText());
    EXPECT_FALSE(window.GetDlgItem(KvlRemoteScheduleManagerDlg::IDC_NEW)->isEnabled());
    QTreeWidget* list = window.List();
    Select(list, {"Owned"});
    ASSERT_EQ(1, list->selectedItems().size());
    emit list->itemClicked(list->selectedItems().front(), 0);
    EXPECT_FALSE(window.GetDlgItem(KvlRemoteScheduleManagerDlg::IDC_EDIT)->isEnabled());
    EXPECT_FALSE(window.GetDlgItem(KvlRemoteScheduleManagerDlg::IDC_DELETE)->isEnabled());

    // OnCommand calls the handler directly and so gets past the disabled button; what is tested is
    // the refusal behind it.
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_DELETE, 0);
    Shown();
    EXPECT_TRUE(Listed().contains("Owned")) << "a forced delete is refused";
    Select(list, {"Owned"});
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_RUN_NOW, 0);
    const QStringList shown = Shown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ("The schedule instance could not be started.", shown.back());

    // A forced edit is refused and its sheet comes back, to be cancelled.
    int sheets = 0;
    // Handles both sheets of the refused edit. It is a std::function because a lambda cannot name
    // itself: the first call arms it again before pressing OK, the second one cancels. The count
    // of 2 shows that the sheet came back once and stayed closed after that.
    const std::function<void(KvlRemoteServerScheduleDlg&)> rename = [&](KvlRemoteServerScheduleDlg& sheet) {
        if (++sheets == 1) {
            OnSheet(rename);
            Name(sheet, "Taken over");
            sheet.OnCommand(IDOK, 0);
        } else {
            sheet.done(IDCANCEL);
        }
    };
    Select(list, {"Owned"});
    OnSheet(rename);
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_EDIT, 0);
    Shown();
    EXPECT_EQ(2, sheets);
    EXPECT_TRUE(Listed().contains("Owned") && !Listed().contains("Taken over")) << "a forced update is refused";

    // A forced clearing of the runs is refused too.
    Instances instances;
    KvlRemoteScheduleTraceDlg runs;
    // The dialog is given the address of the list, so instances is declared before it and outlives
    // it.
    runs.SetInstances("Quick", &instances.list, owned);
    ASSERT_TRUE(runs.Create());
    runs.OnCommand(KvlRemoteScheduleTraceDlg::IDC_CLEAR, 0);
    Shown();
    runs.EndDialog(IDOK);
    CPtrList traces;
    ASSERT_EQ(0, Main().GetInstanceTraces(owned, traces));
    EXPECT_EQ(1, traces.GetCount()) << "the run is still recorded";
    // The list holds bare pointers and does not free them, so the records are deleted here one by
    // one.
    while (!traces.IsEmpty())
        delete static_cast<KvlRemoteRecord*>(traces.RemoveHead());
    window.EndDialog(IDOK);
}

// New forced past its disabled button for a user without the create right:
// the server's refusal is shown, the sheet comes back to be cancelled, and
// neither the server nor the list gains an instance.
TEST_F(ScheduleManager, AForcedNewWithoutTheCreateRightIsRefusedAndStoresNothing)
{
    AddInstance("Owned");
    KvlPVXControlServer& quick = *KvlPVXControlServerMgr::Instance()->ServerAt("Quick");
    ASSERT_EQ(0, quick.Login("VIEWER", "view"));
    mdlr::ManagerState().server = "Quick";
    mdlr::RememberRemotePath("");
    mdlr::ManagerState().filter.SetAt(PVAPIKeys::REFOBJ_NAME, "/Schedules/daily.dbq");
    KvlRemoteScheduleManagerDlg window;
    window.SetOpenedForFile(TRUE); // the file is known: no chooser
    // No sheet handler is armed yet, so Create has to return without opening a sheet for this
    // user.
    ASSERT_TRUE(window.Create());
    QTreeWidget* list = window.List();
    ASSERT_EQ(QStringList{"Owned"}, Column(list, 0));
    EXPECT_FALSE(window.GetDlgItem(KvlRemoteScheduleManagerDlg::IDC_NEW)->isEnabled());

    int sheets = 0;
    QString typedAgain;
    // The same pattern as for the refused edit: the first sheet arms the handler again and
    // finishes, the returning one is read and then cancelled, which ends the command.
    const std::function<void(KvlRemoteServerScheduleDlg&)> add = [&](KvlRemoteServerScheduleDlg& sheet) {
        if (++sheets == 1) {
            OnSheet(add);
            Name(sheet, "Not allowed");
            sheet.OnCommand(ID_WIZFINISH, 0);
        } else {
            // Read before the sheet is ended, to show that the refusal did not cost the user what
            // was typed.
            typedAgain = sheet.SchedulePage().GetDlgItemText(KvlRemoteScheduleSchedule::IDC_NAME);
            sheet.done(IDCANCEL);
        }
    };
    OnSheet(add);
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_NEW, 0);
    const QStringList shown = Shown();
    ASSERT_EQ(1, shown.size()) << shown.join("|").toStdString();
    EXPECT_TRUE(shown[0].contains("You may not create schedule instances")) << shown[0].toStdString();
    EXPECT_EQ(2, sheets) << "the refused sheet comes back";
    EXPECT_EQ("Not allowed", typedAgain);
    EXPECT_EQ(QStringList{"Owned"}, QStringList(Listed().keys())) << "nothing stored, as DEMO lists it";
    EXPECT_EQ(QStringList{"Owned"}, Column(list, 0));
    EXPECT_FALSE(window.GetDlgItem(KvlRemoteScheduleManagerDlg::IDC_NEW)->isEnabled());
    window.EndDialog(IDOK);
}

// Two ways of starting with something unusable: a file whose kind has no sheet, and a remembered
// or typed server that is not in the list. In each case the window opens or stays usable with a
// valid state.
TEST_F(ScheduleManager, OpeningForAFileOfNoKindSaysSoAndAServerNotListedGivesWayToTheFirst)
{
    // OnSheet waits for a schedule sheet, but here the modal window is the manager itself, so the
    // test polls for it. The timer can live on the stack because Run returns only after the window
    // has been ended.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        auto* window = dynamic_cast<KvlRemoteScheduleManagerDlg*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible())
            return;
        poll.stop();
        EXPECT_EQ("/Schedules/month.rpt", std::string(mdlr::FilterValue(PVAPIKeys::REFOBJ_NAME)));
        EXPECT_EQ("HOSTA", std::string(mdlr::FilterValue(PVAPIKeys::HOST_NAME)));
        window->EndDialog(IDOK);
    });
    poll.start(5);
    // The path is given with its server, and the filter is expected to hold just
    // /Schedules/month.rpt; the host name goes into the filter as a key of its own.
    KvlRemoteScheduleManagerDlg::Run(nullptr, "HOSTA", PVAPIKeyValues::RPT_TYPE, "pvx://Main:/Schedules/month.rpt");
    EXPECT_EQ(QStringList{"Files of this kind cannot be scheduled."}, Shown());
    EXPECT_EQ(1, mdlr::ManagerState().browseKind);

    mdlr::ManagerState().server = "Nowhere";
    mdlr::RememberRemotePath("");
    // Set once more after the call above, so that the window starts from the unlisted name
    // whatever the remembered path does to the server.
    mdlr::ManagerState().server = "Nowhere";
    KvlRemoteScheduleManagerDlg window;
    ASSERT_TRUE(window.Create());
    EXPECT_EQ("Main", std::string(mdlr::ManagerState().server)) << "the first entry of the list";
    auto* servers = window.GetDlgItem<QComboBox>(KvlRemoteScheduleManagerDlg::IDC_SERVER);
    servers->setEditText("nothing such");
    // Setting the text from code does not count as finishing the edit, so the signal is emitted by
    // hand.
    emit servers->lineEdit()->editingFinished();
    EXPECT_EQ("Main", servers->currentText()) << "a typed name not in the list goes back";
    window.EndDialog(IDOK);
}

} // namespace
