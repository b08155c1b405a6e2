// The message pump and the status dialogs while the data engine polls a
// query the host stand-in holds (through the suite's own driver): the dialog
// shows only after its delay and disables its parent, stray input is dropped
// (a beep for presses), paint and timers go on, a second connection releases
// the query; Cancel during a long fetch ends the read with the rows read; and
// a new column on a host without CASE starts without the assistants chooser.
#include "BuilderWindows.h"
#include "CatalogHostFixture.h"

#include <DulAssistant.h>
#include <DulDataSourceReference.h>
#include <DulGeneralExpression.h>
#include <DulMessageHandler.h>
#include <DulResultSet.h>
#include <DulSelectDataSource.h>
#include <DulSelectStatement.h>
#include <DulStatusDialog.h>
#include <DulVariableManager.h>
#include <DulWaitCursor.h>
#include <KvWindowMessage.h>

#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QtTest/QTest>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Runs blocking engine calls on the test thread and drives the dialogs from inside them: steps
// queued on the Qt event loop beforehand get their turns because the call pumps that loop while it
// waits. The fixture replaces the beep and the dialogs' clock with the globals g_beeps and g_now,
// so a delay passes when a test assigns a number, without sleeping. A step has to be queued before
// the call it acts on, and what it captures by reference has to stay alive until it has answered
// true.
int g_beeps = 0;
// Moves only when a test assigns it. SetUp does not reset it, so a test that depends on a delay
// sets its own start value first.
long long g_now = 1000;

// A window that counts what reaches it.
class Counting : public QWidget {
public:
    int paints = 0;
    int privateMessages = 0;
    int commands = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
    bool event(QEvent* e) override
    {
        // Ordinary events give null here and go on to QWidget, which is how paintEvent is still
        // reached. Both kinds of window message are counted, answered with 1 and go no further.
        if (auto* message = KvWindowMessage::From(e)) {
            (message->Message() == KV_WM_COMMAND ? commands : privateMessages)++;
            message->SetResult(1);
            return true;
        }
        return QWidget::event(e);
    }
};

void Post(QObject* to, QEvent::Type type)
{
    // The queue takes ownership of the event, so it must be on the heap. Qt reports the buttons
    // still held after the event, hence NoButton for a release although the left button is the one
    // that changed.
    QCoreApplication::postEvent(to, new QMouseEvent(type, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                                                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                                    Qt::NoModifier));
}

void PostClick(QObject* to)
{
    Post(to, QEvent::MouseButtonPress);
    Post(to, QEvent::MouseButtonRelease);
}

// Runs step at every turn of the event loop (the pump turns it while the
// engine polls) until it answers true.
void EveryTurn(std::function<bool()> step)
{
    // A single-shot timer of 0 fires once in a later turn, and only a false answer arms the next
    // one. A step that never answers true keeps running in whatever loop turns afterwards.
    QTimer::singleShot(0, [step] {
        if (!step())
            EveryTurn(step);
    });
}

class StatusPumpHost : public CatalogHostTest<StatusPumpHost> {
public:
    // A host of a release before CASE expressions.
    static std::vector<std::string> HostArgs() { return {"--server-level", "03.01.0000"}; }

protected:
    void SetUp() override
    {
        CatalogHostTest::SetUp();
        g_beeps = 0;
        // The setter hands back the function it replaces. TearDown installs it again, so a later
        // suite in the same process does not count into these globals.
        m_beep = DulMessageHandler::SetBeep([] { ++g_beeps; });
        m_clock = DulStatusDialog::SetClock([] { return g_now; });
    }
    void TearDown() override
    {
        DulMessageHandler::SetBeep(m_beep);
        DulStatusDialog::SetClock(m_clock);
        CatalogHostTest::TearDown();
    }
    // A second manager on the same data source, for the release.
    DulOdbcDataSource* SecondConnection()
    {
        m_second = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 6000L, 0, "", 1);
        m_second->SetUserPassword("TESTER", "SECRET1");
        m_second->PromptForLogin() = 0;
        DulDataSource* source = nullptr;
        // A failure here does not stop the test: the caller gets null and has to check it before
        // use.
        EXPECT_EQ(m_second->DataSource(kCatalogDsn, source), Success);
        return static_cast<DulOdbcDataSource*>(source);
    }

    BuilderWindows m_windows;
    // Holds the manager until the fixture object is destroyed, so the raw source pointer handed
    // out stays usable for the whole test.
    std::unique_ptr<DulDataSourceManager> m_second;
    DulMessageHandler::Beep m_beep = nullptr;
    DulStatusDialog::Clock m_clock = nullptr;
};

