/*
 * Holds one table row per profile parameter and answers from it which keyword, column and rule
 * belong to a value. AdmPrfIsValidValue picks the check by the row's kind, and the small character
 * tests above it do the work. The comparisons below ignore case and treat the different spellings
 * of "no group" as one, which decides what the editor regards as a change. The last functions
 * produce pieces of command text and check nothing themselves.
 */
#include "AdmPrfValues.h"

#include <KvlListItem.h>
#include <KvlProfileList.h>

#include <cstring>
#include <iterator>

namespace {

enum Kind { kTextKind, kProfileKind, kNameKind, kNumberKind, kPasswordKind, kFlagsKind };

// Both halves of a name/library pair have a row with the same keyword but different columns.
// Passwords have column -1, which must not be used to read the row.
struct ValueRule {
  const char* keyword;
  int column;
  Kind kind;
  long low;   // names and passwords: unused; numbers: the range
  long high;  // names and passwords: the longest value
};

// In the order of AdmPrfValue.
const ValueRule kRules[] = {
    {"TEXT", 22, kTextKind, 0, 50},
    {"GRPPRF", 12, kProfileKind, 0, 10},
    {"OWNER", 13, kNameKind, 0, 10},
    {"GRPAUT", 14, kNameKind, 0, 10},
    {"ACGCDE", 31, kNameKind, 0, 15},
    {"ASTLVL", 15, kNameKind, 0, 10},
    {"LMTDEVSSN", 24, kNameKind, 0, 10},
    {"PWDEXP", 9, kNameKind, 0, 10},
    {"STATUS", 3, kNameKind, 0, 10},
    {"PWDEXPITV", 6, kNumberKind, 1, 366},
    {"USRCLS", 10, kNameKind, 0, 10},
    {"SPCAUT", 11, kFlagsKind, 0, 8},
    {"PASSWORD", -1, kPasswordKind, 0, 10},
    {"DOCPWD", -1, kPasswordKind, 0, 8},
    {"JOBD", 29, kNameKind, 0, 10},
    {"JOBD", 30, kNameKind, 0, 10},
    {"CURLIB", 16, kNameKind, 0, 10},
    {"MAXSTG", 26, kNumberKind, 1, 2147483647},
    {"PTYLMT", 28, kNumberKind, 0, 9},
    {"MSGQ", 32, kNameKind, 0, 10},
    {"MSGQ", 33, kNameKind, 0, 10},
    {"DLVRY", 34, kNameKind, 0, 10},
    {"SEV", 35, kNumberKind, 0, 99},
    {"PRTDEV", 38, kNameKind, 0, 10},
    {"OUTQ", 36, kNameKind, 0, 10},
    {"OUTQ", 37, kNameKind, 0, 10},
    {"SRTSEQ", 46, kNameKind, 0, 10},
    {"SRTSEQ", 47, kNameKind, 0, 10},
    {"LANGID", 42, kNameKind, 0, 10},
    {"CNTRYID", 43, kNameKind, 0, 10},
    {"CCSID", 44, kNumberKind, 1, 65535},
    {"INLPGM", 19, kNameKind, 0, 10},
    {"INLPGM", 20, kNameKind, 0, 10},
    {"INLMNU", 17, kNameKind, 0, 10},
    {"INLMNU", 18, kNameKind, 0, 10},
    {"ATNPGM", 40, kNameKind, 0, 10},
    {"ATNPGM", 41, kNameKind, 0, 10},
    {"LMTCPB", 21, kNameKind, 0, 10},
    {"DSPSGNINF", 23, kNameKind, 0, 10},
    {"KBDBUF", 25, kNameKind, 0, 10},
    {"USROPT", 45, kFlagsKind, 0, 7},
    {"SPCENV", 39, kNameKind, 0, 10},
};
// Catches a missing or extra row, but not two rows in the wrong order: that would silently give a
// value another one's keyword, column and rule.
static_assert(std::size(kRules) == kPrfValueCount);

// Indexed by AdmPrfPair. The library needs no entry, because it is the value after the name.
const int kPairNames[kPrfPairCount] = {kPrfJobdName, kPrfMsgqName, kPrfOutqName, kPrfSortName,
                                       kPrfInitialProgramName, kPrfInitialMenuName, kPrfAttentionName};

// The position in the array is the position of the flag, and the padding to 10 characters lets the
// keywords be joined without separators.
const char* const kSpecialAuthorities[] = {"*ALLOBJ   ", "*SECADM   ", "*JOBCTL   ", "*SPLCTL   ",
                                           "*SAVSYS   ", "*SERVICE  ", "*AUDIT    ", "*IOSYSCFG "};
const char* const kUserOptions[] = {"*CLKWD    ", "*EXPERT   ", "*HLPFULL  ", "*STSMSG   ",
                                    "*NOSTSMSG ", "*ROLLKEY  ", "*PRTMSG   "};

bool IsNameCharacter(char c) {
  // strchr also finds the terminating zero of its string, so a 0 byte would pass as a name
  // character without the test before it.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         (c != '\0' && std::strchr("$#@_", c) != nullptr);
}

// Checks from position first on: for "*SYSVAL" with first 1, the six letters after the asterisk
// are counted and tested.
bool IsNameOf(const CString& text, int first, int maxLength) {
  const int length = text.GetLength() - first;
  if (length < 1 || length > maxLength) return false;
  for (int i = first; i < text.GetLength(); ++i)
    if (!IsNameCharacter(text[i])) return false;
  return true;
}

// A *keyword: the asterisk and 1 to 10 name characters.
bool IsKeyword(const CString& text) { return text.GetAt(0) == '*' && IsNameOf(text, 1, 10); }

bool IsNumberIn(const CString& text, long low, long high) {
  // Ten digits are enough for 2147483647, and the limit keeps the sum at 9999999999 or less, which
  // a long long holds. Signs are refused, as only digits pass.
  if (text.IsEmpty() || text.GetLength() > 10) return false;
  long long number = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    number = number * 10 + (text[i] - '0');
  }
  return number >= low && number <= high;
}

