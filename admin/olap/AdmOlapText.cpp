/*
 * Small helpers without state that shape text for SQL and test text read from the host.
 */
#include "AdmOlapText.h"

#include <KvlSqlNames.h>

#include <charconv>
#include <cmath>
#include <cstring>

CString AdmSqlLiteralList(const CStringArray& texts) {
  CString list;
  // The separator goes before each literal but the first, so an empty array gives an empty list.
  for (int i = 0; i < texts.GetSize(); ++i) list += (i > 0 ? ", " : "") + KvlSqlLiteralOrNull(texts[i]);
  return list;
}

CString AdmStoredConnectText(const CString& text, bool kestrovaDriver, double hostVersion) {
  CString stored = text;
  if (!(kestrovaDriver && hostVersion <= 6.3)) stored.Replace(':', '\x1e');
  return stored;
}

bool AdmIsSystemName(const char* name) {
  const size_t length = name != nullptr ? std::strlen(name) : 0;
  // A null name counts as length 0 and fails here, before name[0] is read.
  if (length == 0 || length > 10 || (name[0] >= '0' && name[0] <= '9') || name[0] == '_') return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = name[i];
    // strchr would also find a terminating null, but the loop ends before reaching it.
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("$#@_", c) != nullptr)) return false;
  }
  return true;
}

bool AdmReadsAsNumber(const char* text) {
  // Host numbers come with a period whatever the user's locale.
  const char* end = text != nullptr ? text + std::strlen(text) : nullptr;
  double value = 0;
  const auto [stop, error] = std::from_chars(text, end, value);
  // Null and empty text fail at the first test. std::from_chars skips no leading blanks and the
  // number must reach the end, so "12 " fails: padded columns need AdmTrimmed first.
  return text != end && error == std::errc() && stop == end && std::isfinite(value);
}

CString AdmTrimmed(CString text) {
  text.TrimRight();
  return text;
}
