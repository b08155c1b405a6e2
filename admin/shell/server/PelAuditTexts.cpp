/*
 * Reads the server's fixed-place date and time texts into QDateTime and forms the texts the audit
 * dialog shows and sends. Both readers take their digits through AuditDigits and build the result
 * in AuditLocal, so a malformed part or an impossible date gives no value, which the text
 * functions show as "--".
 */
#include "PelAuditTexts.h"

#include <QLocale>

namespace {

// The number the digits at [at, at + count) of text stand for; none when the
// text is shorter or any of them is no digit.
std::optional<int> AuditDigits(const QString& text, int at, int count) {
  if (text.size() < at + count) return std::nullopt;
  int value = 0;
  for (int i = at; i < at + count; ++i) {
    const QChar c = text.at(i);
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}

std::optional<QDateTime> AuditLocal(int year, int month, int day, int hour, int minute) {
  const QDate date(year, month, day);
  const QTime time(hour, minute);
  if (!date.isValid() || !time.isValid() || year < 1970) return std::nullopt;
  return QDateTime(date, time);
}

}  // namespace

std::optional<QDateTime> PelAuditTimestamp(const QString& text) {
  // Only the digit places are checked; the separators between them may be any characters.
  const auto year = AuditDigits(text, 0, 4), month = AuditDigits(text, 5, 2), day = AuditDigits(text, 8, 2);
  const auto hour = AuditDigits(text, 11, 2), minute = AuditDigits(text, 14, 2);
  if (!year || !month || !day || !hour || !minute) return std::nullopt;
  // 1900 would fail AuditLocal's lower bound of 1970. As 1971 it passes, and PelAuditTimeText
  // recognises that year as no time.
  return AuditLocal(*year == 1900 ? 1971 : *year, *month, *day, *hour, *minute);
}

QString PelAuditTimeText(const std::optional<QDateTime>& time) {
  if (!time || time->date().year() == 1971) return "--";
  return QLocale::c().toString(*time, "ddd MMM d yyyy h:mm AP");
}

std::optional<QDateTime> PelAuditServerClock(const QString& date, const QString& time) {
  const auto century = AuditDigits(date, 0, 1), year = AuditDigits(date, 1, 2), month = AuditDigits(date, 3, 2),
             day = AuditDigits(date, 5, 2), hour = AuditDigits(time, 0, 2), minute = AuditDigits(time, 2, 2);
  if (!century || *century > 1 || !year || !month || !day || !hour || !minute) return std::nullopt;
  // "1021223" with "141500" gives 2002-12-23 14:15. Century 0 with a year below 70 is turned down
  // by AuditLocal.
  return AuditLocal((*century == 0 ? 1900 : 2000) + *year, *month, *day, *hour, *minute);
}

QString PelAuditElapsedText(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end) {
  if (!start || !end || *end < *start) return "--";
  // Seconds left over are dropped. 1565 minutes show as "1 days, 02 hrs 05 mins".
  const qint64 minutes = start->secsTo(*end) / 60;
  return QString("%1 days, %2 hrs %3 mins")
      .arg(minutes / (24 * 60))
      .arg(minutes / 60 % 24, 2, 10, QChar('0'))
      .arg(minutes % 60, 2, 10, QChar('0'));
}

QString PelAuditEndTimestamp(const QDateTime& clock, int unit, qint64 count) {
  // Three hours from 2024-03-30 22:10 give "2024-03-31-01.10.00.000000".
  const qint64 minutes = unit == 3 ? count * 24 * 60 : unit == 2 ? count * 60 : count;
  return clock.addSecs(minutes * 60).toString("yyyy-MM-dd-HH.mm") + ".00.000000";
}

std::optional<qint64> PelAuditNumber(const QString& given) {
  const QString text = given.trimmed();
  // Ten digits are read only after a leading "1": nothing else of that length is in range.
  if (text.isEmpty() || text.size() > 10 || (text.size() == 10 && text.at(0) != '1')) return std::nullopt;
  qint64 value = 0;
  for (const QChar c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c.unicode() - '0');
  }
  // Still needed after the length check, as ten digits starting with 1 reach up to 1999999999.
  if (value < 1 || value > 1000000000) return std::nullopt;
  return value;
}
