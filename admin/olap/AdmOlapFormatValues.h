#pragma once
// The rules of the number-format controls, apart from any window: checking
// the decimal places and the divisor as the user's locale writes numbers,
// and the preview of the sample value.
#include <QLocale>
#include <QString>

enum class AdmFormatCheck { kOk, kBadDivisor, kBadDecimals };

struct AdmFormatChoice {
  bool currency = false;
  bool thousands = false;
  bool percent = false;
  QString decimals = "0";
  QString divisor = "1";
};

// Empty decimal places become "0"; an empty divisor, or one that is the
// decimal separator alone, "1". The divisor must be one finite number not
// below 0 with nothing behind it; the decimal places a whole number 0 to 9.
AdmFormatCheck AdmCheckFormat(QString& decimals, QString& divisor, const QLocale& locale);
// The divisor as a number with a period, for the host.
QString AdmDivisorForHost(const QString& divisor, const QLocale& locale);
// 123456 divided by the divisor (by 1 below 0.001), with the choice's
// decimals, separators, currency symbol and percent sign; empty when the
// controls do not check.
QString AdmFormatPreview(AdmFormatChoice choice, const QLocale& locale);
