/*
 * Turns the bytes of a tab-separated text into alias changes and line problems. AdmAliasReadFile
 * cuts the data into lines, passes over the ignored ones and gives the rest to one LineReader,
 * which adds to the shared contents. A refused line leaves a problem and no change, and the first
 * failed check ends it; a line with a text that is too long leaves both a problem and a change.
 * The text helpers work on UTF-8 bytes held in plain char strings.
 */
#include "AdmAliasFile.h"

#include "AdmAliasTexts.h"

namespace {

std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    // Empty fields are kept, so "A", tab, tab, "B" gives "A", "" and "B", and an empty line gives
    // one empty field.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// Only spaces count as blank here. A line of nothing but tabs goes on to the reader, which refuses
// it for its missing library.
bool IsIgnored(std::string_view line) {
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return true;
  const std::string_view rest = line.substr(first);
  return rest.substr(0, 2) == "//" || rest.substr(0, 2) == "/*";
}

// The conversion goes through a C string and so stops at the first NUL, which is why Read looks
// for control characters in the raw line and not in the converted fields.
CString Text(std::string_view text) { return CString(std::string(text).c_str()); }

// Reads one line; false when it is refused, with its problem added.
class LineReader {
public:
  LineReader(AdmAliasFileContents& out, const std::function<bool(const char*)>& isLanguage)
      : m_out(out), m_isLanguage(isLanguage) {}

  void Read(std::string_view line, int number) {
    m_number = number;
    // This comes first because the length and cut helpers count characters by their lead bytes and
    // need valid UTF-8.
    if (!AdmAliasIsUtf8(line)) return Refuse(kAdmAliasBadLineTitle, kAdmAliasNotUtf8Text, {std::to_string(number)});
    std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() > kAdmAliasFileFields)
      return Refuse(kAdmAliasBadLineTitle, kAdmAliasTooManyFieldsText, {std::to_string(number)});
    // Fields left out at the end become empty. A line of four fields (library, table, column,
    // alias) is therefore complete in form, with an empty language and both flags allowed.
    fields.resize(kAdmAliasFileFields);
    AdmAliasChange change;
    change.line = number;
    CString* const texts[] = {&change.library, &change.table, &change.column, &change.alias, &change.language,
                              &change.description, &change.headings[0], &change.headings[1], &change.headings[2]};
    for (size_t i = 0; i < std::size(texts); ++i) *texts[i] = Text(TrimmedView(fields[i]));
    // The most specific name that is filled in decides the kind.
    change.kind = !change.column.IsEmpty()  ? AdmAliasKind::kColumn
                  : !change.table.IsEmpty() ? AdmAliasKind::kTable
                                            : AdmAliasKind::kLibrary;
    const std::string name = static_cast<const char*>(change.ObjectName());
    // ObjectName and Key join the names with slashes, so "A/B" with "C" could not be told from "A"
    // with "B/C".
    for (const CString* part : {&change.library, &change.table, &change.column})
      if (part->Find('/') >= 0) return Refuse(kAdmAliasBadLineTitle, kAdmAliasSlashInNameText, {name});
    // A tab only separates fields; any other control character (a NUL, a lone CR) is refused.
    for (char c : line)
      if (c != '\t' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7f))
        return Refuse(kAdmAliasBadLineTitle, kAdmAliasControlText, {std::to_string(number), name});
    if (change.library.IsEmpty())
      return Refuse(kAdmAliasNoLibraryTitle, kAdmAliasNoLibraryText, {std::string(line)});
    if (change.alias.IsEmpty()) return Refuse(kAdmAliasNoAliasTitle, kAdmAliasNoAliasText, {name});
    // Cut and raised before the lookup, so "enus" is looked up and stored as "ENU".
    change.language = AdmAliasUpper(AdmAliasCut(change.language, 3));
    if (!m_isLanguage(change.language))
      return Refuse(kAdmAliasBadLanguageTitle, kAdmAliasBadLanguageText,
                    {static_cast<const char*>(change.language), name});
    // Any spelling of the delete word is stored in one form. Such a line skips the checks and cuts
    // below, so its description and headings stay at full length.
    if (AdmAliasUpper(change.alias) == "*DELETE") {
      change.alias = "*DELETE";
    } else {
      // Checked on the whole alias before it is cut, so a forbidden character after position 128
      // still refuses the line.
      if (AdmAliasHasForbidden(change.alias))
        return Refuse(kAdmAliasForbiddenTitle, kAdmAliasForbiddenText, {name, static_cast<const char*>(change.alias)});
      Cut(change.alias, kAdmAliasMaxAlias, kAdmAliasAliasCutTitle, kAdmAliasAliasCutText, name);
      Cut(change.description, kAdmAliasMaxDescription, kAdmAliasDescriptionCutTitle, kAdmAliasDescriptionCutText,
          name);
      if (change.kind == AdmAliasKind::kColumn)
        for (CString& heading : change.headings)
          Cut(heading, kAdmAliasMaxHeading, kAdmAliasHeadingCutTitle, kAdmAliasHeadingCutText, name);
    }
    if (change.kind == AdmAliasKind::kColumn) {
      change.allowJoin = Flag(fields[9]);
      change.allowList = Flag(fields[10]);
    } else {
      // Headings belong to columns only; the two flags keep their default of true for the other
      // kinds.
      for (CString& heading : change.headings) heading.Empty();
    }
    m_out.changes.push_back(change);
  }

