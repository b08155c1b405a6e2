// The item painter of the suite's owner-drawn lists: an item's text is split
// at its tabs and each field starts at the next tab stop (in pixels), as the
// answer lists show a description, a tab and a value.
#pragma once

#include <QStyledItemDelegate>
#include <QVector>

class DulTabStopDelegate : public QStyledItemDelegate {
public:
    explicit DulTabStopDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    void SetTabStops(const QVector<int>& stops) { m_stops = stops; }
    const QVector<int>& TabStops() const { return m_stops; }
    // The least width of every item: what a list scrolls across.
    void SetMinimumWidth(int width) { m_minimumWidth = width; }
    int MinimumWidth() const { return m_minimumWidth; }

    // Where each tab-separated field of text starts, from the item's left
    // edge: a field starts at the first stop past the previous field's end
    // (or one blank past that end when the stops are used up).
    static QVector<int> FieldStarts(const QStringList& fields, const QFontMetrics& metrics,
                                    const QVector<int>& stops);
    // The width of the text drawn with its fields at the stops.
    static int TabbedWidth(const QString& text, const QFontMetrics& metrics, const QVector<int>& stops);
    // Widens the stops for one entry so that each of its fields ends 10
    // pixels before the next stop: a stop that moves takes the stops after
    // it along (those of the entry's fields only, with toFieldsOnly), up to
    // the first unset (0) one. Missing stops are added as 0.
    static void GrowStops(QVector<int>& stops, const QStringList& fields, const QFontMetrics& metrics,
                          bool toFieldsOnly);
    // The same from the fields' widths, each measured once, and a blank's.
    static QVector<int> FieldStarts(const QVector<int>& widths, int blank, const QVector<int>& stops);
    static void GrowStops(QVector<int>& stops, const QVector<int>& widths, bool toFieldsOnly);
    static QVector<int> FieldWidths(const QStringList& fields, const QFontMetrics& metrics);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QVector<int> m_stops;
    int m_minimumWidth = 0;
};
