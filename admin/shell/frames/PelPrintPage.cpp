// Drawing one printed page of lists.
#include "PelPrintList.h"

#include "PelTexts.h"

#include <KvResourceModule.h>
#include <KvlListCtrl.h>

#include <QIcon>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Room left between columns, so that neighbouring texts never run together.
constexpr int kCellPadding = 4;

// Centres one line of text in the band. The title and the page footer both go through here, each
// with its own font, so the painter's font is changed on return.
void DrawBand(QPainter& painter, const QFont& font, const QRect& band, const QString& text) {
  painter.setFont(font);
  painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, text);
}

// Draws with the font the painter already holds, so the caller sets the body font first; the
// eliding measures with that same font.
void DrawCell(QPainter& painter, const PelPrintState& state, const PelPrintColumn& column, const QModelIndex& index,
              int y) {
  QRect cell(state.printable.left() + column.x, y, column.width - kCellPadding, state.lineHeight);
  if (column.column == 0) {
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
      const int side = state.lineHeight;
      icon.paint(&painter, QRect(cell.left(), y, side, side));
      // The text starts 2 pixels past the square icon, and the eliding below measures the narrowed
      // cell, so long text still ends inside the column.
      cell.setLeft(cell.left() + side + 2);
    }
  }
  const QString text = painter.fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, cell.width());
  painter.drawText(cell, column.alignment | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void DrawChunk(QPainter& painter, const PelPrintState& state, const PelPrintSection& section,
               const PelPrintChunk& chunk, int strip) {
  int y = state.printable.top() + chunk.line * state.lineHeight;
  if (chunk.first) {
    // The section's title belongs to the first strip; the line stays on the others.
    painter.setFont(state.headingFont);
    if (strip == 0)
      painter.drawText(QRect(state.printable.left(), y, state.printable.width(), state.lineHeight),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, section.title);
    y += state.lineHeight;
  }
  painter.setFont(state.headingFont);
  for (const PelPrintColumn& column : section.columns)
    if (column.page == strip) {
      const QRect cell(state.printable.left() + column.x, y, column.width - kCellPadding, state.lineHeight);
      painter.drawText(cell, column.alignment | Qt::AlignVCenter | Qt::TextSingleLine,
                       painter.fontMetrics().elidedText(column.heading, Qt::ElideRight, cell.width()));
    }
  y += state.lineHeight;
  painter.setFont(state.bodyFont);
  for (int i = 0; i < chunk.rowCount; ++i, y += state.lineHeight) {
    // chunk.firstRow counts into section.rows, not into the list: with rows {3, 7, 9} and firstRow
    // 1, the first row drawn is the list's row 7.
    const int row = section.rows[chunk.firstRow + i];
    for (const PelPrintColumn& column : section.columns)
      if (column.page == strip) DrawCell(painter, state, column, section.list->model()->index(row, column.column), y);
  }
}

}  // namespace

void PelPrintPage(QPainter& painter, const PelPrintState& state, int page) {
  // Both results count from 0: with 3 vertical pages, page 5 gives vertical 1 and strip 1, the
  // second page of the second strip. verticalPages must not be 0.
  const int vertical = (page - 1) % state.verticalPages;
  const int strip = (page - 1) / state.verticalPages;
  const QRect full = painter.viewport();
  const int topBand = state.printable.top(), bottomBand = full.height() - state.printable.bottom();
  DrawBand(painter, state.titleFont, QRect(0, topBand / 2, full.width(), topBand / 2), state.title);
  for (const PelPrintSection& section : state.sections)
    for (const PelPrintChunk& chunk : section.chunks)
      if (chunk.page == vertical) DrawChunk(painter, state, section, chunk, strip);
  const QString footer = KvResources::LoadString(kPelPrintFooter).arg(page);
  DrawBand(painter, state.bodyFont, QRect(0, state.printable.bottom() + 1, full.width(), bottomBand / 2), footer);
}

bool PelPrintAll(const PelPrintState& state, QPagedPaintDevice& device) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  for (int page = 1; page <= state.TotalPages(); ++page) {
    // Painting begins on a page that is already open, so asking for one before page 1 would put
    // out a blank sheet.
    if (page > 1) device.newPage();
    PelPrintPage(painter, state, page);
  }
  return painter.end();
}
