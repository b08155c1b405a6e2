// The query-builder windows in a test program: the builder's texts as the
// program's resources, message boxes answered by the test, and a modal
// window reached from the event loop.
#pragma once

#include <KvlShowCommonHelp.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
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
    // The topics the program's help was asked for so far (no help file opens).
    static std::vector<unsigned long>& HelpTopics();

    BuilderWindows();
    ~BuilderWindows();
    BuilderWindows(const BuilderWindows&) = delete;
    BuilderWindows& operator=(const BuilderWindows&) = delete;

private:
    KvStringLoader m_previousStrings = nullptr;
    KvlCommonHelpHook m_previousHelp = nullptr;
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
    // The screen where there is one (so that open drop-downs show), else
    // the window alone.
    QPixmap picture;
    if (QScreen* screen = window->screen(); screen != nullptr && window->isWindow())
        picture = screen->grabWindow(0, window->frameGeometry().x(), window->frameGeometry().y(),
                                     window->frameGeometry().width(), window->frameGeometry().height());
    if (picture.isNull() || QGuiApplication::platformName() == "offscreen")
        picture = window->grab();
    picture.save(folder + "/" + name + ".png");
}
