/*
 * A number field that leaves typed text as it is until an arrow steps it.
 */
#include "CountEdit.h"

#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int kLowest = 1;
constexpr int kHighest = 32767;

} // namespace

CountEdit::CountEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
}

QString CountEdit::Text() const { return lineEdit()->text(); }

void CountEdit::SetText(const QString& text) { lineEdit()->setText(text); }

void CountEdit::stepBy(int steps)
{
    bool read = false;
    const long long typed = Text().trimmed().toLongLong(&read);
    // Unreadable text counts as 1. Limiting before the step takes 40000 down to 32766, and 0 up to
    // 2.
    const long long start = read ? std::clamp<long long>(typed, kLowest, kHighest) : kLowest;
    SetText(QString::number(std::clamp<long long>(start + steps, kLowest, kHighest)));
}

QAbstractSpinBox::StepEnabled CountEdit::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }
