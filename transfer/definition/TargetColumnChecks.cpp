// Column checks of the target side: which stored types ALTER COLUMN turns
// into a new one without loss, and whether a source result fits the
// target columns.
#include "TargetText.h"

#include <mfc/KvHooks.h>

#include <initializer_list>

namespace {

bool OneOf(short type, std::initializer_list<short> types) {
  for (short candidate : types)
    if (type == candidate) return true;
  return false;
}

// A stored text type into a longer or equal one of the given kinds.
bool Widens(const CTargetColumn& stored, const CTargetColumn& changed, std::initializer_list<short> types) {
  return OneOf(changed.m_nSqlType, types) && changed.m_nPrecision >= stored.m_nPrecision;
}

// A stored number of the given precision and scale into INTEGER or SMALLINT
// only when no fraction goes; into the other decimal kind when it grows.
bool DecimalFits(const CTargetColumn& stored, const CTargetColumn& changed, short otherDecimal) {
  const short type = changed.m_nSqlType;
  // Eight digits reach 99999999, within INTEGER, and four digits reach 9999, within SMALLINT. So
  // DECIMAL(8,0) may become INTEGER and DECIMAL(4,0) SMALLINT, while DECIMAL(8,2) may become
  // neither.
  if (type == kTypeInteger) return stored.m_nScale == 0 && stored.m_nPrecision < 9;
  if (type == kTypeSmallInt) return stored.m_nScale == 0 && stored.m_nPrecision < 5;
  // DECIMAL(7,2) into NUMERIC(9,2) passes; into NUMERIC(9,1) it fails on the scale.
  return type == otherDecimal && changed.m_nPrecision >= stored.m_nPrecision && changed.m_nScale >= stored.m_nScale;
}

// Each case lists other types than the stored one, so a change of length within one type gives
// false here: CHAR(10) to VARCHAR(20) passes, CHAR(10) to CHAR(20) does not.
bool Alterable(const CTargetColumn& stored, const CTargetColumn& changed) {
  const short to = changed.m_nSqlType;
  switch (stored.m_nSqlType) {
    case kTypeVarGraphic: return Widens(stored, changed, {kTypeGraphic});
    case kTypeGraphic: return Widens(stored, changed, {kTypeVarGraphic});
    case kTypeBit: return OneOf(to, {kTypeTinyInt, kTypeSmallInt, kTypeInteger, kTypeBigInt, kTypeNumeric, kTypeDecimal});
    case kTypeTinyInt: return OneOf(to, {kTypeSmallInt, kTypeInteger, kTypeBigInt, kTypeNumeric, kTypeDecimal});
    // A 64-bit integer has at most 19 digits; the test asks for more room than that, so
    // DECIMAL(20) is refused and DECIMAL(21) accepted.
    case kTypeBigInt: return OneOf(to, {kTypeNumeric, kTypeDecimal}) && changed.m_nPrecision >= 21;
    case kTypeVarBinary: return Widens(stored, changed, {kTypeChar, kTypeVarChar, kTypeLongVarChar, kTypeBinary});
    case kTypeBinary: return Widens(stored, changed, {kTypeChar, kTypeVarChar, kTypeLongVarChar, kTypeVarBinary});
    case kTypeLongVarChar: return Widens(stored, changed, {kTypeChar, kTypeVarChar, kTypeBinary, kTypeVarBinary});
    case kTypeChar: return Widens(stored, changed, {kTypeVarChar, kTypeLongVarChar, kTypeBinary, kTypeVarBinary});
    case kTypeNumeric: return DecimalFits(stored, changed, kTypeDecimal);
    case kTypeDecimal: return DecimalFits(stored, changed, kTypeNumeric);
    case kTypeInteger:
      return to == kTypeBigInt || (OneOf(to, {kTypeNumeric, kTypeDecimal}) && changed.m_nPrecision >= 9);
    case kTypeSmallInt: return OneOf(to, {kTypeInteger, kTypeBigInt, kTypeNumeric, kTypeDecimal});
    case kTypeFloat: return to == kTypeDouble;
    case kTypeDouble: return to == kTypeFloat;
    case kTypeVarChar: return Widens(stored, changed, {kTypeChar, kTypeLongVarChar, kTypeBinary, kTypeVarBinary});
    default: return false;
  }
}

bool IsNumeric(short type) {
  return OneOf(type, {kTypeBit, kTypeTinyInt, kTypeSmallInt, kTypeInteger, kTypeBigInt, kTypeNumeric, kTypeDecimal,
                      kTypeFloat, kTypeReal, kTypeDouble});
}

// Binary types count as character here, so the length check in PairProblems also covers CHAR into
// BINARY.
bool IsCharacter(short type) { return OneOf(type, {kTypeChar, kTypeVarChar, kTypeBinary, kTypeVarBinary}); }

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Exactly one of the two has the type.
bool OnlyOne(short a, short b, short type) { return (a == type) != (b == type); }

// Floating sources are judged by type alone: REAL goes into REAL, FLOAT or DOUBLE, but DOUBLE into
// REAL is a problem.
void NumberProblems(const CTargetColumn& s, const CTargetColumn& t, CString& problems) {
  if (s.m_nSqlType == kTypeReal) {
    if (!OneOf(t.m_nSqlType, {kTypeReal, kTypeFloat, kTypeDouble})) problems += Text(61467);
  } else if (OneOf(s.m_nSqlType, {kTypeFloat, kTypeDouble})) {
    if (!OneOf(t.m_nSqlType, {kTypeFloat, kTypeDouble})) problems += Text(61467);
  } else {
    // Both checks can report: DECIMAL(9,4) into DECIMAL(7,2) adds the precision text and the scale
    // text.
    if (s.m_nPrecision > t.m_nPrecision) problems += Text(61467);
    if (s.m_nScale > t.m_nScale) problems += Text(61491);
  }
}

// Joins the message texts for one source and target pair; an empty result means the pair fits.
CString PairProblems(const CTargetColumn& s, const CTargetColumn& t) {
  CString problems;
  const short a = s.m_nSqlType, b = t.m_nSqlType;
  if (s.IsNullable() && !t.IsNullable()) problems += Text(61461);
  // The chain reports the first mismatch of kind and stops. DATE into INTEGER gives 61462 alone,
  // and DATE into TIMESTAMP gives 61463 without 61465.
  if (IsNumeric(a) != IsNumeric(b)) problems += Text(61462);
  else if (OnlyOne(a, b, kTypeDate)) problems += Text(61463);
  else if (OnlyOne(a, b, kTypeTime)) problems += Text(61464);
  else if (OnlyOne(a, b, kTypeTimestamp)) problems += Text(61465);
  if (IsCharacter(a) && IsCharacter(b) && s.m_nPrecision > t.m_nPrecision) problems += Text(61466);
  if (IsNumeric(a) && IsNumeric(b)) NumberProblems(s, t, problems);
  return problems;
}

}  // namespace

