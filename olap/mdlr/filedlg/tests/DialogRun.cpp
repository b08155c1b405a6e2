#include "DialogRun.h"

#include <mfc/KvHooks.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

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

INT_PTR RunDialog(KvQueryFileDialog& dialog, std::vector<Act> acts)
{
    size_t next = 0;
    bool started = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* window = dialog.window();
        if (QApplication::activeModalWidget() != window || !Ready(window))
            return;
        // The start is walked to once the first posted messages ran.
        if (!started) {
            started = true;
            return;
        }
        if (next < acts.size())
            acts[next++](window, dialog);
        else if (auto* frame = qobject_cast<QDialog*>(window))
            frame->reject();
    });
    timer.start(30);
    return dialog.DoModal();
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

std::string Folder(QWidget* window)
{
    return window->findChild<QLabel*>(QString::number(KvQueryFileDialog::IDC_FOLDER))->text().toStdString();
}

std::string Name(QWidget* window)
{
    return window->findChild<QLineEdit*>(QString::number(KvQueryFileDialog::IDC_FILE_NAME))->text().toStdString();
}

} // namespace filedlgtest
