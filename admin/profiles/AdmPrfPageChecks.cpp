/*
 * Checks one editor page at a time against the profile's page values. AdmPrfCheckPage trims the
 * values in place, then runs the range, library and value checks in that order until one returns a
 * refusal with a message id other than 0. All of them find the page's values through kPages, so a
 * page is a run of consecutive AdmPrfValue numbers.
 */
#include "AdmPrfPageChecks.h"

#include <KvlStringFunctions.h>

namespace {

struct PageValues {
  int first;
  int last;  // inclusive
};
// Indexed by AdmPrfPage, so the rows must keep that enum's order. A value added at either end of a
// page needs its bound moved here, or it is neither trimmed nor checked.
const PageValues kPages[] = {{kPrfText, kPrfLimitDeviceSessions},
                             {kPrfPasswordExpired, kPrfDocumentPassword},
                             {kPrfJobdName, kPrfOutqLibrary},
                             {kPrfSortName, kPrfCcsid},
                             {kPrfInitialProgramName, kPrfSpecialEnvironment}};

// A whole number in the range, written as the number writes itself back.
bool IsNumber(const CString& text, long low, long high) {
  long number = 0;
  return KvlStringGetNumeric(text, number) && number >= low && number <= high;
}

AdmPrfRefusal Refusal(unsigned message, int value) {
  AdmPrfRefusal refusal;
  refusal.message = message;
  refusal.value = value;
  refusal.keyword = AdmPrfKeyword(value);
  return refusal;
}

// Runs before CheckValues so that a number out of range gets its own message: an interval of 400
// is refused with kAdmPrfBadInterval, not with the general kAdmPrfBadValue.
AdmPrfRefusal CheckRanges(int page, const AdmPrfProfile& profile) {
  const AdmPrfValues& v = profile.pages;
  if (page == kPrfPrivilegesPage) {
    const CString& interval = v[kPrfPasswordInterval];
    if (interval != "*SYSVAL" && interval != "*NOMAX" && !IsNumber(interval, 1, 366))
      return Refusal(kAdmPrfBadInterval, kPrfPasswordInterval);
  }
  if (page == kPrfJobPage) {
    const CString& storage = v[kPrfMaxStorage];
    // An unchanged value is never sent: only create modes check it then.
    const bool unchanged = profile.modes.existing && storage.CompareNoCase(profile.record[kPrfMaxStorage]) == 0;
    if (!unchanged && storage != "*NOMAX" && !IsNumber(storage, 1, 2147483647))
      return Refusal(kAdmPrfBadMaxStorage, kPrfMaxStorage);
    if (!IsNumber(v[kPrfSeverity], 0, 99)) return Refusal(kAdmPrfBadSeverity, kPrfSeverity);
    if (!IsNumber(v[kPrfPriorityLimit], 0, 9)) return Refusal(kAdmPrfBadPriority, kPrfPriorityLimit);
  }
  return {};
}

// A name without a library passes only when it is one of its pair's special names. A job
// description name with an empty library is otherwise refused at value + 1, so the focus goes to
// the library field.
AdmPrfRefusal CheckLibraries(int page, const AdmPrfProfile& profile) {
  for (int value = kPages[page].first; value <= kPages[page].last; ++value) {
    const int pair = AdmPrfPairOfName(value);
    if (pair < 0) continue;
    const CString& name = profile.pages[value];
    if (!name.IsEmpty() && profile.pages[value + 1].IsEmpty() &&
        !AdmPrfIsSpecialValue(name, profile.specials[pair]))
      return Refusal(kAdmPrfLibraryNeeded, value + 1);
  }
  return {};
}

AdmPrfRefusal CheckValues(int page, const AdmPrfProfile& profile) {
  for (int value = kPages[page].first; value <= kPages[page].last; ++value) {
    if (AdmPrfIsValidValue(value, profile.pages[value])) continue;
    const bool password = value == kPrfPassword || value == kPrfDocumentPassword;
    return Refusal(password ? kAdmPrfBadPassword : kAdmPrfBadValue, value);
  }
  // AUT has no AdmPrfValue of its own, so it borrows the owner's rule: a name of up to 10
  // characters or a *keyword. The refusal then gets value -1, as no value's control belongs to it.
  if (page == kPrfPrivilegesPage && !AdmPrfIsValidValue(kPrfOwner, profile.authority)) {
    AdmPrfRefusal refusal = Refusal(kAdmPrfBadValue, kPrfOwner);
    refusal.value = -1;
    refusal.keyword = "AUT";
    return refusal;
  }
  return {};
}

}  // namespace

AdmPrfRefusal AdmPrfCheckPage(int page, AdmPrfProfile& profile) {
  for (int value = kPages[page].first; value <= kPages[page].last; ++value) {
    profile.pages[value].TrimLeft();
    profile.pages[value].TrimRight();
  }
  AdmPrfRefusal refusal = CheckRanges(page, profile);
  if (refusal.message == 0) refusal = CheckLibraries(page, profile);
  if (refusal.message == 0) refusal = CheckValues(page, profile);
  return refusal;
}
