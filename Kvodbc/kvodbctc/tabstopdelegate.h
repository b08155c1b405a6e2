// Draws a list entry's tab-separated parts in columns, as the data-source
// list shows its counters: each column at its tab stop (in dialog units of
// the list's font), or further right where its heading would touch the one
// before it.
#pragma once

#include <QStyledItemDelegate>
#include <QVector>

class TabStopDelegate : public QStyledItemDelegate {
public:
    explicit TabStopDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    // The left edge in pixels of each column after the first: its tab stop,
    // (in dialog units of a font of that average character width), unless
    // the heading before it (widths in pixels, the first column's included)
    // would come closer than gap pixels.
    static QVector<int> ColumnLefts(const QVector<int>& stops, int averageCharWidth, const QVector<int>& headingWidths,
                                    int gap);
    void SetColumnLefts(QVector<int> lefts) { m_lefts = std::move(lefts); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QVector<int> m_lefts;
};
