/*
 * Drives a modal window from inside its own event loop: a 30 ms timer looks up the active modal
 * widget on each tick and hands it to the next scripted act. RunDialog only adapts its acts to
 * RunWindow, which holds the loop, and NestedWindow runs a second timer for a window that opens
 * over the first. Boxes installs a message box handler for its lifetime, and its static queue and
 * texts are emptied when one is made.
 */
#include "DialogRun.h"

#include <mfc/KvHooks.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdlib>

namespace filedlgtest {

QStringList Boxes::texts;
std::vector<int> Boxes::answers;

namespace {

int Answer(LPCTSTR text, UINT, UINT)
{
    Boxes::texts << QString::fromUtf8(text);
    if (Boxes::answers.empty())
        return IDOK;
    const int answer = Boxes::answers.front();
    Boxes::answers.erase(Boxes::answers.begin());
    return answer;
}

// The native handle is null until the window is created, so it is tested before isExposed is asked
// of it.
bool Ready(QWidget* window)
{
    return window != nullptr && window->isVisible() && window->windowHandle() != nullptr &&
           window->windowHandle()->isExposed() && window->isEnabled();
}

} // namespace

Boxes::Boxes()
{
    texts.clear();
    answers.clear();
    KvSetMessageBoxHandler(Answer);
}

Boxes::~Boxes()
{
    KvSetMessageBoxHandler(nullptr);
}

INT_PTR RunWindow(const std::function<INT_PTR()>& run, std::vector<WindowAct> acts)
{
    size_t next = 0;
    bool started = false;
    QWidget* first = nullptr;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        // Acts go only to the window pinned as first; while another modal window is on top, the
        // script waits.
        if (!Ready(window) || (first != nullptr && window != first))
            return;
        // The start is walked to once the first posted messages ran.
        if (!started) {
            started = true;
            first = window;
            return;
        }
        // With two acts, ready tick 1 pins the window, ticks 2 and 3 run the acts and tick 4
        // rejects the dialog, so that run() returns.
        if (next < acts.size())
            acts[next++](window);
        else if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    });
    timer.start(30);
    return run();
}

INT_PTR RunDialog(KvQueryFileDialog& dialog, std::vector<Act> acts)
{
    std::vector<WindowAct> windowActs;
    // Each act is copied into its wrapper, while dialog is held by reference and has to outlive
    // the run.
    for (Act& act : acts)
        windowActs.push_back([act, &dialog](QWidget* window) { act(window, dialog); });
    return RunWindow([&dialog] { return dialog.DoModal(); }, std::move(windowActs));
}

NestedWindow::NestedWindow(QWidget* outer, WindowAct act) : m_timer(new QTimer)
{
    // Create this before the call that opens the nested window, since that call returns only once
    // the window is closed.
    QObject::connect(m_timer, &QTimer::timeout, [this, outer, act] {
        QWidget* window = QApplication::activeModalWidget();
        if (m_done || window == outer || !Ready(window))
            return;
        m_done = true;
        act(window);
    });
    m_timer->start(30);
}

NestedWindow::~NestedWindow()
{
    delete m_timer;
}

Act TypeAndOk(const QString& text)
{
    return [text](QWidget* window, KvQueryFileDialog&) {
        window->findChild<QLineEdit*>(QString::number(KvQueryFileDialog::IDC_FILE_NAME))->setText(text);
        window->findChild<QPushButton*>(QString::number(IDOK))->click();
    };
}

Act Ok()
{
    return [](QWidget* window, KvQueryFileDialog&) { window->findChild<QPushButton*>(QString::number(IDOK))->click(); };
}

void Picture(QWidget* window, const char* name)
{
    if (const char* folder = std::getenv("MDLR_PICTURES"))
        window->grab().save(QString(folder) + "/" + name + ".png");
}

std::string Folder(QWidget* window)
{
    return window->findChild<QLabel*>(QString::number(KvQueryFileDialog::IDC_FOLDER))->text().toStdString();
}

std::string Name(QWidget* window)
{
    return window->findChild<QLineEdit*>(QString::number(KvQueryFileDialog::IDC_FILE_NAME))->text().toStdString();
}

} // namespace filedlgtest
