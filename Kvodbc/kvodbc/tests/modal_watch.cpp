/*
 * Answers modal windows from inside their own event loop: a timer polls every 10 ms until a
 * visible modal window matches, then stops itself and hands the window to the callback. The
 * callback can fill fields and click buttons, which are found by object name, the control's id in
 * decimal.
 */
#include "modal_watch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kvtest {

QObject* WhenModal(int controlId, std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, controlId, act] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || !window->isVisible())
            return;
        const bool wanted = controlId == 0 ? window->inherits("QMessageBox")
                                           : window->findChild<QWidget*>(QString::number(controlId)) != nullptr;
        if (!wanted)
            return;
        // Stopped before act runs: act may run an event loop itself, and a further tick there
        // would call it again.
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start(10);
    return timer;
}

void Type(QWidget* window, int id, const QString& text)
{
    auto* control = window->findChild<QWidget*>(QString::number(id));
    auto* edit = qobject_cast<QLineEdit*>(control);
    // An editable drop-down carries the id itself, while the text goes into the line edit it has
    // as a child.
    if (edit == nullptr && control != nullptr)
        edit = control->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr) << id;
    edit->clear();
    QTest::keyClicks(edit, text);
}

void Press(QWidget* window, int id)
{
    auto* button = window->findChild<QPushButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

} // namespace kvtest
