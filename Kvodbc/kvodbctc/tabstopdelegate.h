// Draws a list entry's tab-separated parts at fixed tab stops (in dialog
// units of the list's font), as the data-source list shows its counters.
#pragma once

#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <QVector>

class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(QVector<int> stops, QObject* parent) : QStyledItemDelegate(parent), m_stops(std::move(stops)) {}

    // A tab stop in pixels for a font's average character width.
    static int StopInPixels(int dialogUnits, int averageCharWidth) { return dialogUnits * averageCharWidth / 4; }
    // The average character width dialog units are measured in: that of the
    // 52 letters, rounded, as dialog templates measure it.
    static int AverageCharWidth(const QFontMetrics& metrics);
    const QVector<int>& Stops() const { return m_stops; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QVector<int> m_stops;
};
