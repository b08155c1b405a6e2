#pragma once
// The index definition dialog's rules without a window, over the
// definition's index classes: the kinds and key orders, the distinct-values text, the name test with
// the double-byte characters of a Japanese locale, and the key toolbar's
// button states.
#include "TransferElements.h"

#include <mfc/CString.h>

#include <vector>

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
