// A count typed as text with arrows that step it from 1 to 32767. The text
// is the count: a larger one, which a stored report may hold, is kept as
// typed, and the dialog reads it when it closes.
#pragma once

#include <QAbstractSpinBox>

class CountEdit : public QAbstractSpinBox {
public:
    explicit CountEdit(QWidget* parent = nullptr);
    QString Text() const;
    void SetText(const QString& text);
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
};
