/*
 * Gives a combo box a result grid as its drop-down. Fill adds an item for each column and keeps
 * its arguments, from which showPopup later builds a new PopupGrid. The grid passes the chosen
 * column to Choose, which uses it directly as an item index, so items and grid columns must be in
 * the same order. The popup deletes itself after closing, and the QPointer then becomes null,
 * which allows the next one to open.
 */
#include "ColumnCombo.h"

#include "EssbaseResultSet.h"
#include "ResultGridCtrl.h"

#include <KvQtString.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

namespace {

// The grid a combo box drops down: choosing a column chooses the box's item;
// Escape or Alt with an arrow closes it, and so does leaving it.
class PopupGrid : public ResultGridCtrl {
public:
    explicit PopupGrid(std::function<void(int)> choose) : m_choose(std::move(choose))
    {
        setWindowFlags(Qt::Popup);
        setAttribute(Qt::WA_DeleteOnClose);
    }
    void SelectColumn(int index) override
    {
        SetSelectedColumn(index);
        // The callback is copied and the popup closed first, so the choice does not rely on a
        // member of an object that is already due for deletion.
        const auto choose = m_choose;
        close();
        choose(index);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool altArrow = (event->modifiers() & Qt::AltModifier) &&
                              (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down);
        if (event->key() == Qt::Key_Escape || altArrow) {
            close();
            return;
        }
        ResultGridCtrl::keyPressEvent(event);
    }

private:
    std::function<void(int)> m_choose;
};

} // namespace

ColumnCombo::ColumnCombo(QWidget* parent) : QComboBox(parent) {}

ColumnCombo::~ColumnCombo()
{
    // The popup has no parent to delete it, and its callback points to this box, so it must not
    // outlive it.
    if (m_popup != nullptr)
        delete m_popup.data();
}

void ColumnCombo::Fill(const QString& prefix, const EssbaseResultSet* result, bool all)
{
    m_prefix = prefix;
    m_result = result;
    m_all = all;
    if (result == nullptr)
        return;
    // With 10 columns, 2 of them row headers, all gives 8 items, and item 0 is result column 2.
    const int columns = all ? result->GetColumnCount() - result->GetRowHeaderCount() : result->GetDataColumnCount();
    for (int n = 0; n < columns; ++n)
        addItem(all ? KvToQString(result->ColumnAlias(result->GetRowHeaderCount() + n, " "))
                    : EssDataColumnText(result, n));
}

ResultGridCtrl* ColumnCombo::Popup() const { return m_popup.data(); }

QRect ColumnCombo::PopupPlace(const QRect& box, QSize popup, const QRect& dialog, int scrollBar)
{
    const int widest = dialog.width() + 20;
    if (popup.width() > widest)
        popup = QSize(widest, popup.height() + scrollBar);
    // Edges as the window system counts them: the right one just outside.
    const int dialogRight = dialog.left() + dialog.width();
    // Take a dialog from 100 to 500 and a box at 120, 100 wide. A popup of 600 is cut to 420;
    // centring gives -40, the left limit raises it to 90, and it ends at 510, just within the
    // right limit.
    int left = box.left() + box.width() / 2 - popup.width() / 2;
    left = std::max(left, dialog.left() - 10);
    if (left + popup.width() > dialogRight + 10)
        left = dialogRight + 10 - popup.width();
    return QRect(QPoint(left, box.top() + box.height()), popup);
}

void ColumnCombo::showPopup()
{
    if (m_popup != nullptr || m_result == nullptr)
        return;
    setFocus();
    auto* grid = new PopupGrid([this](int column) { Choose(column); });
    m_popup = grid;
    grid->Fill(m_prefix, *m_result, m_all);
    // Measured after Fill, since the header lengths depend on the contents; this is the size that
    // shows the whole grid.
    const QSize size(grid->horizontalHeader()->length() + 2 * grid->frameWidth(),
                     grid->horizontalHeader()->height() + grid->verticalHeader()->length() + 2 * grid->frameWidth());
    const QRect box(mapToGlobal(QPoint(0, 0)), this->size());
    grid->setGeometry(PopupPlace(box, size, window()->frameGeometry(),
                                 style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
    // SetSelectedColumn only marks the column; SelectColumn would close the popup and choose.
    grid->SetSelectedColumn(currentIndex());
    grid->MakeColumnVisible(currentIndex());
    grid->show();
    grid->setFocus();
}

void ColumnCombo::hidePopup()
{
    if (m_popup != nullptr)
        m_popup->close();
}

void ColumnCombo::Choose(int column)
{
    if (column >= 0 && column < count())
        setCurrentIndex(column);
}

// Qt by default handles a double click as another press, which would open the popup again.
void ColumnCombo::mouseDoubleClickEvent(QMouseEvent*) {}