TEST_F(StatusPumpHost, AHeldQueryShowsItsDialogAfterItsDelayAndTakesOnlyItsInput)
{
    // Opened before the hold, because the fixture's own connection is busy inside the held call
    // and could not send the release.
    DulOdbcDataSource* releaser = SecondConnection();
    ASSERT_NE(releaser, nullptr);
    Counting main;
    main.setWindowTitle("Main");
    main.resize(300, 200);
    main.show();
    Counting other;
    other.setWindowTitle("Other");
    auto* button = new QPushButton("Press", &other);
    auto* edit = new QLineEdit(&other);
    edit->setAccessibleName("Typed");
    edit->move(0, 40);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
    other.show();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(0);

    int cancelled = 0;
    const CString comment("Running the held query.");
    const CString title("Query");
    g_now = 1000;
    DulStatusDialog first(&main, &comment, &title, &cancelled, 5, 0);
    // The last argument is the task a dialog listens to: 5 here, 0 for the first. Without a title
    // it shows the application's name with a blank on each side.
    DulStatusDialog second(nullptr, nullptr, nullptr, nullptr, 5, 5);
    std::vector<QString> shownOrder;

    // Each turn handles one phase and returns, since the pump has to run between posting input and
    // checking what became of it.
    enum Phase { Waiting, Due, Shown, Probed, Released } phase = Waiting;
    int turnsBeforeDue = 0;
    int paintsBefore = 0;
    int ticksBefore = 0;
    const QDeadlineTimer releaseBound(30000);
    EveryTurn([&] {
        switch (phase) {
        case Waiting:
            EXPECT_FALSE(first.IsShown()) << "not before its delay";
            EXPECT_TRUE(main.isEnabled());
            // Both dialogs were made at 1000 with a delay of 5. Three turns pass with the clock
            // standing still, then 1005 makes them due.
            if (++turnsBeforeDue == 3) {
                g_now = 1005;
                phase = Due;
            }
            return false;
        case Due:
            if (!first.IsShown())
                return false;
            // The titles are taken once, in the turn that finds the first dialog shown. The second
            // must be up by then too, or the comparison after the call fails.
            for (DulStatusDialog* dialog : {&first, &second})
                if (dialog->IsShown())
                    shownOrder.push_back(dialog->Window()->windowTitle());
            EXPECT_FALSE(main.isEnabled()) << "the parent is disabled while the dialog shows";
            EXPECT_EQ(first.Window()->findChild<QLabel*>("1009")->text(), "Running the held query.");
            first.SetStatusText("seven", 7);
            second.SetStatusText("seven", 7);
            second.SetStatusText("five", 5);
            EXPECT_STREQ(first.StatusText(), "seven") << "task 0 takes every task's text";
            EXPECT_STREQ(second.StatusText(), "five") << "task 5 ignores task 7";
            // Two presses, two releases and two window messages are queued here, and just one beep
            // is expected from them all.
            PostClick(button);
            KvPostMessage(&other, 0x0401);
            KvPostMessage(&other, KV_WM_COMMAND, 1);
            PostClick(&main);
            // The counts are saved before the repaint is asked for, as showing the window has
            // already painted it and the ticker has been running since.
            paintsBefore = other.paints;
            ticksBefore = ticks;
            other.update();
            phase = Shown;
            return false;
        case Shown:
            // The bar steps on a clock of its own: the query is held until it has moved.
            if (other.paints == paintsBefore || ticks < ticksBefore + 2
                || first.Window()->findChild<QProgressBar*>("124")->value() == 0)
                return false;
            EXPECT_EQ(pressed, 0) << "a click elsewhere changes nothing";
            EXPECT_EQ(g_beeps, 1) << "the press beeps, the release does not; the parent's click is silent";
            EXPECT_EQ(other.privateMessages, 0) << "a private message to another window is dropped";
            EXPECT_EQ(other.commands, 1) << "other messages go on";
            EXPECT_EQ(QApplication::activeWindow(), &main) << "a click on the parent makes it active";
            phase = Probed;
            return false;
        case Probed: {
            // The held call may still be on its way to the host: the release
            // is asked again until it finds the hold.
            const std::vector<std::string> released = FirstRow("SP_RELEASE_STATEMENT 'P1'", releaser);
            // An answer of 0 means that nothing was held under P1 yet, so the step waits for
            // another turn. After 30 seconds the 0 falls through to the expectation and fails
            // there, which keeps the retries from going on forever.
            if (released == std::vector<std::string>{"0"} && !releaseBound.hasExpired())
                return false;
            EXPECT_EQ(released, (std::vector<std::string>{"1"}));
            phase = Released;
            return true;
        }
        default:
            return true;
        }
    });
    DulResultSet* held = nullptr;
    // All the phases above run inside this call. It can return only once the second connection has
    // lifted the hold, so finding Released afterwards shows that every phase was passed.
    const DataEngineReturnStatus state =
        m_source->ResultSet("SP_HOLD_STATEMENT 'P1'", "", "", held, 0, -1, 50, 0, 1, &first, nullptr);
    EXPECT_EQ(state, Success) << Message();
    EXPECT_EQ(phase, Released);
    EXPECT_EQ(shownOrder, (std::vector<QString>{"Query", QString(" %1 ").arg(QApplication::applicationName())}))
        << "both update, in creation order";
    ASSERT_NE(first.Window(), nullptr);
    EXPECT_GT(first.Window()->findChild<QProgressBar*>("124")->value(), 0) << "the bar moves";
    EXPECT_EQ(cancelled, 0);

    // With returnOnInput the key stays queued for its window.
    edit->setFocus();
    other.activateWindow();
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    // The check reports the waiting key with 1 but does not deliver it, so the field is still
    // empty on the next line.
    EXPECT_EQ(DulMessageHandler::CheckMessages(1), 1);
    EXPECT_EQ(edit->text(), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), "a") << "the key reaches its window afterwards";
    // The same posted click works once no query runs.
    g_now = 900;
    DulStatusDialog none(nullptr, nullptr, nullptr, nullptr, 5, 0);
    PostClick(button);
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed, 1);
}