// More than a question: a TRUE answer also marks the changed column, while FALSE leaves it
// unmarked.
BOOL CanAlterType(const CTargetColumn& stored, CTargetColumn& changed) {
  if (!Alterable(stored, changed)) return FALSE;
  changed.SetAlterMark(CTargetColumn::TypeChanged);
  return TRUE;
}

// Pairs the columns by position, not by name, and gathers the problems of all pairs before
// answering. Column problems are appended to what the message already holds, but a differing count
// replaces it. Two empty arrays fit.
BOOL CheckCompatibility(const CTargetColumnArray& target, const CTargetColumnArray& source, CString& message) {
  // Must come before the loop, which indexes the source by the target's size.
  if (target.GetSize() != source.GetSize()) {
    message.Format(16890, source.GetSize(), target.GetSize());
    return FALSE;
  }
  BOOL fits = TRUE;
  for (int i = 0; i < target.GetSize(); ++i) {
    const CString problems = PairProblems(*source[i], *target[i]);
    if (problems.IsEmpty()) continue;
    CString heading;
    heading.Format(61468, (LPCTSTR)target[i]->m_strName);
    message += heading + problems;
    fits = FALSE;
  }
  if (!fits) message += "\r\n";
  return fits;
}

BOOL CheckCompatibilityMessage(const CTargetColumnArray& target, const CTargetColumnArray& source, CString& text) {
  if (CheckCompatibility(target, source, text)) return TRUE;
  // FindTarget sets this flag to 1 for a table it found, so the closing sentence depends on
  // whether the columns stand for a found table. It is added after the column problems.
  text += Text(target.m_nFlag ? 16892 : 16893);
  return FALSE;
}
