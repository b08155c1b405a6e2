// The run history's and the set pages' readings of stored texts over any
// text: the elapsed time, the job-instance and start-time checks that guard
// what goes back into a statement, the pickers' dates and times, and the
// job fields a host command takes.
#include "RunHistoryTexts.h"
#include "ScheduleChoice.h"
#include "SetJobRules.h"
#include "SystemName.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool OnlyOf(const CString& text, const char* allowed) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (std::strchr(allowed, text[i]) == nullptr || text[i] == '\0') return false;
  return true;
}

void CheckHistory(const CString& text) {
  const CString elapsed = ElapsedText(text);
  Check(elapsed.IsEmpty() || (text.GetLength() == 20 && OnlyOf(text, "0123456789")));
  Check(elapsed.GetLength() <= 40 && OnlyOf(elapsed, "0123456789-: "));
  if (IsJobInstance(text)) Check(text.GetLength() % 2 == 0 && OnlyOf(text, "0123456789ABCDEFabcdef"));
  // A start time that passes holds no quote, so {ts '...'} stays one literal.
  if (IsStartTime(text)) Check(text.GetLength() >= 19 && OnlyOf(text, "0123456789-:. "));
}

void CheckPickers(const CString& text) {
  QDate date;
  QTime time;
  if (ReadStoredDate(text, date)) Check(date.isValid());
  if (ReadStoredTime(text, time)) Check(time.isValid());
}

void CheckJobFields(const CString& text) {
  if (JobFieldError(JobField::Name, text) == 0) Check(IsSystemName(text) && text.Find('_') < 0);
  for (JobField field : {JobField::Library, JobField::Description})
    if (JobFieldError(field, text) == 0) Check(OnlyOf(text, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789$#@*"));
  if (JobFieldError(JobField::Priority, text) == 0) Check(text.GetLength() <= 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  while (input.remaining_bytes() > 0) {
    const CString text = input.ConsumeRandomLengthString(64).c_str();
    CheckHistory(text);
    CheckPickers(text);
    CheckJobFields(text);
  }
  return 0;
}
