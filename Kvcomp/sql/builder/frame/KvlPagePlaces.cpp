// The builder's template pages: controls at their places and silenced
// before the page goes.
#include "KvlPagePlaces.h"

#include "KvlPropertyPage.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QItemSelectionModel>

#include <algorithm>

// Lays out a template page from dialog units and, later, mutes its controls. Four horizontal units
// make one average letter width of the page's font and eight vertical units one line height. The
// integer division drops the rest: with baseX 7, an x of 10 lands at pixel 17.
void KvlPlaceControls(KvlPropertyPage& page, std::initializer_list<KvlTemplatePlace> places)
{
    const QFontMetrics metrics(page.font());
    const int baseX = std::max(
        1, metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52);
    const int baseY = std::max(1, metrics.height());
    for (const KvlTemplatePlace& place : places)
        page.GetDlgItem(place.id)->setGeometry(place.x * baseX / 4, place.y * baseY / 8, place.width * baseX / 4,
                                               place.height * baseY / 8);
    page.setMinimumSize(350 * baseX / 4, 215 * baseY / 8);
}

void KvlSilenceControls(KvlPropertyPage& page, std::initializer_list<QAbstractItemView*> lists)
{
    for (QWidget* control : page.findChildren<QWidget*>())
        control->blockSignals(true);
    // A selection model is not a widget, so the search above misses it and it needs its own block.
    for (QAbstractItemView* list : lists)
        list->selectionModel()->blockSignals(true);
}
