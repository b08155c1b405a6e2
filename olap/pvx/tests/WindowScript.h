// Driving the library's dialogs offscreen: a QApplication that fails the
// test on any Qt warning, steps that act on each window once it is up, and
// message boxes answered from a queue with their texts recorded.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace pvxtest {

// The program's application (once), with Qt warnings failing the test.
void StartWindows();

// Steps that wait, each, for the active modal window to be up, then act on
// it; a step gives true once it is done.
class WindowScript : public QObject {
public:
    using Step = std::function<bool(QWidget* window)>;
    explicit WindowScript(std::vector<Step> steps);
    bool Done() const { return m_at == m_steps.size(); }

private:
    void Next();
    std::vector<Step> m_steps;
    size_t m_at = 0;
    QPointer<QWidget> m_seen;
    QTimer m_timer;
};

// A step acting on the first window of class W.
template <class W>
WindowScript::Step On(std::function<void(W*)> act)
{
    return [act](QWidget* window) {
        W* found = dynamic_cast<W*>(window);
        if (found != nullptr)
            act(found);
        return found != nullptr;
    };
}

// A step acting on a window of class W once ready says it may: a command
// that waits on the server lets the event loop, and so the script, run.
template <class W>
WindowScript::Step When(std::function<bool(W*)> ready, std::function<void(W*)> act)
{
    return [ready, act](QWidget* window) {
        W* found = dynamic_cast<W*>(window);
        if (found == nullptr || !ready(found))
            return false;
        act(found);
        return true;
    };
}

// A step acting on a window of class W once it is the active window: the
// focus it chose while hidden reaches its control only then.
template <class W>
WindowScript::Step OnActive(std::function<void(W*)> act)
{
    return When<W>([](W* window) { return window->isActiveWindow(); }, act);
}

// Clicks the button of that id from the event loop (a dialog it opens runs
// a loop of its own, in which the script goes on).
void Click(QWidget* window, int id);
void Type(QWidget* window, int id, const QString& text);
QString Text(QWidget* window, int id);

// Message boxes: each answered with the next queued button (IDOK when the
// queue is empty), the texts kept in order.
struct MessageBoxes {
    MessageBoxes();
    ~MessageBoxes();
    static QStringList& Texts();
    static std::vector<int>& Answers();
};

} // namespace pvxtest
