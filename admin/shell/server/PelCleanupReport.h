#pragma once
// The catalog clean-up report: a line for each CHKCATPF row, and the report
// printed with a header and page footers.
#include "PelExport.h"

#include <QString>
#include <QStringList>

class QFont;
class QPagedPaintDevice;

// One report row: CATFILE, OBJTYPE, QUALOBJN and DELETED, each trimmed on the
// right; a catalog file or kind the report does not know leaves its parts empty.
struct PelCleanupRow {
  QString catalogFile, objectType, objectName, deleted;
};

PEL_EXPORT QString PelCleanupReportLine(const PelCleanupRow& row);
// Whether the row's entry was deleted (DELETED "Y").
PEL_EXPORT bool PelCleanupRowDeleted(const PelCleanupRow& row);

// Prints the lines below the header on every page, the page number in the
// footer; a line taller than the body gets a page of its own, clipped. False
// when the device takes no pages.
PEL_EXPORT bool PelPrintCleanupReport(QPagedPaintDevice& device, const QFont& font, const QString& header,
                                      const QStringList& lines);
