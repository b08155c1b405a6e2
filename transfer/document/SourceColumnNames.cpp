#include "SourceColumnNames.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

bool Contains(const std::vector<CString>& names, const CString& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

CString ColumnNumber(int position) {
  CString name;
  name.Format("COLUMN%d", position);
  return name;
}

// The first `keep` bytes of the text, fewer when the cut would split a UTF-8
// character or (inside quotes) a doubled quote.
std::string CutAt(const std::string& text, size_t keep, bool quoted) {
  if (keep >= text.size()) return text;
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  std::string cut = text.substr(0, keep);
  if (quoted) {
    const size_t quotes = cut.size() - (cut.find_last_not_of('"') + 1);
    if (quotes % 2 != 0) cut.pop_back();
  }
  return cut;
}

// The driver's name of a column of a statement that is not valid; none, or
// one that starts with a number, is named by its position.
CString DriverName(int position, const CString& odbcName) {
  if (odbcName.IsEmpty() || std::atoi(odbcName) != 0) return ColumnNumber(position);
  return odbcName;
}

}  // namespace

SourceColumnNamer::SourceColumnNamer(std::vector<SelectItemNames> items, bool valid)
    : m_items(std::move(items)), m_valid(valid) {}

bool SourceColumnNamer::IsQuotedName(const CString& name) {
  const std::string text(name);
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != '"') continue;
    if (i + 2 >= text.size() || text[i + 1] != '"') return false;
    ++i;
  }
  return true;
}

CString SourceColumnNamer::Unique(const CString& name, int position, int limit, const std::vector<CString>& taken) {
  const bool quoted = IsQuotedName(name);
  const std::string text(name);
  const std::string base = quoted ? text.substr(1, text.size() - 2) : text;
  const size_t room = static_cast<size_t>(quoted ? limit - 2 : limit);
  for (long number = position;; ++number) {
    const std::string suffix = std::to_string(number);
    const std::string cut = CutAt(base, room > suffix.size() ? room - suffix.size() : 0, quoted);
    // A cut that removes exactly the suffix would give the name back unchanged.
    if (base.compare(cut.size(), std::string::npos, suffix) == 0) continue;
    const CString candidate = (quoted ? "\"" + cut + suffix + "\"" : cut + suffix).c_str();
    if (candidate != name && !Contains(taken, candidate)) return candidate;
  }
}

bool SourceColumnNamer::SharedBySimpleItem(int position, const CString& name) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (static_cast<int>(i) != position && m_items[i].simple && m_items[i].name == name) return true;
  return false;
}

SourceColumnNames SourceColumnNamer::FromItem(int position, const CString& odbcName) const {
  SourceColumnNames names;
  const SelectItemNames* item =
      position < static_cast<int>(m_items.size()) ? &m_items[static_cast<size_t>(position)] : nullptr;
  if (item != nullptr && item->simple) {
    names.name = item->name;
    // A system name qualified by its table is no column's system name.
    if (IsQuotedName(item->systemName) || item->systemName.Find('.') < 0) names.systemName = item->systemName;
    names.description = item->text.IsEmpty() ? item->name : item->text;
    names.heading1 = item->heading1;
    names.heading2 = item->heading2;
    names.expression = item->name;
  } else {
    names.name = odbcName;
    names.expression = item != nullptr ? item->expression : odbcName;
  }
  if (names.name.IsEmpty() || item == nullptr || item->references == 0) names.name = ColumnNumber(position);
  return names;
}

SourceColumnNames SourceColumnNamer::Next(int position, const CString& odbcName) {
  SourceColumnNames names;
  if (m_valid) {
    names = FromItem(position, odbcName);
  } else {
    names.name = DriverName(position, odbcName);
    names.expression = odbcName;
  }
  // Every name differs from those before it, not only from the items' own.
  if ((m_valid && SharedBySimpleItem(position, names.name)) || Contains(m_names, names.name))
    names.name = Unique(names.name, position, kNameLimit, m_names);
  if (!names.systemName.IsEmpty() && Contains(m_systemNames, names.systemName))
    names.systemName = Unique(names.systemName, position, kSystemNameLimit, m_systemNames);
  m_names.push_back(names.name);
  if (!names.systemName.IsEmpty()) m_systemNames.push_back(names.systemName);
  return names;
}