// Characters, not bytes, of a UTF-8 text; 0 bytes count too.
int CharacterCount(const CString& text) {
  int count = 0;
  // UTF-8 continuation bytes have 10 as their top bits and are skipped, so a two-byte letter such
  // as é counts once.
  for (int i = 0; i < text.GetLength(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  return count;
}

// Bytes from 0x80 up pass, so UTF-8 letters are allowed; tabs and line breaks are not.
bool IsPlainText(const CString& text, int maxLength) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return CharacterCount(text) <= maxLength;
}

// Flags beyond the keywords, and keywords beyond the flags, are ignored. "YNY" gives the first and
// third keyword; text without a Y gives *NONE.
CString FlagKeywords(const CString& flags, const char* const* keywords, int count) {
  CString text;
  for (int i = 0; i < count && i < flags.GetLength(); ++i)
    if (flags[i] == 'Y' || flags[i] == 'y') text += keywords[i];
  return text.IsEmpty() ? CString("*NONE") : text;
}

}  // namespace

const char* const kAdmPrfCommandPrefix = "{CALL SP_EXECUTE_COMMAND ( '";

const char* AdmPrfKeyword(int value) { return kRules[value].keyword; }

int AdmPrfColumn(int value) { return kRules[value].column; }

int AdmPrfPairOfName(int value) {
  for (int pair = 0; pair < kPrfPairCount; ++pair)
    if (kPairNames[pair] == value) return pair;
  return -1;
}

BOOL AdmPrfIsProfileValue(const CString& text) {
  CString upper = text;
  upper.MakeUpper();
  return KvlProfileList::IsProfileName(upper) != 0;
}

BOOL AdmPrfIsValidPassword(const CString& text, int maxLength) {
  // *NONE is tested by itself because the asterisk is no name character; other *keywords are
  // refused as passwords.
  return text.CompareNoCase("*NONE") == 0 || IsNameOf(text, 0, maxLength);
}

