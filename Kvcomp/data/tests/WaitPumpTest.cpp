/*
 * Checks that KvlPollOdbc calls its function again while the answer is SQL_STILL_EXECUTING and
 * returns the first other answer, and what happens to Qt events meanwhile.
 */
#include <KvlWaitPump.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

class Recorder : public QObject
{
public:
    int keys = 0;
    int others = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++keys;
        else if (e->type() == QEvent::User)
            ++others;
        // No event goes on to QObject, so the counters see each one and nothing else reacts.
        return true;
    }
};

} // namespace

TEST(WaitPump, PollingDispatchesEventsAndDropsKeyPresses)
{
    int argc = 1;
    char name[] = "KVDATA_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    Recorder recorder;
    QCoreApplication::postEvent(&recorder, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::postEvent(&recorder, new QEvent(QEvent::User));

    int calls = 0;
    // The first two calls report still executing, so posted events are handled between calls; the
    // third ends the poll. The key press is taken and thrown away, not kept for later.
    SQLRETURN result = KvlPollOdbc([&] { return ++calls < 3 ? SQL_STILL_EXECUTING : SQL_SUCCESS; });
    EXPECT_EQ(SQL_SUCCESS, result);
    EXPECT_EQ(3, calls);
    EXPECT_EQ(1, recorder.others);
    EXPECT_EQ(0, recorder.keys);

    // Outside a pending call key presses arrive as usual.
    QCoreApplication::postEvent(&recorder, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, recorder.keys);
}

TEST(WaitPump, WithoutApplicationThePollJustRepeats)
{
    int calls = 0;
    EXPECT_EQ(SQL_ERROR, KvlPollOdbc([&] { return ++calls < 2 ? SQL_STILL_EXECUTING : SQL_ERROR; }));
    EXPECT_EQ(2, calls);
}
