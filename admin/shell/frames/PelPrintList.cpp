/*
 * Plans the printing of list controls: it works out where columns and rows go and returns that as
 * a PelPrintState, without drawing anything. Scales and fonts come first, then the line height,
 * then the margins and lines per page, and each step needs the ones before it. Every list becomes
 * a section whose columns are spread over pages across and whose rows are spread over pages down.
 * The page and line position runs on from section to section, so short lists can share a page.
 * Sections refer to the list controls by pointer.
 */
#include "PelPrintList.h"

#include "PelProfile.h"

#include <KvlListCtrl.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QPagedPaintDevice>

#include <algorithm>

namespace {

// In inches, since it is multiplied by the device's dots per inch.
constexpr double kDefaultMargin = 0.75;
// In screen pixels: the room for a picture beside a text, and the basis of the smallest line
// height.
constexpr int kSmallImage = 16;

// The margins are in the order left, right, top, bottom. QRect takes its second corner as inside
// the rectangle, hence the -1: a width of 5100 at 600 dpi with margins of 0.75 runs from 450 to
// 4649, which is 4200 dots.
QRect Printable(const QPagedPaintDevice& device, const double margins[4]) {
  const int dpiX = device.logicalDpiX(), dpiY = device.logicalDpiY();
  const int left = static_cast<int>(margins[0] * dpiX), right = static_cast<int>(margins[1] * dpiX);
  const int top = static_cast<int>(margins[2] * dpiY), bottom = static_cast<int>(margins[3] * dpiY);
  return QRect(QPoint(left, top), QPoint(device.width() - right - 1, device.height() - bottom - 1));
}

// Margins from the profile; a page must hold a heading and a row.
void ChooseMargins(PelPrintState& state, const QPagedPaintDevice& device) {
  double margins[4] = {PelGetPrintMargin("LeftPrintMargin"), PelGetPrintMargin("RightPrintMargin"),
                       PelGetPrintMargin("TopPrintMargin"), PelGetPrintMargin("BottomPrintMargin")};
  const double defaults[4] = {kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
  const double none[4] = {0, 0, 0, 0};
  // The profile's margins are tried first, then the defaults, then none; the first choice with
  // some width and at least two lines wins. state.lineHeight must be set before this, as it is the
  // divisor.
  for (const double* choice : {static_cast<const double*>(margins), defaults, none}) {
    state.printable = Printable(device, choice);
    state.linesPerPage = state.printable.height() > 0 ? state.printable.height() / state.lineHeight : 0;
    if (state.printable.width() > 0 && state.linesPerPage >= 2) return;
  }
  // When even a page without margins is too low, two lines are assumed so that the row layout has
  // a usable number.
  state.linesPerPage = std::max(state.linesPerPage, 2);
}

// A column's printed width: as shown, but a last column stretched to fill the
// window prints as wide as its contents and heading need.
int PrintedWidth(const PelPrintState& state, KvlListCtrl& list, int column, bool last) {
  QHeaderView* header = list.header();
  int width = header->sectionSize(column);
  if (last && header->stretchLastSection()) {
    int needed = header->sectionSizeHint(column);
    // All rows of the model are measured, even when only a selection is printed.
    for (int row = 0; row < list.model()->rowCount(); ++row)
      needed = std::max(needed, list.fontMetrics().horizontalAdvance(list.model()->index(row, column).data().toString()) +
                                    kSmallImage);
    // The column never prints wider than shown. Shown at 500 with a longest text of 100 and a
    // heading of 60, it needs 116, which at a scale of 6.25 gives 725 dots.
    width = std::min(width, needed);
  }
  return static_cast<int>(width * state.xScale);
}

// Columns that do not fit go to further pages across; the first column (when
// it takes at most half a page) is repeated at the left of each of them, so
// that every row keeps its name.
void LayOutColumns(PelPrintState& state, PelPrintSection& section) {
  QHeaderView* header = section.list->header();
  std::vector<int> shown;
  // Columns are taken in the order the user sees, hidden ones left out, and kept by their logical
  // index, which the model calls below expect.
  for (int visual = 0; visual < header->count(); ++visual)
    if (!header->isSectionHidden(header->logicalIndex(visual))) shown.push_back(header->logicalIndex(visual));
  int x = 0, page = 0, pageStart = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    const int column = shown[i];
    const int natural = PrintedWidth(state, *section.list, column, i + 1 == shown.size());
    // A new page starts only if the current one holds a column beyond the repeated one; otherwise
    // a very wide column would open page after page. With 1000 dots and widths 300, 500 and 400,
    // the third column would end at 1200, so it moves to page 1, where the first is repeated and
    // the third starts at 300.
    if (i > 0 && x + natural > state.printable.width() && x > pageStart) {
      PelPrintColumn first = section.columns.front();
      first.page = ++page;
      const bool repeat = first.width <= state.printable.width() / 2;
      if (repeat) section.columns.push_back(first);
      x = pageStart = repeat ? first.width : 0;
    }
    // A column wider than the room left is cut to fit, but keeps at least one dot.
    const int width = std::max(1, std::min(natural, state.printable.width() - x));
    const int alignment = section.list->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
    const QString heading = section.list->model()->headerData(column, Qt::Horizontal).toString().left(255);
    section.columns.push_back({column, x, width, alignment == 0 ? int(Qt::AlignLeft) : alignment, page, heading});
    x += width;
  }
  section.horizontalPages = page + 1;
}

// Asking for the selection when no row is selected prints all rows. A row counts as selected only
// when the whole row is.
std::vector<int> RowsToPrint(KvlListCtrl& list, bool selectionOnly) {
  std::vector<int> selected, all;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    all.push_back(row);
    if (list.selectionModel()->isRowSelected(row, QModelIndex())) selected.push_back(row);
  }
  return selectionOnly && !selected.empty() ? selected : all;
}

