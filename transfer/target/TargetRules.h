#pragma once
// The target pages' rules without windows: the data type list and how each
// type lays out its length and scale fields, the default value a type
// takes, the column name test, the change check against an existing table,
// an index's proposed name and distinct values, and the privilege bits.
#include "TransferElements.h"

#include <mfc/CString.h>

namespace TargetRules {

constexpr int kTypeCount = 16;
// The type list's text and ODBC code at an index of the list.
const char* TypeText(int index);
short TypeCode(int index);
// The list index of a code; BIT and TINYINT read as DECIMAL, an unknown
// code as index 0.
int TypeIndex(short code);
// CHAR, VARCHAR and the long and graphic kinds: the second field is a CCSID.
bool IsCharacterType(short code);

// How the two fields of a type show: hidden fields are disabled as well.
struct TypeLayout {
  short type;         // the type after BIT and TINYINT become DECIMAL
  UINT firstLabel;    // 0: hidden
  UINT secondLabel;   // 0: hidden
  int firstValue;     // -1: kept as typed
  int secondValue;    // -1: kept as typed
};
TypeLayout LayoutOf(short code);
// The length a type always has (INTEGER 10 ...), -1 for one typed.
int FixedLength(short code);
// The value DEFAULT proposes for a type.
CString DefaultFor(short code);

// A column name the table can take: not empty, a quote closed, at most 30
// characters as written; 308, 309 or 0 (passes), and false for the others.
bool ColumnNameAcceptable(const CString& name, UINT& message);
// The message of a collection or table name whose identifier form is
// refused (308 too long, 309 a double-byte lead byte), else 0.
UINT IdentifierMessage(const CString& quoted);

// The property a change makes the table need re-creating for (its string
// id), else 0 with the alteration marks on the changed column.
UINT RecreateReason(const CTargetColumn& stored, const CTargetColumn& before, CTargetColumn& changed);

// "I_" and the table, with the next number when indexes are listed.
CString ProposedIndexName(const CString& table, int listed);
// The distinct values typed: a number in the 32-bit range, else 0.
long ReadDistinctValues(const CString& text);

// The seven privileges of PUBLIC in their order: bit and check box.
struct Privilege {
  int bit;
  int control;
};
extern const Privilege kPrivileges[7];

}  // namespace TargetRules
