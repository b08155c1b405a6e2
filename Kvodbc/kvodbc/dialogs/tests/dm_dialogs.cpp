#include "dm_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace dmdialog {

SQLHWND const kForeignWindow = reinterpret_cast<SQLHWND>(0x10);

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "KVODBC_dialog_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
}

QObject* WhenDialog(int controlId, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, controlId, act] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || !window->isVisible())
            return;
        bool wanted = controlId == 0 ? window->inherits("QMessageBox")
                                     : window->findChild<QWidget*>(QString::number(controlId)) != nullptr;
        if (!wanted)
            return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start(10);
    return timer;
}

void Type(QWidget* dialog, int id, const QString& text)
{
    auto* control = dialog->findChild<QWidget*>(QString::number(id));
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit == nullptr && control != nullptr)
        edit = control->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr) << id;
    edit->clear();
    QTest::keyClicks(edit, text);
}

void Press(QWidget* dialog, int id) { dialog->findChild<QPushButton*>(QString::number(id))->click(); }

SQLRETURN Prompt(dmtest::Connection& c, const std::string& in, SQLUSMALLINT completion, std::string* out,
                 SQLHWND window)
{
    SQLCHAR buffer[1024] = {};
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLDriverConnect(c.dbc(), window, (SQLCHAR*)in.c_str(), SQL_NTS, buffer, sizeof buffer, &length,
                                    completion);
    if (out)
        *out = reinterpret_cast<char*>(buffer);
    return rc;
}

} // namespace dmdialog
