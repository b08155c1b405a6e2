/*
 * Wraps a host command as the quoted argument of a QCMDEXC call and recovers it by the reverse
 * steps. Wrap doubles the quotes and writes the undoubled length; Unwrap checks the fixed prefix
 * and tail, makes the quotes single and compares the length, setting the caller's command only on
 * success.
 */
#include "CommandWrapping.h"

#include "StoredValues.h"

#include <string>

namespace CommandWrapping {
namespace {

constexpr const char* kPrefixes[] = {"CALL QSYS.QCMDEXC('", "CALL QSYS/QCMDEXC('"};
constexpr size_t kPrefixLength = 19;
constexpr size_t kDigits = 10;
constexpr const char kSuffix[] = ".00000)";

// The text between the quotes with its doubled quotes made single; false
// when a quote stands alone (the literal would end there).
bool Undoubled(const std::string& quoted, std::string& plain) {
  plain.clear();
  for (size_t i = 0; i < quoted.size(); ++i) {
    plain += quoted[i];
    if (quoted[i] != '\'') continue;
    if (i + 1 >= quoted.size() || quoted[i + 1] != '\'') return false;
    ++i;
  }
  return true;
}

}  // namespace

// For the command O'K the text carries O''K with 0000000003, because the length is counted before
// the doubling.
CString Wrap(const CString& command) {
  CString doubled = command;
  doubled.Replace("'", "''");
  CString text;
  text.Format("CALL QSYS.QCMDEXC('%s',%010d.00000)", (const char*)doubled, CharacterCount(command));
  return text;
}

BOOL Unwrap(const CString& text, CString& command) {
  const std::string whole(static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
  // That is 2 + 10 + 7 = 19 characters; the 1 taken off is the terminating zero that sizeof
  // counts.
  const size_t tail = 2 + kDigits + sizeof kSuffix - 1;  // "'," digits suffix
  if (whole.size() < kPrefixLength + tail) return FALSE;
  const std::string prefix = whole.substr(0, kPrefixLength);
  if (prefix != kPrefixes[0] && prefix != kPrefixes[1]) return FALSE;
  const std::string end = whole.substr(whole.size() - tail);
  if (end.compare(0, 2, "',") != 0 || end.compare(2 + kDigits, std::string::npos, kSuffix) != 0) return FALSE;
  const std::string digits = end.substr(2, kDigits);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return FALSE;
  std::string plain;
  if (!Undoubled(whole.substr(kPrefixLength, whole.size() - kPrefixLength - tail), plain)) return FALSE;
  const CString found(plain.c_str());
  // The CString is built from a C string, so anything after an embedded zero would be lost; such
  // text is refused.
  if (plain.find('\0') != std::string::npos || std::stol(digits) != CharacterCount(found)) return FALSE;
  command = found;
  return TRUE;
}

}  // namespace CommandWrapping