BOOL AdmPrfIsValidValue(int value, const CString& text) {
  if (text.IsEmpty()) return TRUE;  // sends the keyword alone; nothing to end or add
  // The empty text has already returned, which IsKeyword relies on when it looks at the first
  // character. For PWDEXPITV, with range 1 to 366, "90" and "*NOMAX" pass while "400" and "-1" do
  // not.
  const ValueRule& rule = kRules[value];
  switch (rule.kind) {
    case kTextKind: return IsPlainText(text, static_cast<int>(rule.high));
    case kProfileKind: return AdmPrfIsProfileValue(text) || IsKeyword(text);
    case kNameKind: return IsNameOf(text, 0, static_cast<int>(rule.high)) || IsKeyword(text);
    case kNumberKind: return IsNumberIn(text, rule.low, rule.high) || IsKeyword(text);
    case kPasswordKind: return AdmPrfIsValidPassword(text, static_cast<int>(rule.high));
    case kFlagsKind: return TRUE;  // only the keywords of its Y flags are sent
  }
  return FALSE;
}

BOOL AdmPrfDiffers(const CString& a, const CString& b) { return a.CompareNoCase(b) != 0; }

BOOL AdmPrfIsNoGroup(const CString& group) {
  return group.IsEmpty() || group.CompareNoCase("*NONE") == 0 || group.CompareNoCase("*PUBLIC") == 0;
}

int AdmPrfGroupChanged(const CString& a, const CString& b) {
  if (a.CompareNoCase(b) == 0) return 0;
  // From "" to *NONE gives 0, from *NONE to SALES gives 1.
  return AdmPrfIsNoGroup(a) && AdmPrfIsNoGroup(b) ? 0 : 1;
}

// Compares pointers, so two items with the same name still differ. Equal sizes plus a match for
// each edited item mean equal sets only as long as neither list repeats an item.
int AdmPrfItemSetsDiffer(const CObArray& asRead, const CObArray& edited) {
  if (asRead.GetSize() != edited.GetSize()) return 1;
  for (int i = 0; i < edited.GetSize(); ++i) {
    bool found = false;
    for (int j = 0; j < asRead.GetSize() && !found; ++j) found = asRead.GetAt(j) == edited.GetAt(i);
    if (!found) return 1;
  }
  return 0;
}

int AdmPrfIsSpecialValue(const CString& value, const CStringArray& specials) {
  for (int i = 0; i < specials.GetSize(); ++i)
    if (value.CompareNoCase(specials[i]) == 0) return 1;
  return 0;
}

CString AdmPrfItemName(const CObject* item) {
  // The cast is unchecked: the object must be a KvlListItem and not null. A text of "SALES", a tab
  // and a description gives "SALES".
  const auto* listItem = static_cast<const KvlListItem*>(item);
  CString name = listItem->GetString();
  const int tab = name.Find('\t');
  if (tab >= 0) name = name.Left(tab);
  name.TrimRight();
  return name;
}

void AdmPrfAppendCommandStart(CString& command, const char* prefix, BOOL existing, const char* name) {
  // Text already there means the command has begun, so a caller can ask for the start before each
  // parameter and get it once.
  if (!command.IsEmpty()) return;
  command = prefix;
  command += existing ? "CHGUSRPRF " : "CRTUSRPRF ";
  command += "USRPRF(";
  // The name goes in as given, so the caller must have validated it. With kAdmPrfCommandPrefix,
  // the quote opened there is still open after this and has to be closed by the caller.
  command += name;
  command += ") ";
}

CString AdmPrfSpecialAuthorities(const CString& flags) {
  return FlagKeywords(flags, kSpecialAuthorities, static_cast<int>(std::size(kSpecialAuthorities)));
}

CString AdmPrfUserOptions(const CString& flags) {
  return FlagKeywords(flags, kUserOptions, static_cast<int>(std::size(kUserOptions)));
}