// Splits the section's rows over pages from (page, line); returns where it ends.
void LayOutRows(const PelPrintState& state, PelPrintSection& section, int& page, int& line) {
  const int total = static_cast<int>(section.rows.size());
  int row = 0;
  bool first = true;
  do {
    const int reserved = (first ? 1 : 0) + 1;  // the title, and the headings on every page
    // At least one row is taken each time, which guarantees that the loop ends.
    const int room = std::max(1, state.linesPerPage - line - reserved);
    const int count = std::min(room, total - row);
    section.chunks.push_back({page, line, row, count, first});
    row += count;
    line += reserved + count;
    first = false;
    if (row < total) {
      ++page;
      line = 0;
    }
  } while (row < total);
}

}  // namespace

PelPrintState PelPrintList(const std::vector<KvlListCtrl*>& lists, const QStringList& titles,
                           QPagedPaintDevice& device, bool selectionOnly, const QString& printTitle) {
  PelPrintState state;
  state.title = printTitle;
  // Leaving here protects the front and back calls below, which need at least one list.
  if (lists.empty()) return state;
  const QWidget* screen = lists.front();
  // The first list's screen resolution and font serve for all lists.
  state.xScale = double(device.logicalDpiX()) / screen->logicalDpiX();
  state.yScale = double(device.logicalDpiY()) / screen->logicalDpiY();
  state.bodyFont = QFont(lists.front()->font(), &device);
  state.headingFont = state.bodyFont;
  state.headingFont.setBold(true);
  state.titleFont = state.headingFont;
  state.titleFont.setPointSizeF(state.titleFont.pointSizeF() * 1.25);
  const QFontMetrics metrics(state.bodyFont, &device);
  // A line is at least slightly higher than a picture: at a vertical scale of 6.25 the minimum is
  // 105 dots.
  state.lineHeight = std::max(metrics.height() + metrics.leading(), int(1.05 * kSmallImage * state.yScale));
  ChooseMargins(state, device);
  int page = 0, line = 0;
  for (size_t i = 0; i < lists.size(); ++i) {
    // titles may be shorter than lists; value then gives an empty title.
    PelPrintSection section{lists[i], titles.value(int(i)), RowsToPrint(*lists[i], selectionOnly), {}, {}, 1};
    LayOutColumns(state, section);
    LayOutRows(state, section, page, line);
    state.horizontalPages = std::max(state.horizontalPages, section.horizontalPages);
    state.sections.push_back(std::move(section));
    // The next section leaves one line free, or starts a new page near the bottom.
    if (++line >= state.linesPerPage - 3) {
      ++page;
      line = 0;
    }
  }
  // Taken from the last chunk, because page may already have moved on for a next section that
  // never came.
  state.verticalPages = state.sections.back().chunks.back().page + 1;
  return state;
}