private:
  // An empty field means allowed. Anything but a single Y in either case, such as "yes", means not
  // allowed.
  static bool Flag(std::string_view field) {
    const std::string_view value = TrimmedView(field);
    return value.empty() || value == "Y" || value == "y";
  }
  void Cut(CString& text, int limit, unsigned title, unsigned message, const std::string& name) {
    if (AdmAliasLength(text) <= limit) return;
    // The problem is recorded before the cut, so the message shows the full text.
    Problem(title, message, {name, static_cast<const char*>(text), std::to_string(limit)});
    text = AdmAliasCut(text, limit);
  }
  void Problem(unsigned title, unsigned text, std::vector<std::string> arguments) {
    m_out.problems.push_back({title, text, std::move(arguments), m_number});
  }
  // Returns nothing, so that Read can report and leave in one return statement before the change
  // is added.
  void Refuse(unsigned title, unsigned text, std::vector<std::string> arguments) {
    Problem(title, text, std::move(arguments));
  }

  AdmAliasFileContents& m_out;
  const std::function<bool(const char*)>& m_isLanguage;
  int m_number = 0;
};

}  // namespace

// The cast keeps bytes from 0x80 up, the parts of longer UTF-8 characters, from comparing as
// negative and being taken for control characters.
bool AdmAliasHasControl(const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f) return true;
  return false;
}

bool AdmAliasBlankControls(CString& text) {
  bool found = false;
  for (int at = 0; at < text.GetLength(); ++at)
    if (static_cast<unsigned char>(text[at]) < 0x20 || text[at] == 0x7f) {
      text.SetAt(at, ' ');
      found = true;
    }
  return found;
}

// Bytes outside a to z stay as they are, so multibyte characters survive whatever the locale.
CString AdmAliasUpper(const char* text) {
  CString upper(text);
  for (int at = 0; at < upper.GetLength(); ++at)
    if (upper[at] >= 'a' && upper[at] <= 'z') upper.SetAt(at, static_cast<char>(upper[at] - 'a' + 'A'));
  return upper;
}

bool AdmAliasIsUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    const unsigned char lead = bytes[i];
    size_t more = 0;
    unsigned long code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The lead byte gives the number of following bytes and the top bits. For C3 A9, more is 1 and
    // code starts at 3; the next byte makes it (3 << 6) | 0x29, which is 0xE9.
    if (lead >= 0xc2 && lead <= 0xdf) more = 1, code = lead & 0x1f;
    else if (lead >= 0xe0 && lead <= 0xef) more = 2, code = lead & 0x0f;
    else if (lead >= 0xf0 && lead <= 0xf4) more = 3, code = lead & 0x07;
    else return false;
    // A character cut off by the end of the text is invalid, and this test keeps the loop below
    // inside the data.
    if (i + more >= size) return false;
    for (size_t k = 1; k <= more; ++k) {
      if ((bytes[i + k] & 0xc0) != 0x80) return false;
      code = (code << 6) | (bytes[i + k] & 0x3f);
    }
    // Overlong forms, surrogates and values past the last code point.
    if ((more == 2 && code < 0x800) || (more == 3 && code < 0x10000) || (code >= 0xd800 && code <= 0xdfff) ||
        code > 0x10ffff)
      return false;
    i += more + 1;
  }
  return true;
}

int AdmAliasLength(const char* text) {
  int count = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted, so the two bytes C3 A9 count as
  // one character.
  for (const char* c = text; *c != '\0'; ++c)
    if ((static_cast<unsigned char>(*c) & 0xc0) != 0x80) ++count;
  return count;
}

CString AdmAliasCut(const char* text, int count) {
  int seen = 0;
  const char* c = text;
  // Stops at the lead byte of the first character too many. Cutting "aéb" to 2 stops at "b" and
  // keeps three bytes; a shorter text comes back whole.
  for (; *c != '\0'; ++c)
    if ((static_cast<unsigned char>(*c) & 0xc0) != 0x80 && seen++ == count) break;
  return CString(std::string(text, static_cast<size_t>(c - text)).c_str());
}

CString AdmAliasTrimmed(const char* text) {
  CString trimmed(text);
  trimmed.TrimRight();
  return trimmed;
}

bool AdmAliasHasForbidden(const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    if (*c == '\\' || *c == '"' || *c == '%' || *c == '_') return true;
  return false;
}

CString AdmAliasChange::ObjectName() const {
  if (kind == AdmAliasKind::kLibrary) return library;
  if (kind == AdmAliasKind::kTable) return library + "/" + table;
  return library + "/" + table + "/" + column;
}

// The order is the reverse of ObjectName: ID in SALES/ORDERS has the key "ID/ORDERS/SALES".
CString AdmAliasChange::Key() const {
  if (kind == AdmAliasKind::kLibrary) return library;
  if (kind == AdmAliasKind::kTable) return table + "/" + library;
  return column + "/" + table + "/" + library;
}

AdmAliasFileContents AdmAliasReadFile(std::string_view data, bool skipFirst,
                                      const std::function<bool(const char*)>& isLanguage) {
  AdmAliasFileContents contents;
  LineReader reader(contents, isLanguage);
  int number = 0;
  size_t start = 0;
  // A last line without LF is still read, while an LF at the very end starts no further line.
  while (start < data.size()) {
    const size_t end = data.find('\n', start);
    std::string_view line = data.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? data.size() : end + 1;
    // Skipped lines are counted too, so a problem's number matches the line in the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if ((number == 1 && skipFirst) || IsIgnored(line)) continue;
    reader.Read(line, number);
  }
  return contents;
}
