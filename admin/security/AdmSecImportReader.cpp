/*
 * Turns the bytes of a security text file into records and messages. AdmSecReadImport cuts and
 * numbers the lines and passes the ones with content to a LineReader, which splits a line into
 * fields, derives the object kind from the names present and checks names, authority and rule in
 * that order. The first failed check adds a message and ends the line, so a line that is read
 * gives either one record or one message. Fields are views into the caller's bytes until they are
 * copied into the record.
 */
#include "AdmSecImportReader.h"

#include "AdmSecRules.h"

#include <KvlAuthority.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// A line shown in a message is cut here, so that a huge line stays readable.
constexpr size_t kShownLine = 80;

// Takes the length of a sequence from its first byte: 0xc3 starts one of 2 bytes, 0xe2 one of 3. A
// sequence cut off by the end of the text is refused, as are 0xc0 and 0xc1, which could only start
// overlong forms.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || i + length > text.size() || (length == 2 && c < 0xc2)) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    // The fallback only keeps the index in range for a last single byte; next is used just for
    // lengths 3 and 4, where a second byte exists.
    const auto next = static_cast<unsigned char>(text[i + 1 < text.size() ? i + 1 : i]);
    // Overlong forms, surrogates and code points past U+10FFFF.
    if (length == 3 && ((c == 0xe0 && next < 0xa0) || (c == 0xed && next >= 0xa0))) return false;
    // For example 0xf4 0x90 would start U+110000, one past the last code point.
    if (length == 4 && ((c == 0xf0 && next < 0x90) || c > 0xf4 || (c == 0xf4 && next >= 0x90))) return false;
    i += length;
  }
  return true;
}

bool HasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Without the unsigned conversion, UTF-8 bytes from 0x80 up could be negative and count as
    // control characters.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

// Only spaces at the end go; leading ones stay. A field of nothing but spaces becomes empty and so
// counts as missing.
CString TrimmedRight(std::string_view field) {
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return CString(field.data(), static_cast<int>(field.size()));
}

// Empty fields are kept, since position gives a field its meaning: "A", two tabs and "B" give "A",
// "" and "B". A line without a tab is one field.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

std::string Shown(std::string_view line) {
  return line.size() <= kShownLine ? std::string(line) : std::string(line.substr(0, kShownLine)) + "...";
}

bool IsSkipped(std::string_view line) {
  if (line.substr(0, 2) == "//" || line.substr(0, 2) == "/*") return true;
  // An empty line is blank as well, because all_of holds for an empty range.
  return std::all_of(line.begin(), line.end(), [](char c) { return std::strchr(" \t\r\n\v\f", c) != nullptr; });
}

// Checks one line at a time and appends to the AdmSecImportRead it was given, which must outlive
// it. Read sets m_number first, as Refuse stamps it on the message.
class LineReader {
public:
  explicit LineReader(AdmSecImportRead& out) : m_out(out) {}
  void Read(int number, std::string_view line);

private:
  void Refuse(unsigned heading, unsigned detail, std::vector<std::string> values) {
    m_out.messages.push_back({m_number, heading, detail, std::move(values)});
  }
  bool CheckNames(const AdmSecImportRecord& record);
  bool CheckAuthority(AdmSecImportRecord& record);

  AdmSecImportRead& m_out;
  int m_number = 0;
};

bool LineReader::CheckNames(const AdmSecImportRecord& record) {
  const CString* names[] = {&record.library, &record.table, &record.column};
  // Only the names the kind uses are checked, and the first bad one ends the check to keep to one
  // message per line.
  const int count = record.kind == AdmSecImportKind::kLibrary ? 1 : record.kind == AdmSecImportKind::kTable ? 2 : 3;
  for (int i = 0; i < count; ++i)
    if (!AdmSecIsSystemName(*names[i])) {
      Refuse(kAdmSecImpBadName, kAdmSecImpBadNameDetail, {static_cast<const char*>(*names[i])});
      return false;
    }
  if (AdmSecIsProfileName(record.profile)) return true;
  Refuse(kAdmSecImpBadName, kAdmSecImpBadNameDetail, {static_cast<const char*>(record.profile)});
  return false;
}

// Fills in record.level. An empty authority is accepted only with a rule, and level then stays -1,
// which tells the editors to leave the privilege alone.
bool LineReader::CheckAuthority(AdmSecImportRecord& record) {
  const std::string path = static_cast<const char*>(record.ObjectPath());
  const std::string profile = static_cast<const char*>(record.profile);
  if (record.authority.IsEmpty()) {
    if (record.HasRule()) return true;
    Refuse(kAdmSecImpNoAuthority, kAdmSecImpNoAuthorityDetail, {path, profile});
    return false;
  }
  record.level = AdmSecImportLevel(record.authority);
  if (record.level >= 0) return true;
  Refuse(kAdmSecImpBadAuthority, kAdmSecImpBadAuthorityDetail,
         {path, profile, static_cast<const char*>(record.authority)});
  return false;
}

