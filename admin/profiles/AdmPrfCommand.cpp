// The CRTUSRPRF or CHGUSRPRF text of a profile's changes. Only TEXT is
// quoted; every other value goes in unquoted, so each is checked to be one
// value of its parameter before it is written.
#include "AdmPrfRecord.h"

#include <KvlStringFunctions.h>

namespace {

// Writes straight into the caller's string and keeps references, so profile and command must
// outlive it. Begin has to come before the first Add, which may need the name for the command's
// start.
class CommandText {
public:
  CommandText(const AdmPrfProfile& profile, CString& command) : m_profile(profile), m_command(command) {}

  // Begins the command when empty, then KEYWORD(value) and one blank.
  void Add(const char* keyword, const CString& value) {
    AdmPrfAppendCommandStart(m_command, kAdmPrfCommandPrefix, m_profile.modes.existing, m_name);
    m_command += keyword;
    m_command += '(';
    m_command += value;
    m_command += ") ";
  }
  void Begin(const CString& name) { m_name = name; }
  // Starts the command even if no parameter follows.
  void BeginNow() { AdmPrfAppendCommandStart(m_command, kAdmPrfCommandPrefix, m_profile.modes.existing, m_name); }

private:
  const AdmPrfProfile& m_profile;
  CString& m_command;
  CString m_name;
};

// TEXT in the CL string inside the SQL string: quoted twice, the outer
// apostrophes dropped, so ab goes as ''ab''.
CString QuotedText(const CString& text) {
  // Each pass doubles the apostrophes inside and wraps the result: O'B becomes 'O''B', then
  // '''O''''B''', and without the outer pair ''O''''B''. Empty text ends as four apostrophes.
  CString quoted = text;
  KvlStringAddQuotes(quoted, '\'');
  KvlStringAddQuotes(quoted, '\'');
  return quoted.Mid(1, quoted.GetLength() - 2);
}

// value must be the first half of a pair, since the pair number indexes the special values. A
// special value stands alone and an empty name becomes *SAME. Otherwise the second half goes in
// front: name QBATCH with QGPL beside it gives QGPL/QBATCH.
CString PairValue(const AdmPrfProfile& profile, int value) {
  const CString& name = profile.pages[value];
  const int pair = AdmPrfPairOfName(value);
  if (AdmPrfIsSpecialValue(name, profile.specials[pair])) return name;
  if (name.IsEmpty()) return "*SAME";
  return profile.pages[value + 1] + "/" + name;
}

CString PlainValue(int value, const CString& text) {
  // The language page's short *SY, in either case, is written out in full; the same text in
  // another value goes through unchanged.
  if (value == kPrfLanguage && text.CompareNoCase("*SY") == 0) return "*SYSVAL";
  return text;
}

// Takes the profile's values in a fixed order and stops at the first one refused. The command is
// then empty and m_refused names the parameter.
class Builder {
public:
  Builder(const AdmPrfProfile& profile, CString& command, CString& refused)
      : m_p(profile), m_text(profile, command), m_command(command), m_refused(refused) {}

  // TRUE with an empty command means that an existing profile has nothing to change.
  BOOL Build() {
    const bool create = !m_p.modes.existing;
    CString name = m_p.name;
    // A new or renamed profile goes by the name on the page, others by the stored one.
    if (create || m_p.pageName.Compare(m_p.name) != 0) name = m_p.pageName;
    if (!AdmPrfIsProfileValue(name)) return Refuse("USRPRF");
    m_text.Begin(name);
    // Here the command is needed even if no parameter follows. An unchanged existing profile
    // starts none, and the text stays empty until something is added.
    if (create || m_p.pageName.Compare(m_p.name) != 0) m_text.BeginNow();
    if (Changed(kPrfText)) {
      if (!AdmPrfIsValidValue(kPrfText, m_p.pages[kPrfText])) return Refuse(kPrfText);
      m_text.Add("TEXT", QuotedText(m_p.pages[kPrfText]));
    }
    if (!AddGroup()) return FALSE;
    // Relies on the order of the value constants: those from kPrfOwner to kPrfUserClass must be
    // plain, unpaired values.
    for (int value = kPrfOwner; value <= kPrfUserClass; ++value)
      if (Changed(value) && !AddPlain(value)) return FALSE;
    if (Changed(kPrfSpecialAuthority))
      m_text.Add("SPCAUT", AdmPrfSpecialAuthorities(m_p.pages[kPrfSpecialAuthority]));
    // Changed is not used, as it is true for each value of a new profile. A new user whose
    // password was left alone gets no password parameter, while a new group always gets one.
    if (AdmPrfDiffers(m_p.pages[kPrfPassword], m_p.record[kPrfPassword]) || (create && m_p.modes.group))
      if (!AddPlain(kPrfPassword)) return FALSE;
    if (AdmPrfDiffers(m_p.pages[kPrfDocumentPassword], m_p.record[kPrfDocumentPassword]) &&
        !AddPlain(kPrfDocumentPassword))
      return FALSE;
    if (create && !m_p.authority.IsEmpty()) {
      // The authority is kept outside the pages, so it borrows the check for kPrfOwner.
      if (!AdmPrfIsValidValue(kPrfOwner, m_p.authority)) return Refuse("AUT");
      m_text.Add("AUT", m_p.authority);
    }
    if (!AddJobToWorkstation()) return FALSE;
    if (Changed(kPrfUserOptions)) m_text.Add("USROPT", AdmPrfUserOptions(m_p.pages[kPrfUserOptions]));
    if (Changed(kPrfSpecialEnvironment) && !AddPlain(kPrfSpecialEnvironment)) return FALSE;
    if (!AddMemberships()) return FALSE;
    // Closes what the command's start opened, so it is added only when something was written.
    if (!m_command.IsEmpty()) m_command += " ' )}";
    return TRUE;
  }

private:
  // For a new profile each value counts as changed. A pair counts as changed when either half
  // differs, since both go into one parameter.
  bool Changed(int value) const {
    if (!m_p.modes.existing) return true;
    return AdmPrfDiffers(m_p.pages[value], m_p.record[value]) ||
           (AdmPrfPairOfName(value) >= 0 && AdmPrfDiffers(m_p.pages[value + 1], m_p.record[value + 1]));
  }

