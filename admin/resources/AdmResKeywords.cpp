/*
 * Holds the table of keywords and decides which limit and priority texts are acceptable. The
 * checks and the two unit conversions rest on one strict number parser, so a text is either a
 * plain decimal number within a bound or is treated as a word. Limits are entered in minutes and
 * stored in seconds, which is why entered and stored limits have separate checks. The conversions
 * do not validate: they pass through what they cannot read as a number.
 */
#include "AdmResKeywords.h"

#include <cstring>
#include <strings.h>

namespace {

// The whole text is the decimal form of a number from 0 to limit: no sign,
// no blank, no leading zero.
bool WholeNumber(const CString& text, long long limit, long long& value) {
  // "0" passes and "007" does not. Comparing with limit after every digit keeps value small before
  // the next multiplication, so the bounds used in this file cannot overflow. After a false return
  // value may hold a partial number and must not be used.
  const int length = text.GetLength();
  if (length == 0 || length > 19 || (text[0] == '0' && length > 1)) return false;
  value = 0;
  for (int i = 0; i < length; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > limit) return false;
  }
  return true;
}

}  // namespace

const std::vector<AdmResKeyword>& AdmResKeywords() {
  // Built once on the first call and kept until the program ends, so pointers from
  // AdmResFindKeyword stay valid. Other code relies on the order of the rows.
  static const std::vector<AdmResKeyword> keywords = {
      {"RUNTIME_ACCESS_ONLY", "PC", "0", AdmResKind::Flag},
      {"SAVE_DBQ", "PC", "1", AdmResKind::Flag},
      {"SAVE_DATAVIEW", "PC", "0", AdmResKind::Flag},
      {"SAVE_PVXDB", "PC", "0", AdmResKind::Flag},
      {"QUERY_TYPES_ALLOWED", "PC", "3", AdmResKind::QueryTypes},
      {"INTER_QUERY_LIMIT", "KV", "*SYSVAL", AdmResKind::Limit},
      {"INTER_JOB_PRIORITY", "KV", "*SAME", AdmResKind::Priority},
      {"BATCH_QUERY_LIMIT", "KV", "*SYSVAL", AdmResKind::Limit},
      {"BATCH_JOB_PRIORITY", "KV", "*SAME", AdmResKind::Priority},
      {"BATCH_RESULTS_FILED", "PC", "1", AdmResKind::Flag},
      {"BATCH_RESULTS_LIB", "PC", "", AdmResKind::Text},
      {"BATCH_RESULTS_AUTH", "PC", "", AdmResKind::Text},
      {"BATCH_JOBD", "PC", "", AdmResKind::Text},
      {"BATCH_JOBD_LIB", "PC", "", AdmResKind::Text},
      {"ALLOW_DISKETTE_SAVE", "PC", "1", AdmResKind::Flag},
      {"ALLOW_PRINT", "PC", "1", AdmResKind::Flag},
      {"ALLOW_VIEWER_CHG", "PC", "1", AdmResKind::Flag},
      {"ALLOW_LINK", "PC", "1", AdmResKind::Flag},
      {"ALLOW_VIEW_DBN", "PC", "1", AdmResKind::Flag},
  };
  return keywords;
}

const AdmResKeyword* AdmResFindKeyword(const char* name) {
  // The comparison is case-sensitive, unlike that of the special values: "save_dbq" is not found.
  for (const AdmResKeyword& keyword : AdmResKeywords())
    if (name != nullptr && std::strcmp(keyword.name, name) == 0) return &keyword;
  return nullptr;
}

bool AdmResIsLimit(const char* keyword) {
  const AdmResKeyword* found = AdmResFindKeyword(keyword);
  return found != nullptr && found->kind == AdmResKind::Limit;
}

bool AdmResIsValidQueryLimit(const CString& text) {
  long long value = 0;
  // WholeNumber accepts 0, so the lower bound needs its own test.
  return text.IsEmpty() || strcasecmp(text, "*SYSVAL") == 0 || strcasecmp(text, "*NOMAX") == 0 ||
         (WholeNumber(text, 999, value) && value >= 1);
}

bool AdmResIsValidJobPriority(const CString& text) {
  long long value = 0;
  return text.IsEmpty() || strcasecmp(text, "*SAME") == 0 || (WholeNumber(text, 99, value) && value >= 1);
}

bool AdmResIsValidStoredLimit(const CString& stored) {
  // Seconds need not make whole minutes: 90 is accepted, 0 and 59941 are not.
  long long value = 0;
  return stored.IsEmpty() || strcasecmp(stored, "*SYSVAL") == 0 || strcasecmp(stored, "*NOMAX") == 0 ||
         (WholeNumber(stored, 59940, value) && value >= 1);
}

CString AdmResLimitMinutes(const CString& stored) {
  long long seconds = 0;
  if (!WholeNumber(stored, 0x7fffffffLL, seconds)) return stored;
  CString minutes;
  // 3600 gives 60, 90 gives 1 and 59 gives 0. The remainder is lost, so 90 converted to minutes
  // and back becomes 60.
  minutes.Format("%lld", seconds / 60);
  return minutes;
}

CString AdmResLimitSeconds(const CString& minutes) {
  // The bound is 35,791,394 minutes, whose product 2,147,483,640 still fits the range
  // AdmResLimitMinutes reads back.
  long long value = 0;
  // Checked limits are at most 999 minutes; a longer text is kept as entered.
  if (!WholeNumber(minutes, 0x7fffffffLL / 60, value)) return minutes;
  CString seconds;
  seconds.Format("%lld", value * 60);
  return seconds;
}
