/*
 * Checks the number-format fields and builds their preview. Text in the user's locale is first
 * mapped to a form with a period, then parsed by std::from_chars, which knows no locale.
 * AdmCheckFormat writes its defaults back into the caller's strings, so the readers that run after
 * it see "1" or "0" instead of an empty field. The preview does this on its own copy of the
 * choice.
 */
#include "AdmOlapFormatValues.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr double kSampleValue = 123456;

// The text with the locale's separator as a period and any other period
// made unreadable, as the locale's own reading would find it.
std::string InCLocale(const QString& text, const QLocale& locale) {
  const QChar separator = locale.decimalPoint().at(0);
  QString mapped;
  // With a comma as separator "1,5" becomes "1.5", while "1.5" becomes "1#5": parsing stops at the
  // "#" and the check for trailing characters refuses it.
  for (QChar c : text) mapped += c == separator ? QChar('.') : (c == '.' ? QChar('#') : c);
  return mapped.toStdString();
}

bool ReadDivisor(const QString& text, const QLocale& locale, double& value) {
  const std::string c = InCLocale(text, locale);
  size_t at = c.find_first_not_of(" \t");
  if (at == std::string::npos) return false;
  const char* begin = c.data() + at;
  const char* end = c.data() + c.size();
  // std::from_chars takes a minus sign but no plus, so a plus is stepped over by hand.
  if (*begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // std::from_chars also reads "inf" and "nan", which isfinite turns away.
  if (error != std::errc() || !std::isfinite(value)) return false;
  // Nothing but blanks may follow the number.
  for (const char* p = stop; p != end; ++p)
    if (*p != ' ' && *p != '\t') return false;
  return value >= 0;
}

bool ReadDecimals(const QString& text, int& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok && !text.trimmed().startsWith('+') && value >= 0 && value <= 9;
}

}  // namespace

AdmFormatCheck AdmCheckFormat(QString& decimals, QString& divisor, const QLocale& locale) {
  if (divisor.isEmpty() || divisor == locale.decimalPoint()) divisor = "1";
  if (decimals.isEmpty()) decimals = "0";
  double value = 0;
  int places = 0;
  // The divisor is tested first, so kBadDivisor is the answer when both fields are wrong.
  if (!ReadDivisor(divisor, locale, value)) return AdmFormatCheck::kBadDivisor;
  if (!ReadDecimals(decimals, places)) return AdmFormatCheck::kBadDecimals;
  return AdmFormatCheck::kOk;
}

QString AdmDivisorForHost(const QString& divisor, const QLocale& locale) {
  double value = 1;
  ReadDivisor(divisor, locale, value);
  // 17 significant digits bring the same double back when read again; 0.1 is written as
  // 0.10000000000000001.
  return QString::number(value, 'g', 17);
}

QString AdmFormatPreview(AdmFormatChoice choice, const QLocale& locale) {
  if (AdmCheckFormat(choice.decimals, choice.divisor, locale) != AdmFormatCheck::kOk) return QString();
  double divisor = 1;
  ReadDivisor(choice.divisor, locale, divisor);
  // A divisor of 1000 with 2 places shows 123.456 as 123.46. Zero passes the check, and the 0.001
  // limit keeps it from being divided by.
  const double value = kSampleValue / (divisor < 0.001 ? 1 : divisor);
  QLocale form = locale;
  form.setNumberOptions(choice.thousands ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
  const int places = choice.decimals.trimmed().toInt();
  QString text = choice.currency ? form.toCurrencyString(value, form.currencySymbol(), places)
                                 : form.toString(value, 'f', places);
  if (choice.percent) text += '%';
  return text;
}
