// The query-builder windows in a test program: the builder's texts as the
// program's resources, message boxes answered by the test, and a modal
// window reached from the event loop.
#pragma once

#include <mfc/KvHooks.h>

#include <QApplication>
#include <QWidget>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

// Runs the action on the modal window of class W once it is the active
// modal window (the caller's modal loop is then running).
template <class W>
void OnModal(std::function<void(W*)> action)
{
    QTimer::singleShot(0, [action] {
        if (auto* window = dynamic_cast<W*>(QApplication::activeModalWidget()))
            action(window);
        else
            OnModal<W>(action);
    });
}

// The builder's texts as the program's resources, a QApplication, and the
// message boxes answered from Answers(), while it lives.
class BuilderWindows {
public:
    // The texts of the message boxes shown so far, and the answers the next
    // ones give (IDOK when none is left).
    static std::vector<std::string>& Boxes();
    static std::vector<int>& Answers();

    BuilderWindows();
    ~BuilderWindows();
    BuilderWindows(const BuilderWindows&) = delete;
    BuilderWindows& operator=(const BuilderWindows&) = delete;

private:
    KvStringLoader m_previousStrings = nullptr;
};

// Saves a picture of the window as NAME.png into the folder that
// KVSQL_PICTURES names, when it names one.
inline void Picture(QWidget* window, const char* name)
{
    const QString folder = QString::fromUtf8(qgetenv("KVSQL_PICTURES"));
    if (folder.isEmpty())
        return;
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    window->grab().save(folder + "/" + name + ".png");
}
