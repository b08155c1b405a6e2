/*
 * Lets tests work modal dialogs with nobody at the screen. A timer looks for the active modal
 * window and hands it to the current step, and since it runs on the event loop it goes on inside a
 * dialog's own loop. Steps use the helpers that click, type and read controls by id, while message
 * boxes go to a handler that takes its answers from a shared queue. StartWindows must come first,
 * as the widgets need its application.
 */
#include "WindowScript.h"

#include <mfc/KvHooks.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace pvxtest {

namespace {

QtMessageHandler g_previous = nullptr;

// The offscreen platform's word on what it lacks is no fault of a window.
void FailOnWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const bool platformLimit = text.startsWith("This plugin does not support");
    // Messages are still passed to the former handler below, whether or not they fail the test.
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && !platformLimit)
        ADD_FAILURE() << "Qt: " << text.toStdString();
    if (g_previous)
        g_previous(type, context, text);
}

int Answer(LPCTSTR text, UINT, UINT)
{
    MessageBoxes::Texts() << QString::fromUtf8(text);
    std::vector<int>& answers = MessageBoxes::Answers();
    if (answers.empty())
        return IDOK;
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

} // namespace

void StartWindows()
{
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "pvx_window_tests";
    static char* argv[] = {name, nullptr};
    if (qApp != nullptr)
        return;
    new QApplication(argc, argv);
    QApplication::setApplicationDisplayName("Kestrova Query");
    g_previous = qInstallMessageHandler(FailOnWarnings);
}

WindowScript::WindowScript(std::vector<Step> steps) : m_steps(std::move(steps))
{
    connect(&m_timer, &QTimer::timeout, this, [this] { Next(); });
    // Ticks arrive only while an event loop runs, so the script is made before the dialog is run.
    m_timer.start(20);
}

// A dialog is acted on only when it is still the active one a tick later:
// the dialog that just closed may have left its caller half way through.
void WindowScript::Next()
{
    QWidget* window = QApplication::activeModalWidget();
    if (window != m_seen) {
        m_seen = window;
        return;
    }
    const bool ready = window != nullptr && window->isVisible() && window->windowHandle() != nullptr &&
                       window->windowHandle()->isExposed() && window->isEnabled();
    // A step that gives false stays current and is tried again at the next tick.
    if (ready && m_at < m_steps.size() && m_steps[m_at](window)) {
        ++m_at;
        // Forgetting the window makes even the same one wait again: one tick notes it, the next
        // acts, about 40 ms between steps.
        m_seen = nullptr;
    }
    if (Done())
        m_timer.stop();
}

void Click(QWidget* window, int id)
{
    // Controls are found by their id, written in decimal as the object name.
    auto* button = window->findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(nullptr, button) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    // With the button as context, the click is dropped if the button is destroyed first.
    QTimer::singleShot(0, button, [button] { button->click(); });
}

void Type(QWidget* window, int id, const QString& text)
{
    auto* edit = window->findChild<QLineEdit*>(QString::number(id));
    ASSERT_NE(nullptr, edit) << id;
    edit->clear();
    QTest::keyClicks(edit, text);
}

QString Text(QWidget* window, int id)
{
    QWidget* control = window->findChild<QWidget*>(QString::number(id));
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    // A missing control and one of another class both end here, so a comparison fails with the id
    // in view.
    return "<no control " + QString::number(id) + ">";
}

MessageBoxes::MessageBoxes()
{
    // Cleared at the start and not in the destructor, so the texts can still be read after the
    // object is gone.
    Texts().clear();
    Answers().clear();
    KvSetMessageBoxHandler(Answer);
}

MessageBoxes::~MessageBoxes()
{
    KvSetMessageBoxHandler(nullptr);
}

QStringList& MessageBoxes::Texts()
{
    static QStringList texts;
    return texts;
}

std::vector<int>& MessageBoxes::Answers()
{
    static std::vector<int> answers;
    return answers;
}

} // namespace pvxtest
