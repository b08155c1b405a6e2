/*
 * Composes a sentence from each clean-up row and prints lines of text across as many pages as they
 * need. The sentence is joined from resource texts chosen by catalog file, object type and
 * deletion state, where the id 0 stands for no text. Printing measures everything with fonts made
 * for the device, then fills a body area between the header and footer that each new page draws
 * first.
 */
#include "PelCleanupReport.h"

#include <KvResourceModule.h>
#include <mfc/afx.h>

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <map>

namespace {

QString ReportText(UINT id) { return id == 0 ? QString() : KvResources::LoadString(id); }

UINT ReportCatalogText(const QString& file) {
  static const std::map<QString, UINT> texts = {
      {"KVLIBSEC", 3036}, {"KVFILSEC", 3037}, {"KVCOLSEC", 3038}, {"KVROWSEC", 3039},
      {"KVPFLALS", 3040}, {"KVPFFALS", 3041}, {"KVPFCALS", 3042}, {"KVLIBATR", 3043},
      {"KVFILATR", 3044}, {"KVCOLATR", 3045}, {"KVAPLINI", 3046}, {"KVSQLVIEWS", 3082}};
  const auto found = texts.find(file);
  return found == texts.end() ? 0 : found->second;
}

// Each kind has two texts, one before the object name and one, chosen by second, at the end of the
// sentence. The views flag matters for "*FILE" alone.
UINT ReportObjectText(const QString& type, bool views, bool second) {
  // Kinds compare exactly: "*Language" and "*LevelID" are written in mixed case.
  if (type == "*LIB") return second ? 3058 : 3047;
  if (type == "*FILE") return second ? (views ? 3084 : 3059) : (views ? 3083 : 3048);
  if (type == "*COLUMN") return second ? 3060 : 3049;
  if (type == "*Language") return second ? 3062 : 3050;
  if (type == "*USRPRF") return second ? 3061 : 3051;
  if (type == "*LevelID") return second ? 3063 : 3052;
  return 0;
}

}  // namespace

bool PelCleanupRowDeleted(const PelCleanupRow& row) { return row.deleted == "Y"; }

QString PelCleanupReportLine(const PelCleanupRow& given) {
  // Trimming works on a copy and must come before the comparisons below, which are exact: "*LIB  "
  // would match no kind.
  PelCleanupRow row = given;
  for (QString* field : {&row.catalogFile, &row.objectType, &row.objectName, &row.deleted}) {
    qsizetype end = field->size();
    while (end > 0 && field->at(end - 1).isSpace()) --end;
    field->truncate(end);
  }
  const bool views = row.catalogFile == "KVSQLVIEWS";
  const bool settings = row.catalogFile == "KVAPLINI";
  UINT deletion = 0;
  // This kind has one deletion text of its own, whatever the deleted field says.
  if (row.objectType == "*LevelID")
    deletion = 3057;
  else if (PelCleanupRowDeleted(row))
    deletion = settings ? 3055 : 3053;
  else
    deletion = settings ? 3056 : 3054;
  // A deleted "*LIB" row of KVLIBSEC joins text 3036, text 3047, the object name, text 3053 and
  // text 3058.
  return ReportText(ReportCatalogText(row.catalogFile)) + ReportText(ReportObjectText(row.objectType, views, false)) + row.objectName +
         ReportText(deletion) + ReportText(ReportObjectText(row.objectType, views, true));
}

bool PelPrintCleanupReport(QPagedPaintDevice& device, const QFont& font, const QString& header,
                           const QStringList& lines) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const int dpi = device.logicalDpiY();
  // Tied to the device so that heights come out in its own units and not the screen's.
  QFont normal(font, &device);
  normal.setWeight(QFont::Normal);
  QFont bold(normal);
  bold.setWeight(QFont::Bold);
  const int normalLine = QFontMetrics(normal, &device).height();
  const int boldLine = QFontMetrics(bold, &device).height();
  // Half an inch on each side. At 600 dpi the margin is 300, and with a bold line of 100 the body
  // starts at 600.
  const int margin = dpi / 2;
  const QRect page(margin, margin, device.width() - 2 * margin, device.height() - 2 * margin);
  const int bodyTop = page.top() + 3 * boldLine;
  const int bodyBottom = page.bottom() - 2 * normalLine;
  // A page too small for any body is refused before anything is drawn.
  if (page.width() <= 0 || bodyBottom <= bodyTop) {
    painter.end();
    return false;
  }
  int number = 0;
  const auto startPage = [&] {
    // Beginning the painter already opened the first page, so a new one is requested from the
    // second on.
    if (number > 0 && !device.newPage()) return false;
    ++number;
    painter.setFont(bold);
    painter.drawText(QRect(page.left(), page.top(), page.width(), 3 * boldLine), Qt::AlignHCenter | Qt::AlignTop,
                     header);
    painter.setFont(normal);
    const QString footer = KvResources::LoadString(3066).arg(number);
    painter.drawText(QRect(page.left(), bodyBottom, page.width(), page.bottom() - bodyBottom),
                     Qt::AlignHCenter | Qt::AlignBottom, footer);
    return true;
  };
  // Done before the loop, so a report without lines still prints one page with header and footer.
  bool ok = startPage();
  int y = bodyTop;
  for (const QString& line : lines) {
    if (!ok) break;
    // Measured at the printing width with practically unlimited height, which gives the full
    // height of the wrapped line.
    const QRect needed = painter.boundingRect(QRect(page.left(), 0, page.width(), INT_MAX / 2),
                                              Qt::TextWordWrap, line);
    // A line that passes the body's end starts the next page, unless the page holds nothing yet.
    if (y + needed.height() > bodyBottom && y > bodyTop) {
      ok = startPage();
      y = bodyTop;
      if (!ok) break;
    }
    const QRect place(page.left(), y, page.width(), std::min(needed.height(), bodyBottom - y));
    // The clip is undone after each line; otherwise it would cut off the next line and the next
    // page's header and footer.
    painter.save();
    painter.setClipRect(place);
    painter.drawText(QRect(place.topLeft(), QSize(page.width(), needed.height())), Qt::TextWordWrap, line);
    painter.restore();
    y += place.height() + normalLine / 2;
  }
  painter.end();
  return ok;
}
