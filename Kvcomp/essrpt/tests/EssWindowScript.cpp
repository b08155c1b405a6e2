#include "EssWindowScript.h"

#include <QApplication>
#include <QMessageBox>
#include <QWindow>

#include <gtest/gtest.h>

EssWindowScript::EssWindowScript(std::vector<Step> steps) : m_steps(std::move(steps))
{
    connect(&m_timer, &QTimer::timeout, this, [this] { Next(); });
    m_timer.start(10);
}

EssWindowScript::~EssWindowScript()
{
    EXPECT_TRUE(Done()) << "the script stopped before step " << m_at + 1 << " of " << m_steps.size();
}

void EssWindowScript::Next()
{
    QWidget* window = QApplication::activeModalWidget();
    // A window takes input once the platform shows it, and is acted on only
    // when it is still the active one a tick later: the dialog that just
    // closed may have left its caller half way through its handler.
    if (window != m_seen) {
        m_seen = window;
        return;
    }
    if (Done() || window == nullptr || window == m_last || window->windowHandle() == nullptr ||
        !window->windowHandle()->isExposed())
        return;
    m_last = window;
    // Acting opens further modal windows; the timer may only fire again once
    // its own handler has returned, so the step runs from a call of its own.
    QPointer<QWidget> target = window;
    const Step step = m_steps[m_at++];
    QTimer::singleShot(0, this, [target, step] {
        if (target != nullptr)
            step(target);
    });
}

EssWindowScript::Step Box(const std::string& text, int button)
{
    return [text, button](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr) << "a message box was expected: " << text;
        EXPECT_EQ(box->text().toStdString(), text);
        box->button(static_cast<QMessageBox::StandardButton>(button))->click();
    };
}

void SavePicture(QWidget* window, const char* name)
{
    const QString folder = qEnvironmentVariable("KV_WINDOW_PICTURES");
    if (!folder.isEmpty())
        window->grab().save(folder + "/" + name + ".png");
}

void EssWindowApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "ESSRPT_window_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
