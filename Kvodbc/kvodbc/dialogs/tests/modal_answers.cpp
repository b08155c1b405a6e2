/*
 * Drives the modal windows of a dialog test from inside their own event loops. A test queues its
 * steps first and then opens the dialog, which blocks; a polling timer finds the window a step
 * expects, starts the timer for the next step and then acts. The application object must exist
 * before a step is queued, because the timers run on its event loop.
 */
#include "modal_answers.h"

#include "kvo_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <dlfcn.h>

#include <memory>

namespace dlgtest {

const KvoDlgTexts kTexts = {KvoDialogTextById, KvoTextById};

void* ModuleEntry(const char* name)
{
    // Loaded on the first call and kept for the whole run; RTLD_LOCAL keeps the module's symbols
    // out of the global scope.
    static void* module = dlopen(KVODBCDLG_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    EXPECT_NE(module, nullptr) << dlerror();
    void* entry = module ? dlsym(module, name) : nullptr;
    EXPECT_NE(entry, nullptr) << name;
    return entry;
}

void EnsureApplication()
{
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "KVODBCDLG_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
}

namespace {
void AnswerFrom(std::shared_ptr<std::vector<Step>> steps, size_t index)
{
    if (index == steps->size())
        return;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, steps, index] {
        QWidget* window = QApplication::activeModalWidget();
        const Step& step = (*steps)[index];
        if (window == nullptr || !window->isVisible() || window->inherits("QMessageBox") != step.messageBox)
            return;
        // The dialog once active again (so that focus shows): a closed box
        // need not hand activation back on every platform.
        if (!step.messageBox && !window->isActiveWindow()) {
            window->activateWindow();
            return;
        }
        timer->stop();
        timer->deleteLater();
        AnswerFrom(steps, index + 1);  // before acting: acting may run a nested loop
        step.act(window);
    });
    timer->start(10);
}
} // namespace

void Answer(std::vector<Step> steps)
{
    AnswerFrom(std::make_shared<std::vector<Step>>(std::move(steps)), 0);
}

QString Acknowledge(QWidget* box)
{
    auto* messageBox = static_cast<QMessageBox*>(box);
    QString text = messageBox->text();
    messageBox->button(QMessageBox::Ok)->click();
    return text;
}

} // namespace dlgtest
