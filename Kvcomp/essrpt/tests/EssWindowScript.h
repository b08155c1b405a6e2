// Drives the library's modal windows from a test: each step waits for the
// next modal window (another than the one the step before acted on) to be on
// the screen, then acts on it. The steps run in order; the test checks at its
// end that all of them ran.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QMessageBox;

class EssWindowScript : public QObject {
public:
    using Step = std::function<void(QWidget* window)>;
    explicit EssWindowScript(std::vector<Step> steps);
    ~EssWindowScript() override;
    bool Done() const { return m_at == m_steps.size(); }

private:
    void Next();

    std::vector<Step> m_steps;
    std::size_t m_at = 0;
    QPointer<QWidget> m_last;
    QPointer<QWidget> m_seen;
    QTimer m_timer;
};

// The steps for a message box: checks its text and presses the button.
EssWindowScript::Step Box(const std::string& text, int button = 0x00000400 /* QMessageBox::Ok */);
// The control of that id in the window.
template <class W>
W* Control(QWidget* window, int id)
{
    return window->findChild<W*>(QString::number(id));
}
// Saves a picture of the window as NAME.png in the folder KV_WINDOW_PICTURES names, when it names one.
void SavePicture(QWidget* window, const char* name);
// The application for the window tests, made once.
void EssWindowApplication();
