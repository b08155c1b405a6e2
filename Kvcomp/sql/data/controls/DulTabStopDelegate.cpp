// DulTabStopDelegate: tab-separated fields painted at their tab stops.
#include "DulTabStopDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

// Lays out texts as tab-separated fields, paints them, and grows tab stops until the fields fit.
// FieldWidths measures the fields and FieldStarts turns the widths into x positions; painting,
// TabbedWidth and sizeHint all use FieldStarts, so measured and drawn layouts agree. GrowStops
// changes the caller's vector, and painting follows the new stops only after SetTabStops has
// copied them into the delegate.
QVector<int> DulTabStopDelegate::FieldWidths(const QStringList& fields, const QFontMetrics& metrics)
{
    QVector<int> widths;
    widths.reserve(fields.size());
    for (const QString& field : fields)
        widths << metrics.horizontalAdvance(field);
    return widths;
}

QVector<int> DulTabStopDelegate::FieldStarts(const QVector<int>& widths, int blank, const QVector<int>& stops)
{
    QVector<int> starts;
    starts.reserve(widths.size());
    int x = 0;
    for (int width : widths) {
        starts << x;
        const int end = x + width;
        int next = end + blank;
        // The first stop past the end wins, so stops must ascend; unset stops of 0 are passed
        // over. With stops 40 and 100 and a blank of 4, widths 30, 50, 20 start at 0, 40, 100,
        // while widths 45, 50, 20 start at 0, 100, 154.
        for (int stop : stops) {
            if (stop > end) {
                next = stop;
                break;
            }
        }
        x = next;
    }
    return starts;
}

QVector<int> DulTabStopDelegate::FieldStarts(const QStringList& fields, const QFontMetrics& metrics,
                                             const QVector<int>& stops)
{
    return FieldStarts(FieldWidths(fields, metrics), metrics.horizontalAdvance(QLatin1Char(' ')), stops);
}

int DulTabStopDelegate::TabbedWidth(const QString& text, const QFontMetrics& metrics, const QVector<int>& stops)
{
    // split returns at least one field even for an empty text, so last() is valid below.
    const QVector<int> widths = FieldWidths(text.split(QLatin1Char('\t')), metrics);
    return FieldStarts(widths, metrics.horizontalAdvance(QLatin1Char(' ')), stops).last() + widths.last();
}

void DulTabStopDelegate::GrowStops(QVector<int>& stops, const QStringList& fields, const QFontMetrics& metrics,
                                   bool toFieldsOnly)
{
    if (fields.size() > 1)
        GrowStops(stops, FieldWidths(fields, metrics), toFieldsOnly);
}

void DulTabStopDelegate::GrowStops(QVector<int>& stops, const QVector<int>& widths, bool toFieldsOnly)
{
    // The last field needs no stop after it, so its width plays no part.
    const int needed = static_cast<int>(widths.size()) - 1;
    if (needed < 1)
        return;
    while (stops.size() < needed)
        stops << 0;
    for (int i = 0; i < needed; ++i) {
        // Stops 40 and 100 with widths 50, 30, 20: the first wants 60 and moves by 20, taking the
        // second to 120; the second wants 100 and stays. Stops never shrink, so entries fitted
        // earlier still fit.
        const int want = (i == 0 ? 0 : stops[i - 1]) + widths[i] + 10;
        if (want <= stops[i])
            continue;
        const int shift = want - stops[i];
        stops[i] = want;
        const int last = toFieldsOnly ? needed - 1 : static_cast<int>(stops.size()) - 1;
        for (int next = i + 1; next <= last && stops[next] != 0; ++next)
            stops[next] += shift;
    }
}

void DulTabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStringList fields = item.text.split(QLatin1Char('\t'));
    // The fields are already split off; with the text emptied, the style draws the rest of the
    // item and the fields are painted over it.
    item.text.clear();
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    const QVector<int> starts = FieldStarts(fields, item.fontMetrics, m_stops);
    // The view's painter is restored afterwards so that this item's font and pen don't carry over
    // to others.
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                             : QPalette::Text));
    for (int i = 0; i < fields.size(); ++i)
        painter->drawText(text.adjusted(starts[i], 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, fields[i]);
    painter->restore();
}

QSize DulTabStopDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QStringList fields = item.text.split(QLatin1Char('\t'));
    const QVector<int> starts = FieldStarts(fields, item.fontMetrics, m_stops);
    const int wide = starts.last() + item.fontMetrics.horizontalAdvance(fields.last());
    const int plain = item.fontMetrics.horizontalAdvance(item.text);
    // Only the extra width of the tabbed layout is added: a base width of 120, tabbed 150 and
    // plain 110 give 160, or 200 when the minimum is 200.
    size.setWidth(std::max(m_minimumWidth, size.width() + std::max(0, wide - plain)));
    return size;
}
