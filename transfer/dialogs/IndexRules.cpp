/*
 * Holds the decisions of the index dialog as functions without state, so they work from plain
 * values and no window. An encoded vector index is the special case running through them: it alone
 * shows a distinct count, and it has no key order. The result of DoubleByteCharacters is meant for
 * NameAcceptable, which refuses a name with any such character.
 */
#include "IndexRules.h"

#include "StoredValues.h"

#include <iconv.h>

#include <cstdlib>

namespace IndexRules {

int KnownType(int type) {
  return type == CTargetIndex::Unique || type == CTargetIndex::UniqueWhereNotNull || type == CTargetIndex::EncodedVector
             ? type
             : CTargetIndex::Plain;
}

CString DistinctText(int type, long number) {
  if (type != CTargetIndex::EncodedVector) return CString();
  CString text;
  text.Format("%ld", number == 0 ? 256L : number);
  return text;
}

CString StoredDistinct(const CString& text) {
  const long number = std::strtol(text, nullptr, 10);
  // Empty text, "abc" and "0" all read as 0 and become "256"; "64" is stored as typed.
  return number == 0 ? CString("256") : text;
}

int OrderCode(int type, bool ascending) {
  if (type == CTargetIndex::EncodedVector) return CIndexColumn::Unspecified;
  return ascending ? CIndexColumn::Ascending : CIndexColumn::Descending;
}

CString OrderText(int type, int sort) {
  if (type == CTargetIndex::EncodedVector) return CString();
  return sort == CIndexColumn::Ascending ? CString("ASC") : sort == CIndexColumn::Descending ? CString("DESC") : CString();
}

namespace {

// Bytes of one UTF-8 character in code page 932; 0 when it has none there.
size_t Cp932Bytes(iconv_t convert, const char* character, size_t length) {
  char out[8];
  char* in = const_cast<char*>(character);
  char* to = out;
  size_t left = sizeof out;
  // Puts the converter back in its initial state, so that a character that failed before cannot
  // affect this one.
  iconv(convert, nullptr, nullptr, nullptr, nullptr);
  if (iconv(convert, &in, &length, &to, &left) == static_cast<size_t>(-1)) return 0;
  // The space used up in the buffer: a kanji leaves 6 of 8 bytes, which gives 2.
  return sizeof out - left;
}

}  // namespace

int DoubleByteCharacters(const CString& name, bool japanese) {
  if (!japanese) return 0;
  iconv_t convert = iconv_open("CP932", "UTF-8");
  // Without a converter no character can be measured, and the count is 0.
  if (convert == reinterpret_cast<iconv_t>(-1)) return 0;
  int count = 0;
  const char* text = name;
  for (int i = 0; i < name.GetLength();) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so the character runs until a byte of
    // another form or the end of the name.
    int length = 1;
    while (i + length < name.GetLength() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
    // The size in code page 932 decides, not the one in UTF-8: a half-width katakana has three
    // bytes in UTF-8 but one here, and is not counted.
    if (Cp932Bytes(convert, text + i, length) == 2) ++count;
    i += length;
  }
  iconv_close(convert);
  return count;
}

bool NameAcceptable(const CString& name, int doubleByte, int keyCount) {
  const int length = CharacterCount(name);
  return length >= 1 && length <= kMaxName && doubleByte == 0 && keyCount > 0;
}

KeyButtons KeyButtonStates(int rowCount, const std::vector<int>& selectedRows) {
  const bool one = rowCount >= 2 && selectedRows.size() == 1;
  // With three rows, selecting row 0 allows remove and down, row 2 remove and up, and rows 0 and 1
  // together only remove. The size test in "one" also guards selectedRows[0] against an empty
  // selection.
  return {rowCount > 0 && !selectedRows.empty(), one && selectedRows[0] > 0, one && selectedRows[0] < rowCount - 1};
}

}  // namespace IndexRules