TEST_F(StatusPumpHost, CancelDuringALongFetchEndsTheReadWithTheRowsRead)
{
    // The file's name serves as the library in the query below. With 20000 rows the fetch is long
    // enough to be interrupted, and the DROP allows for a file that already has the table.
    WriteHostFile("PUMPDATA.db", "DROP TABLE IF EXISTS MANYROWS;"
                                 "CREATE TABLE MANYROWS (N INTEGER, T CHAR(20));"
                                 "WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM C WHERE N < 20000) "
                                 "INSERT INTO MANYROWS SELECT N, 'row ' || N FROM C;");
    g_now = 1000;
    // The delay must be 0: nothing moves the clock in this test, so a dialog with a longer delay
    // would never appear.
    DulStatusDialog status(nullptr, nullptr, nullptr, nullptr, 0, 0);
    EveryTurn([&] {
        // Find gives a negative number when the text is absent. Waiting for this progress text
        // means that at least 200 rows are in when Cancel is clicked, which is the lower bound
        // checked below.
        if (!status.IsShown() || status.StatusText().Find("Fetching (200)") < 0)
            return false;
        QTest::mouseClick(status.Window()->findChild<QPushButton*>(QString::number(IDCANCEL)), Qt::LeftButton);
        return true;
    });
    DulResultSet* rows = nullptr;
    EXPECT_EQ(m_source->ResultSet("SELECT N, T FROM PUMPDATA.MANYROWS", "", "", rows, 0, -1, 50, 0, 1, &status,
                                  nullptr),
              Cancelled);
    EXPECT_TRUE(status.IsCancelled());
    EXPECT_FALSE(status.IsShown());
    ASSERT_NE(rows, nullptr);
    EXPECT_GE(rows->TotalNumberOfRows(), 200);
    EXPECT_LT(rows->TotalNumberOfRows(), 20000);
    CString first;
    int isNull = 1;
    // Column first, then row, both counted from 0: column 1 is T, and row 0 holds N = 1, hence
    // "row 1".
    rows->GetValueAt(1, 0, first, isNull, nullptr, -1);
    EXPECT_STREQ(first, "row 1") << "the rows read are kept";
}

