#pragma once
// What the index definition dialog edits, and its rules without a window:
// the kinds and key orders, the distinct-values text, the name test with
// the double-byte characters of a Japanese locale, and the key toolbar's
// button states.
#include <mfc/CString.h>

#include <vector>

// A target column the index can take: its name, number and type text.
struct IndexColumnChoice {
  CString m_strName;
  short m_nNumber = 0;
  CString m_strTypeText;
};

// One key column of an index.
struct IndexKey {
  enum Sort { Descending = 0, Ascending = 1, Unspecified = 2 };
  CString m_strColumnName;
  int m_nSort = Ascending;
  short m_nColumnId = 0;
};

// An index as the dialog takes and gives it.
struct IndexValues {
  enum Kind { Plain = 0, Unique = 1, UniqueWhereNotNull = 2, EncodedVector = 3 };
  CString m_strName;
  int m_nType = Plain;
  long m_nDistinctValues = 0;
  std::vector<IndexKey> m_keys;
};

namespace IndexRules {

constexpr int kMaxName = 128;

// A stored kind other than 1, 2 or 3 is a plain index.
int KnownType(int type);
// The distinct values as shown: the number ("256" for 0) for an encoded
// vector index, else nothing.
CString DistinctText(int type, long number);
// The distinct values stored on OK: "256" unless the text reads as a
// number other than 0.
CString StoredDistinct(const CString& text);
// The order code of added keys: none for an encoded vector index.
int OrderCode(int type, bool ascending);
// "ASC", "DESC" or nothing.
CString OrderText(int type, int sort);
// Characters of the name that take two bytes in the ANSI code page of a
// Japanese locale (code page 932); none elsewhere.
int DoubleByteCharacters(const CString& name, bool japanese);
// OK: a name of 1 to 128 characters without double-byte ones, and a key.
bool NameAcceptable(const CString& name, int doubleByte, int keyCount);

// Which of remove, up and down may be pressed for the key list's selection.
struct KeyButtons {
  bool remove, up, down;
};
KeyButtons KeyButtonStates(int rowCount, const std::vector<int>& selectedRows);

}  // namespace IndexRules
