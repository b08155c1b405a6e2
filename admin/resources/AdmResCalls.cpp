/*
 * Turns changed settings into calls of the update procedure. Each row becomes a tab-separated
 * line, lines are folded together first by profile and then by keyword part, and what remains is
 * written out one call per line. The steps depend on that order and on the field positions,
 * because merging and call text find their parts by counting tabs. The builders do not check their
 * texts: a tab inside a value would shift the later fields, and AdmResIsSendableValue refuses it
 * with the other control characters.
 */
#include "AdmResCalls.h"

namespace {

// A line with fewer tabs than index gives an empty text; the last field runs to the end of the
// line.
CString Field(const CString& line, int index) {
  int start = 0;
  for (int i = 0; i < index; ++i) {
    const int tab = line.Find('\t', start);
    if (tab < 0) return CString();
    start = tab + 1;
  }
  const int end = line.Find('\t', start);
  return end < 0 ? line.Mid(start) : line.Mid(start, end - start);
}

CString Literal(const CString& text) {
  CString doubled = text;
  doubled.Replace("'", "''");
  return "'" + doubled + "'";
}

// Merges each later line whose field `field` equals line i's into line i.
template <typename Join>
void MergeBy(CStringArray& lines, int field, Join join) {
  for (int i = 0; i < lines.GetSize(); ++i) {
    const CString key = Field(lines[i], field);
    // After a removal j stays, because the next line has moved into its place. The earliest line
    // of a key keeps its position.
    for (int j = i + 1; j < lines.GetSize();) {
      if (Field(lines[j], field) == key) {
        lines[i] = join(lines[i], lines[j]);
        lines.RemoveAt(j);
      } else {
        ++j;
      }
    }
  }
}

}  // namespace

bool AdmResIsProfileName(const CString& name) {
  const int length = name.GetLength();
  if (length < 1 || length > 10) return false;
  for (int i = 0; i < length; ++i) {
    const char c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || c == '#' || c == '@' || c == '$';
    const bool later = (c >= '0' && c <= '9') || c == '_';
    if (!letter && !(later && i > 0)) return false;
  }
  return true;
}

bool AdmResIsSendableValue(const CString& value) {
  for (int i = 0; i < value.GetLength(); ++i) {
    // As a signed char, a byte from 0x80 up would be negative and be refused as below 0x20.
    const auto c = static_cast<unsigned char>(value[i]);
    if (c == '"' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

CString AdmResBuildUpdateLine(const char* application, const char* profile, const char* keyword, const char* value) {
  CString line = CString(application) + "\t" + profile + "\t" + keyword + " ";
  if (value != nullptr) line += CString("\"") + value + "\"";
  return line;
}

void AdmResMergeUpdateLines(CStringArray& lines) {
  // For one profile, SAVE_DBQ "1" and ALLOW_LINK "0" become SAVE_DBQ "1",ALLOW_LINK "0"; the
  // application of the first line is kept.
  MergeBy(lines, 1, [](const CString& into, const CString& from) {
    return Field(into, 0) + "\t" + Field(into, 1) + "\t" + Field(into, 2) + "," + Field(from, 2);
  });
  // Must run second, when each profile's keyword part is complete. QTEAM and MODEL1 with equal
  // parts then share one line, with "QTEAM MODEL1" as its profile field.
  MergeBy(lines, 2, [](const CString& into, const CString& from) {
    return Field(into, 0) + "\t" + Field(into, 1) + " " + Field(from, 1) + "\t" + Field(into, 2);
  });
}

CString AdmResCallText(const CString& line) {
  return "{call sp_update_application_ini(NULL," + Literal(Field(line, 0)) + "," + Literal(Field(line, 1)) +
         ",PC,0," + Literal(Field(line, 2)) + ")}";
}
