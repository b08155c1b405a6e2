// A combo box of result columns whose drop-down is a result grid: the
// columns with their members side by side, placed below the box within
// reach of its dialog. Choosing a grid column chooses the box's item.
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QRect>

class EssbaseResultSet;
class ResultGridCtrl;

class ColumnCombo : public QComboBox {
public:
    explicit ColumnCombo(QWidget* parent = nullptr);
    ~ColumnCombo() override;

    // One item per column after the row headers: with all, every data and
    // calculated column in display order; else the data columns.
    void Fill(const QString& prefix, const EssbaseResultSet* result, bool all);
    void showPopup() override;
    void hidePopup() override;
    ResultGridCtrl* Popup() const;

    // Where a popup of that size goes under the box (both in screen
    // coordinates): centred, no more than 10 pixels past the dialog's sides,
    // no wider than the dialog and 20 pixels; scrollBar is added to the
    // height of a narrowed popup.
    static QRect PopupPlace(const QRect& box, QSize popup, const QRect& dialog, int scrollBar);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Choose(int column);

    QString m_prefix;
    const EssbaseResultSet* m_result = nullptr;
    bool m_all = false;
    QPointer<ResultGridCtrl> m_popup;
};
