// What the host hands back to the server dialogs, as any bytes: the audit's
// status timestamps and clock are read only where digits stand and give a
// shown text, typed numbers stay in range, and a CHKCATPF row of any fields
// becomes a line that holds its object name whole.
#include <PelAuditTexts.h>
#include <PelCleanupReport.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // The bytes cut in four fields at the first three line feeds.
  QStringList fields = text.split('\n');
  while (fields.size() < 4) fields << QString();

  const std::optional<QDateTime> start = PelAuditTimestamp(fields[0]);
  if (start && start->date().year() < 1970) std::abort();
  if (PelAuditTimeText(start).isEmpty()) std::abort();
  const std::optional<QDateTime> clock = PelAuditServerClock(fields[1], fields[2]);
  if (clock && (clock->date().year() < 1970 || clock->date().year() > 2099)) std::abort();
  if (PelAuditElapsedText(start, clock).isEmpty()) std::abort();
  if (clock && PelAuditEndTimestamp(*clock, 1 + static_cast<int>(size % 3), 1000000000).size() < 26) std::abort();
  if (const std::optional<qint64> number = PelAuditNumber(fields[3]); number && (*number < 1 || *number > 1000000000))
    std::abort();

  PelCleanupRow row{fields[0], fields[1], fields[2], fields[3]};
  const QString line = PelCleanupReportLine(row);
  QString name = fields[2];
  while (!name.isEmpty() && name.back().isSpace()) name.chop(1);
  if (!line.contains(name)) std::abort();
  return 0;
}
