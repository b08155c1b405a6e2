/*
 * Turns raw history values into display texts and SQL conditions, and checks values before they
 * are put into a statement. Nothing here touches a window or the database, and the results depend
 * on the arguments alone. The digit helpers read fixed positions without checks of their own, so
 * the public functions test length and characters first.
 */
#include "RunHistoryTexts.h"

#include <cstring>

namespace {

constexpr UINT kPending = 16972;
constexpr UINT kSuccess = 16973;
constexpr UINT kExecuting = 16974;
constexpr UINT kSuccessWithInfo = 16975;
constexpr UINT kError = 16976;

// The caller must have checked that the range lies within the text and holds only digits.
int Field(const CString& digits, int at, int length) {
  int value = 0;
  for (int i = at; i < at + length; ++i) value = value * 10 + (digits[i] - '0');
  return value;
}

// The end position is exclusive, and an empty range counts as all digits.
bool AllDigits(const CString& text, int from, int to) {
  for (int i = from; i < to; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsDay(int year, int month, int day) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  return day <= days[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

}  // namespace

CString ElapsedText(const CString& digits) {
  // The digits are yyyy mm dd hh mm ss and a six-digit fraction, which is dropped.
  // "00000103120000000000" has 0 years, 1 month, 3 days and 12 hours and gives "1-3 12:0:0".
  if (digits.GetLength() != 20 || !AllDigits(digits, 0, 20)) return CString();
  const int years = Field(digits, 0, 4), months = Field(digits, 4, 2), days = Field(digits, 6, 2);
  CString text, time;
  if (years >= 1)
    text.Format("%d-%d-%d", years, months, days);
  else if (months >= 1)
    text.Format("%d-%d", months, days);
  else if (days > 0)
    text.Format("%d", days);
  time.Format(" %d:%d:%d", Field(digits, 8, 2), Field(digits, 10, 2), Field(digits, 12, 2));
  return text + time;
}

UINT StatusTextId(bool ended, long status) {
  // Tested before the status, so a run without an end time is pending even when its status is 1.
  if (!ended) return kPending;
  switch (status) {
    case 0: return kSuccess;
    case 1: return kExecuting;
    case 2: return kSuccessWithInfo;
    default: return kError;
  }
}

CString MessageTopicFilter(bool sets, bool definitions, bool operations, long setId) {
  // A message with a SEQ_NUMBER belongs to an operation; one without belongs to the set if its
  // OBJECTID is setId, else to a definition. Definitions alone with set 7 give " and OBJECTID <> 7
  // and SEQ_NUMBER is null". All three topics, like none, leave the filter empty.
  CString filter;
  if (sets && !definitions && !operations)
    filter.Format(" and OBJECTID = %ld and SEQ_NUMBER is null", setId);
  else if (sets && definitions && !operations)
    filter = " and SEQ_NUMBER is null";
  else if (sets && !definitions && operations)
    filter.Format(" and ( OBJECTID = %ld or SEQ_NUMBER is not null )", setId);
  else if (!sets && definitions && !operations)
    filter.Format(" and OBJECTID <> %ld and SEQ_NUMBER is null", setId);
  else if (!sets && !definitions && operations)
    filter = " and SEQ_NUMBER is not null";
  else if (!sets && definitions && operations)
    filter.Format(" and ( OBJECTID <> %ld or SEQ_NUMBER is not null )", setId);
  return filter;
}

bool IsJobInstance(const CString& hex) {
  if (hex.IsEmpty() || hex.GetLength() % 2 != 0) return false;
  // strchr also finds the terminating zero of its string, so a zero character needs its own test.
  for (int i = 0; i < hex.GetLength(); ++i)
    if (std::strchr("0123456789ABCDEFabcdef", hex[i]) == nullptr || hex[i] == '\0') return false;
  return true;
}

bool IsStartTime(const CString& text) {
  const int length = text.GetLength();
  // 19 characters are a time without fraction, 21 to 26 one with a point and 1 to 6 digits; 20
  // would be a point with nothing after it.
  if (length < 19 || length == 20 || length > 26) return false;
  static const char pattern[] = "dddd-dd-dd dd:dd:dd";
  for (int i = 0; i < 19; ++i)
    if (pattern[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != pattern[i]) return false;
  if (length > 19 && (text[19] != '.' || !AllDigits(text, 20, length))) return false;
  // Reached only once the pattern holds, so Field sees digits. "2023-02-29 00:00:00" fails here,
  // as February 2023 has 28 days, and so does hour 24.
  return IsDay(Field(text, 0, 4), Field(text, 5, 2), Field(text, 8, 2)) && Field(text, 11, 2) < 24 &&
         Field(text, 14, 2) < 60 && Field(text, 17, 2) < 60;
}