void LineReader::Read(int number, std::string_view line) {
  m_number = number;
  // A NUL byte is valid UTF-8, so it needs its own test; the fields are later read as C strings,
  // which would end at it.
  if (line.find('\0') != std::string_view::npos || !IsValidUtf8(line)) {
    Refuse(kAdmSecImpNotText, kAdmSecImpNotTextDetail, {});
    return;
  }
  const std::vector<std::string_view> fields = Fields(line);
  // This must come before the copy below, which has just six targets. Fewer fields are fine: the
  // missing ones stay empty.
  if (fields.size() > 6) {
    Refuse(kAdmSecImpBadFields, kAdmSecImpBadFieldsDetail, {Shown(line)});
    return;
  }
  AdmSecImportRecord record;
  record.line = number;
  CString* targets[] = {&record.library, &record.table, &record.column,
                        &record.profile, &record.authority, &record.rule};
  for (size_t i = 0; i < fields.size(); ++i) *targets[i] = TrimmedRight(fields[i]);
  record.kind = record.table.IsEmpty()    ? AdmSecImportKind::kLibrary
                : record.column.IsEmpty() ? AdmSecImportKind::kTable
                                          : AdmSecImportKind::kColumn;
  if (record.library.IsEmpty()) return Refuse(kAdmSecImpNoLibrary, kAdmSecImpNoLibraryDetail, {Shown(line)});
  if (record.profile.IsEmpty()) return Refuse(kAdmSecImpNoProfile, kAdmSecImpNoProfileDetail, {Shown(line)});
  if (!CheckNames(record) || !CheckAuthority(record)) return;
  // Only a table line carries a rule; the others' rule field is ignored.
  if (record.kind != AdmSecImportKind::kTable) record.rule.Empty();
  // Tested after the rule of other kinds was emptied, so an overlong rule on a library line does
  // not refuse it. A rule of 1024 bytes passes, one of 1025 does not.
  if (record.HasRule() && (record.rule.GetLength() > kAdmSecRuleLimit || HasControl(static_cast<const char*>(record.rule)))) {
    Refuse(kAdmSecImpBadRule, kAdmSecImpBadRuleDetail,
           {static_cast<const char*>(record.ObjectPath()), static_cast<const char*>(record.profile)});
    return;
  }
  m_out.records.push_back(record);
}

}  // namespace

CString AdmSecImportRecord::ObjectKey() const {
  if (kind == AdmSecImportKind::kLibrary) return library;
  if (kind == AdmSecImportKind::kTable) return table + "/" + library;
  return column + "/" + table + "/" + library;
}

CString AdmSecImportRecord::ObjectPath() const {
  if (kind == AdmSecImportKind::kLibrary) return library;
  if (kind == AdmSecImportKind::kTable) return library + "/" + table;
  return library + "/" + table + "/" + column;
}

// The flag form is recognized first; none of the words consists only of Y, N and U, so the two
// forms cannot be confused. Flags must be upper case, unlike the words, and null or empty text
// gives -1.
int AdmSecImportLevel(const char* authority) {
  const std::string_view text = authority == nullptr ? std::string_view() : std::string_view(authority);
  if (text.empty()) return -1;
  if (text.find_first_not_of("YNU") == std::string_view::npos) {
    // Manage is asked before read, so flags that allow both give the higher level.
    if (KvlIsManageAllowed(authority)) return kAdmSecManage;
    return KvlIsReadAllowed(authority) ? kAdmSecRead : kAdmSecExclude;
  }
  static constexpr struct {
    const char* word;
    int level;
  } kWords[] = {{"READ", kAdmSecRead}, {"MANAGE", kAdmSecManage}, {"EXCLUDE", kAdmSecExclude}, {"*DELETE", kAdmSecNone}};
  for (const auto& word : kWords)
    if (strcasecmp(authority, word.word) == 0) return word.level;
  return -1;
}

AdmSecImportRead AdmSecReadImport(std::string_view data, bool skipHeader) {
  AdmSecImportRead out;
  LineReader reader(out);
  int number = 0;
  while (!data.empty()) {
    const size_t end = data.find('\n');
    std::string_view line = data.substr(0, end);
    // At the last line without a line feed, end + 1 would wrap to 0 and the loop would not end. A
    // line feed at the very end of the data starts no further line.
    data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Counted before skipping, so that messages match the file: after a header and a comment, the
    // next line is 3.
    ++number;
    if ((number == 1 && skipHeader) || IsSkipped(line)) continue;
    reader.Read(number, line);
  }
  return out;
}
