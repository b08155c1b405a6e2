#include "window_rules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <QStringList>

#include <map>

namespace kvtest {

namespace {

// The letter after a single "&", lower-cased; none for "&&" or no "&".
QChar Mnemonic(QString text)
{
    text.replace("&&", QString());
    const qsizetype at = text.indexOf('&');
    return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
}

QString MnemonicText(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->buddy() != nullptr ? label->text() : QString();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    return {};
}

// The control a focused widget belongs to: the nearest one with an id.
QString ControlName(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* w = widget; w != nullptr && w != window; w = w->parentWidget()) {
        bool number = false;
        w->objectName().toInt(&number);
        if (number)
            return w->objectName();
    }
    return QString::fromLatin1(widget->metaObject()->className());
}

} // namespace

std::vector<std::string> LabelsWithoutBuddy(const QWidget* window)
{
    std::vector<std::string> found;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (!Mnemonic(label->text()).isNull() && label->buddy() == nullptr)
            found.push_back((label->objectName() + " " + label->text()).toStdString());
    return found;
}

std::vector<std::string> SharedMnemonics(const QWidget* window)
{
    std::map<QChar, QStringList> owners;
    for (const QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isVisibleTo(window))
            if (const QChar letter = Mnemonic(MnemonicText(widget)); !letter.isNull())
                owners[letter] << MnemonicText(widget);
    std::vector<std::string> shared;
    for (const auto& [letter, texts] : owners)
        if (texts.size() > 1)
            shared.push_back((QString(letter) + ": " + texts.join(", ")).toStdString());
    return shared;
}

std::vector<std::string> TabWalk(QWidget* window, int first)
{
    QWidget* start = nullptr;  // a sheet has one such control per page: the shown one
    for (QWidget* control : window->findChildren<QWidget*>(QString::number(first)))
        if (control->isVisible())
            start = control;
    if (start == nullptr)
        return {"no control " + std::to_string(first)};
    // Keys go to the active window only. A dialog counts as active while its
    // parent is (QWindow::isActive), so the wait is for the focus to be here.
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }))
        return {"not active"};
    start->setFocus(Qt::TabFocusReason);
    std::vector<std::string> walk;
    const QWidget* from = QApplication::focusWidget();
    for (int step = 0; step < 40; ++step) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) {
            walk.push_back("focus lost");
            return walk;
        }
        if (step > 0 && focus == from)
            break;
        const std::string name = ControlName(focus, window).toStdString();
        if (walk.empty() || walk.back() != name)
            walk.push_back(name);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return walk;
}

} // namespace kvtest
