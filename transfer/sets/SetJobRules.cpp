/*
 * Tests typed job values as plain text, answering 0 or the id of the message to show, and turns
 * the stored job log option into an index and back.
 */
#include "SetJobRules.h"

#include "SystemName.h"

namespace {

const char* const kLogOptions[] = {"*ALWAYS", "*ERROR", "*NEVER"};

// "*" and 1 to 9 letters: *LIBL, *USRPRF and the like.
bool IsSpecialValue(const CString& text) {
  // The length is tested first, so text[0] is read only when there is text; a lone "*" is refused.
  if (text.GetLength() < 2 || text.GetLength() > 10 || text[0] != '*') return false;
  for (int i = 1; i < text.GetLength(); ++i)
    if (text[i] < 'A' || text[i] > 'Z') return false;
  return true;
}

// A system name without the underscore the scheduler refuses in a job.
bool IsJobName(const CString& text) { return text.Find('_') < 0 && IsSystemName(text); }

bool IsPriority(const CString& text) {
  // "*same" passes here, before the length test that would refuse it; "7" and "99" pass below,
  // "100" is too long.
  if (text.IsEmpty() || text.CompareNoCase("*SAME") == 0) return true;
  if (text.GetLength() > 2) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

UINT JobFieldError(JobField field, const CString& text) {
  switch (field) {
    case JobField::Name: return IsJobName(text) ? 0 : 170;
    case JobField::Library: return text.IsEmpty() || IsJobName(text) || IsSpecialValue(text) ? 0 : 171;
    case JobField::Description: return text.IsEmpty() || IsJobName(text) || IsSpecialValue(text) ? 0 : 172;
    case JobField::Priority: return IsPriority(text) ? 0 : 173;
  }
  return 0;
}

int LogOptionIndex(const CString& stored) {
  for (int i = 0; i < 3; ++i)
    if (stored.CompareNoCase(kLogOptions[i]) == 0) return i;
  // An unknown text reads as "*ERROR", the same fallback as LogOptionText.
  return 1;
}

const char* LogOptionText(int index) { return index >= 0 && index <= 2 ? kLogOptions[index] : kLogOptions[1]; }
