#pragma once
// Printing list controls: the page grid (columns that do not fit go to
// further horizontal pages, and all vertical pages of one strip print before
// the next strip), a title, headings on each page of a section's strip, the
// page footer, and the selected rows only when asked.
#include "PelExport.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class KvlListCtrl;
class QPagedPaintDevice;
class QPainter;

struct PelPrintColumn {
  int column;      // the list's display column
  int x;           // left edge on its page, in device pixels from the left margin
  int width;       // scaled, at most the printable width
  int alignment;   // Qt alignment flags of the column
  int page;        // horizontal page
  QString heading;
};

// A run of one section's rows on one vertical page.
struct PelPrintChunk {
  int page;
  int line;
  int firstRow;  // index into the section's rows
  int rowCount;
  bool first;    // the section starts here (its title is drawn)
};

struct PelPrintSection {
  KvlListCtrl* list;
  QString title;
  std::vector<int> rows;  // the list's rows to print
  std::vector<PelPrintColumn> columns;
  std::vector<PelPrintChunk> chunks;
  int horizontalPages = 1;
};

struct PelPrintState {
  QFont titleFont, headingFont, bodyFont;
  QString title;
  double xScale = 1, yScale = 1;
  QRect printable;  // in device pixels
  int lineHeight = 1;
  int linesPerPage = 1;
  int horizontalPages = 1, verticalPages = 1;
  std::vector<PelPrintSection> sections;
  int TotalPages() const { return horizontalPages * verticalPages; }
};

// Lays out the lists (one title each) for the device; margins come from the
// profile, and margins that leave no room for a heading and a row give way
// to the defaults, then to none.
PEL_EXPORT PelPrintState PelPrintList(const std::vector<KvlListCtrl*>& lists, const QStringList& titles,
                                      QPagedPaintDevice& device, bool selectionOnly, const QString& printTitle);
// Draws page (from 1) of the state.
PEL_EXPORT void PelPrintPage(QPainter& painter, const PelPrintState& state, int page);
// Prints every page to the device; false when it cannot be painted on.
PEL_EXPORT bool PelPrintAll(const PelPrintState& state, QPagedPaintDevice& device);
