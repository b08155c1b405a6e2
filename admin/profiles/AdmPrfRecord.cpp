/*
 * Keeps two copies of a profile's values, the record as read and the pages as edited, and derives
 * every change from their difference. LoadRecord fills both alike from the information row, except
 * that a template leaves the record empty. IsModified and ReplacesSupplementalGroups compare the
 * copies, and AcceptPageValues makes the record follow the pages after a successful command, so
 * that the same edits no longer count as changes.
 */
#include "AdmPrfRecord.h"

namespace {

// The values each step of the load reads, in the record's order.
struct Section {
  int first;
  int last;  // inclusive
};
const Section kGeneral = {kPrfText, kPrfLimitDeviceSessions};
// Ends before the two passwords: they have no column to read and are set separately in LoadRecord.
const Section kPrivileges = {kPrfPasswordExpired, kPrfSpecialAuthority};
const Section kJob = {kPrfJobdName, kPrfOutqLibrary};
const Section kLocal = {kPrfSortName, kPrfCcsid};
const Section kWorkstation = {kPrfInitialProgramName, kPrfSpecialEnvironment};

// The pairs' library halves follow their names.
bool IsPairName(int value) { return AdmPrfPairOfName(value) >= 0; }

// For the name half of a pair, a difference in the library alone counts too.
bool PairDiffers(const AdmPrfValues& a, const AdmPrfValues& b, int value) {
  return AdmPrfDiffers(a[value], b[value]) || (IsPairName(value) && AdmPrfDiffers(a[value + 1], b[value + 1]));
}

// Writes the raw forms a host row would hold, because the load that follows still converts them:
// the "0" in column 6 becomes the password interval *SYSVAL.
void WriteDefaults(AdmPrfInfoRow& row) {
  for (int column : {1, 4, 20, 33, 37, 41, 50}) row.Set(column, CString());
  row.Set(6, "0");
  row.Set(11, "NNNNNNNN");
  row.Set(45, "NNNNNNN");
  row.Set(22, "*BLANK");
}

// Turns the host's codes into the words the pages show, such as a maximum storage of -1 into
// *NOMAX. Special authority flags are filled up to 8, so "YN" becomes "YNNNNNNN".
CString Converted(int value, CString text) {
  if (value == kPrfPasswordExpired) return text == "N" ? "*NO" : "*YES";
  if ((value == kPrfPasswordInterval || value == kPrfMaxStorage) && text == "0") return "*SYSVAL";
  if ((value == kPrfPasswordInterval || value == kPrfMaxStorage) && text == "-1") return "*NOMAX";
  if (value == kPrfCcsid && text == "-2") return "*SYSVAL";
  if (value == kPrfSpecialAuthority)
    while (text.GetLength() < 8) text += 'N';
  return text;
}

}  // namespace

BOOL AdmPrfProfile::LoadRecord(AdmPrfInfoRow& row) {
  const CString rowName = row.Get(0);
  BOOL defaults = FALSE;
  if (!modes.existing) {
    name.Empty();
    if (rowName.CompareNoCase("*NEW") == 0) {
      WriteDefaults(row);
      defaults = TRUE;
    } else {
      modes.templ = TRUE;
    }
  }
  SetProfileName(name);
  const bool creatingGroup = modes.group && !modes.existing;
  const auto read = [&](const Section& section) {
    for (int value = section.first; value <= section.last; ++value) {
      // The group depends on the modes and is set before the sections are read; reading it here
      // would overwrite that.
      if (value == kPrfGroup) continue;
      CString text = row.Get(AdmPrfColumn(value));
      text.TrimRight();  // a host's fixed-length columns come padded
      const CString converted = Converted(value, text);
      if (converted != text) row.Set(AdmPrfColumn(value), converted);
      pages[value] = record[value] = converted;
    }
  };
  // A group profile gets *NONE whatever the row says. Only a user being promoted keeps the group
  // from the row, so that its removal can be seen as a change.
  record[kPrfGroup] = modes.group && !modes.promote ? CString("*NONE") : row.Get(AdmPrfColumn(kPrfGroup));
  record[kPrfGroup].TrimRight();
  pages[kPrfGroup] = record[kPrfGroup];
  for (const Section& section : {kGeneral, kPrivileges, kJob, kLocal, kWorkstation}) read(section);
  pages[kPrfPassword] = record[kPrfPassword] = creatingGroup ? "*NONE" : "";
  pages[kPrfDocumentPassword] = record[kPrfDocumentPassword] = "";
  // With the record emptied, the values copied from the template differ from it and count as
  // changes for the new profile. The passwords keep equal copies, as none was read from the
  // template.
  if (modes.templ)
    for (int value = 0; value < kPrfValueCount; ++value)
      if (value != kPrfPassword && value != kPrfDocumentPassword) record[value].Empty();
  return defaults;
}

BOOL AdmPrfProfile::IsModified() const {
  if (AdmPrfDiffers(pageName, name)) return TRUE;
  for (int value = 0; value < kPrfValueCount; ++value) {
    if (value == kPrfGroup ? AdmPrfGroupChanged(record[value], pages[value]) != 0
                           : AdmPrfDiffers(record[value], pages[value]))
      return TRUE;
  }
  if (modes.group) return membershipPending;
  return AdmPrfItemSetsDiffer(supplementalRead, supplementalEdited) != 0;
}

BOOL AdmPrfProfile::ReplacesSupplementalGroups() const {
  if (!modes.existing || modes.group) return FALSE;
  // Going from SALES to *NONE removes the group; going from *PUBLIC to *NONE does not, since both
  // mean no group.
  const bool groupRemoved = AdmPrfIsNoGroup(pages[kPrfGroup]) && AdmPrfGroupChanged(record[kPrfGroup], pages[kPrfGroup]);
  return groupRemoved || AdmPrfItemSetsDiffer(supplementalRead, supplementalEdited);
}

void AdmPrfProfile::AcceptPageValues() {
  if (pageName.Compare(name) != 0) name = pageName;
  for (int value = 0; value < kPrfValueCount; ++value) {
    if (value == kPrfGroup) {
      if (AdmPrfGroupChanged(record[value], pages[value])) record[value] = pages[value];
    } else if (IsPairName(value)) {
      // A pair is taken over as a whole even when only one half changed, and the extra step of
      // value then passes its library.
      if (PairDiffers(record, pages, value)) {
        record[value] = pages[value];
        record[value + 1] = pages[value + 1];
      }
      ++value;
    } else if (AdmPrfDiffers(record[value], pages[value])) {
      record[value] = pages[value];
    }
  }
  if (!modes.group && AdmPrfItemSetsDiffer(supplementalRead, supplementalEdited)) {
    supplementalRead.Copy(supplementalEdited);
  }
}