TEST_F(StatusPumpHost, WithoutCaseANewColumnStartsAsAGeneralExpressionWithoutAsking)
{
    bool asked = false;
    // If a chooser did open, this would fire in its nested loop, note it and close it, so the test
    // fails and does not hang.
    QTimer::singleShot(0, [&asked] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            asked = true;
            modal->close();
        }
    });
    std::unique_ptr<DulAssistant> assistant = DulAssistant::NewAssistant(0, m_source, nullptr);
    // With no chooser the timer is still pending. It gets its turn here, while the variable it
    // refers to exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(asked);
    EXPECT_EQ(m_source->SupportsCase(), 0) << Message();
    ASSERT_NE(assistant, nullptr);
    EXPECT_NE(dynamic_cast<DulGeneralExpression*>(assistant.get()), nullptr);
}

// A window for the driver's sign-on to be parented on.
QWidget* g_owner = nullptr;
void* Owner()
{
    return g_owner;
}

// A sign-on the user cancels gives no source and shows nothing more: the
// user knows why there is none.
TEST_F(StatusPumpHost, ACancelledSignOnGivesNoSourceAndNoMessage)
{
    QWidget owner;
    g_owner = &owner;
    const DulMessageHandler::OwnerWindow previous = DulMessageHandler::SetOwnerWindow(Owner);
    DulDataSourceManager manager("Report", "4.5", 0, "", 6000L, 0, "", 1);
    DulVariableManager globals(nullptr);
    DulSelectStatement statement(nullptr, &globals, &manager);
    statement.GetDataSourceAt(0)->Initialize(kCatalogDsn, &manager);

    int signOns = 0;
    std::vector<std::string> others;
    // Repeats every 10 ms, as the dialog may appear late and a further one would also block the
    // call until it is rejected.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible())
            return;
        if (window->findChild<QWidget*>(QString::number(1011)) != nullptr)
            ++signOns;
        else
            others.push_back(window->windowTitle().toStdString());
        window->reject();
    });
    answer.start(10);
    BuilderWindows::Boxes().clear();
    // Starts as the fixture's open source, so a null afterwards shows that the call cleared it.
    DulDataSource* source = m_source;
    EXPECT_EQ(GetSelectDataSource(&statement, source), 0);
    answer.stop();
    // Undone before the function ends, as the global points to a widget on this stack.
    DulMessageHandler::SetOwnerWindow(previous);
    g_owner = nullptr;
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(signOns, 1);
    EXPECT_TRUE(others.empty()) << others.front();
    EXPECT_TRUE(BuilderWindows::Boxes().empty()) << BuilderWindows::Boxes().front();
}

TEST(DulWaitCursor, ShowsTheHourglassForItsLifeAndForACopysOwn)
{
    BuilderWindows windows;
    {
        DulWaitCursor wait;
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Replaces the current override without adding one, as other code might during a wait.
        // Restore then has to bring the hourglass back.
        QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
        wait.Restore();
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Both objects end with this block. No override is left only if the copy and the original
        // each take back their own.
        DulWaitCursor copy(wait);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
