// List box helpers: both work through the list's tab-stop painter, whose
// item width is the list's horizontal extent.
#include "DulListBoxes.h"

#include "DulTabStopDelegate.h"

#include <QListWidget>

namespace {

// A painter already on the list is reused, which keeps the width and tab stops set earlier. A new
// one gets the list as parent, because setItemDelegate does not take ownership.
DulTabStopDelegate& PainterOf(QListWidget& list)
{
    if (auto* painter = dynamic_cast<DulTabStopDelegate*>(list.itemDelegate()))
        return *painter;
    auto* painter = new DulTabStopDelegate(&list);
    list.setItemDelegate(painter);
    return *painter;
}

} // namespace

void SetListBoxScrollWidth(int characters, QListWidget& list)
{
    // Multiplying before dividing keeps the fraction: 5 characters of 7 pixels give 105 / 2 = 52.
    const int extent = characters * list.fontMetrics().averageCharWidth() * 3 / 2;
    DulTabStopDelegate& painter = PainterOf(list);
    if (extent > painter.MinimumWidth()) {
        painter.SetMinimumWidth(extent);
        list.doItemsLayout();
    }
}

void SetListBoxTabStops(int count, QListWidget& list)
{
    PainterOf(list).SetTabStops({count * list.fontMetrics().averageCharWidth()});
    list.viewport()->update();
}

void ShowEnableWindow(QWidget& window, int show)
{
    window.setVisible(show != 0);
    window.setEnabled(show != 0);
}