  // Empties the command so that a half-built one can't be sent, and returns FALSE so that callers
  // can return the refusal directly.
  BOOL Refuse(const char* keyword) {
    m_command.Empty();
    m_refused = keyword;
    return FALSE;
  }
  BOOL Refuse(int value) { return Refuse(AdmPrfKeyword(value)); }

  BOOL AddPlain(int value) {
    if (!AdmPrfIsValidValue(value, m_p.pages[value])) return Refuse(value);
    m_text.Add(AdmPrfKeyword(value), PlainValue(value, m_p.pages[value]));
    return TRUE;
  }

  // An unchanged group is not sent, except that a promoted user gives up its group with *NONE. An
  // empty group or *PUBLIC also goes as *NONE.
  BOOL AddGroup() {
    const CString& group = m_p.pages[kPrfGroup];
    if (m_p.modes.existing && !AdmPrfGroupChanged(m_p.record[kPrfGroup], group)) {
      if (m_p.modes.promote) m_text.Add("GRPPRF", "*NONE");
      return TRUE;
    }
    if (!AdmPrfIsValidValue(kPrfGroup, group)) return Refuse(kPrfGroup);
    const bool none = group.IsEmpty() || group.CompareNoCase("*PUBLIC") == 0;
    m_text.Add("GRPPRF", none ? CString("*NONE") : group);
    return TRUE;
  }

  BOOL AddJobToWorkstation() {
    for (int value = kPrfJobdName; value <= kPrfKeyboardBuffer; ++value) {
      const bool pair = AdmPrfPairOfName(value) >= 0;
      if (Changed(value)) {
        if (!AdmPrfIsValidValue(value, m_p.pages[value])) return Refuse(value);
        if (pair && !AdmPrfIsValidValue(value + 1, m_p.pages[value + 1])) return Refuse(value + 1);
        m_text.Add(AdmPrfKeyword(value), pair ? PairValue(m_p, value) : PlainValue(value, m_p.pages[value]));
      }
      // Skips the second half of a pair, which was already checked and written with the first.
      if (pair) ++value;
    }
    return TRUE;
  }

  BOOL AddMemberships() {
    const bool create = !m_p.modes.existing;
    if (m_p.modes.group) {
      // A new or promoted group has its group number generated by the host. Promotion also clears
      // the supplemental groups, while a plain change of a group sends neither.
      if (create || m_p.modes.promote) m_text.Add("GID", "*GEN");
      if (m_p.modes.promote) m_text.Add("SUPGRPPRF", "*NONE");
      return TRUE;
    }
    // The list replaces the host's whole list: a change sends it only when the user changed it.
    if (!create && !m_p.ReplacesSupplementalGroups()) return TRUE;
    // Without a group profile the edited supplemental list is ignored and the host's list is
    // cleared.
    if (AdmPrfIsNoGroup(m_p.pages[kPrfGroup])) {
      m_text.Add("SUPGRPPRF", "*NONE");
      return TRUE;
    }
    CString names;
    for (int i = 0; i < m_p.supplementalEdited.GetSize(); ++i) {
      const CString group = AdmPrfItemName(m_p.supplementalEdited.GetAt(i));
      if (!AdmPrfIsProfileValue(group)) return Refuse("SUPGRPPRF");
      // Names are parted by blanks, as in GRPA GRPB. One unacceptable name refuses the whole
      // command, and an empty list goes as *NONE.
      names += group + " ";
    }
    m_text.Add("SUPGRPPRF", names.IsEmpty() ? CString("*NONE") : names);
    return TRUE;
  }

  const AdmPrfProfile& m_p;
  CommandText m_text;
  CString& m_command;
  CString& m_refused;
};

}  // namespace

// Only refused is cleared here. command should come in empty, because text already in it keeps the
// command's start from being written.
BOOL AdmPrfProfile::BuildCommand(CString& command, CString& refused) const {
  refused.Empty();
  return Builder(*this, command, refused).Build();
}
