/*
 * Holds the target pages' decisions as functions that take plain values and keep nothing between
 * calls. One table ties the data type list's texts to type codes, and the layout, length and
 * default rules switch on those codes. The name tests give message numbers for the page to show.
 * RecreateReason compares three states of a column and tells a change that needs a new table from
 * one that can be altered in place.
 */
#include "TargetRules.h"

#include "IndexRules.h"
#include "TargetText.h"

#include <DulProfileInfo.h>
#include <KvQtString.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace TargetRules {
namespace {

struct TypeEntry {
  const char* text;
  short code;
};
// The row order is the list index that TypeText, TypeCode and TypeIndex share, so moving a row
// moves the type in the list. A missing row would leave a null text at the end.
constexpr TypeEntry kTypes[kTypeCount] = {
    {"CHAR", kTypeChar},           {"VARCHAR", kTypeVarChar},  {"INTEGER", kTypeInteger},
    {"SMALLINT", kTypeSmallInt},   {"REAL", kTypeReal},        {"DOUBLE PRECISION", kTypeDouble},
    {"DECIMAL", kTypeDecimal},     {"NUMERIC", kTypeNumeric},  {"DATE", kTypeDate},
    {"TIME", kTypeTime},           {"TIMESTAMP", kTypeTimestamp}, {"CHAR FOR BIT DATA", kTypeBinary},
    {"VARCHAR FOR BIT DATA", kTypeVarBinary}, {"GRAPHIC", kTypeGraphic}, {"VARGRAPHIC", kTypeVarGraphic},
    {"FLOAT", kTypeFloat}};

constexpr short kTypeLongVarGraphic = -97;
constexpr UINT kPrecision = 180, kScale = 181, kLength = 182, kCcsid = 183;
constexpr UINT kDataType = 61455, kPrecisionChange = 61456, kNullSetting = 61458, kDefaultSetting = 61459,
               kScaleChange = 61460, kCcsidChange = 61488;
constexpr int kMaxColumnName = 30;
constexpr int kMaxIdentifier = 128;

int Characters(const CString& text) { return static_cast<int>(KvToQString(text).length()); }

bool HasDoubleByte(const CString& name) {
  return IndexRules::DoubleByteCharacters(name, DulProfileInfo::JapaneseCalendar()) > 0;
}

}  // namespace

const Privilege kPrivileges[7] = {{0x01, 1090}, {0x02, 1047}, {0x04, 1092}, {0x08, 1093},
                                  {0x10, 1094}, {0x20, 1095}, {0x40, 1096}};

const char* TypeText(int index) { return kTypes[index].text; }
short TypeCode(int index) { return kTypes[index].code; }

int TypeIndex(short code) {
  // These three have no row of their own; DECIMAL stands in, so BIGINT gives index 6.
  if (code == kTypeBit || code == kTypeTinyInt || code == kTypeBigInt) code = kTypeDecimal;
  for (int i = 0; i < kTypeCount; ++i)
    if (kTypes[i].code == code) return i;
  return 0;
}

bool IsCharacterType(short code) {
  return code == kTypeChar || code == kTypeVarChar || code == kTypeLongVarChar || code == kTypeGraphic ||
         code == kTypeVarGraphic || code == kTypeLongVarGraphic;
}

TypeLayout LayoutOf(short code) {
  // Character types leave here first, since the switch below has no case for them and its default
  // gives no CCSID field.
  if (IsCharacterType(code)) return {code, kLength, kCcsid, -1, -1};
  switch (code) {
    case kTypeDecimal:
    case kTypeNumeric: return {code, kPrecision, kScale, -1, -1};
    // The DDL writes these as decimals, so the page shows and applies them so.
    case kTypeBigInt: return {kTypeDecimal, kPrecision, kScale, 20, 0};
    case kTypeBit: return {kTypeDecimal, kPrecision, kScale, 1, 0};
    case kTypeTinyInt: return {kTypeDecimal, kPrecision, kScale, 3, 0};
    case kTypeInteger: return {code, 0, 0, 10, 0};
    case kTypeSmallInt: return {code, 0, 0, 5, 0};
    case kTypeFloat:
    case kTypeDouble: return {code, 0, 0, 15, 0};
    case kTypeReal: return {code, 0, 0, 7, 0};
    case kTypeDate:
    case kTypeTime:
    case kTypeTimestamp: return {code, 0, 0, -1, -1};
    default: return {code, kLength, 0, -1, -1};
  }
}

// BIT, TINYINT and BIGINT give -1 here, while LayoutOf turns them into decimals with 1, 3 and 20
// digits.
int FixedLength(short code) {
  switch (code) {
    case kTypeInteger: return 10;
    case kTypeSmallInt: return 5;
    case kTypeFloat:
    case kTypeDouble: return 15;
    case kTypeReal: return 7;
    default: return -1;
  }
}

CString DefaultFor(short code) {
  // The result is SQL text with its quotes: varying types get an empty literal, fixed character
  // types one blank.
  switch (code) {
    case kTypeVarChar:
    case kTypeLongVarChar:
    case kTypeVarGraphic:
    case kTypeLongVarGraphic: return "''";
    case kTypeChar:
    case kTypeGraphic: return "' '";
    case kTypeBit: case kTypeTinyInt: case kTypeBigInt: case kTypeNumeric: case kTypeDecimal:
    case kTypeInteger: case kTypeSmallInt: case kTypeFloat: case kTypeReal: case kTypeDouble: return "0";
    case kTypeDate: return "CURRENT DATE";
    case kTypeTime: return "CURRENT TIME";
    case kTypeTimestamp: return "CURRENT TIMESTAMP";
    default: return "X'00'";
  }
}

bool ColumnNameAcceptable(const CString& name, UINT& message) {
  CString text = name;
  text.TrimLeft();
  text.TrimRight();
  message = 0;
  if (text.IsEmpty()) return false;
  // A lone quote has length 1 and fails here with message 0, so the caller gets false without a
  // message number.
  if (text[0] == '"' && (text.GetLength() < 2 || text[text.GetLength() - 1] != '"')) return false;
  // Quotes count towards the limit: 29 characters in quotes make 31 and give 308. A name that
  // breaks both rules reports the length.
  if (Characters(text) > kMaxColumnName) message = 308;
  else if (HasDoubleByte(text)) message = 309;
  return message == 0;
}

UINT IdentifierMessage(const CString& quoted) {
  if (Characters(quoted) > kMaxIdentifier) return 308;
  return HasDoubleByte(quoted) ? 309 : 0;
}

UINT RecreateReason(const CTargetColumn& stored, const CTargetColumn& before, CTargetColumn& changed) {
  changed.ClearAlterMarks();
  if (changed.IsEqual(stored)) return 0;
  if (changed.m_nSqlType != before.m_nSqlType && changed.m_nSqlType != stored.m_nSqlType &&
      !CanAlterType(stored, changed))
    return kDataType;
  // A property counts only when it differs from both the previous edit and the stored table.
  // Stored 10 and before 10: 12 sets LengthRaised, 8 returns kPrecisionChange.
  if (changed.m_nPrecision != before.m_nPrecision && changed.m_nPrecision != stored.m_nPrecision) {
    if (changed.m_nPrecision < stored.m_nPrecision) return kPrecisionChange;
    changed.SetAlterMark(CTargetColumn::LengthRaised);
  }
  if (changed.m_nScale != before.m_nScale && changed.m_nScale != stored.m_nScale) return kScaleChange;
  if (changed.IsNullable() != before.IsNullable() && changed.IsNullable() != stored.IsNullable()) {
    if (!changed.IsNullable()) return kNullSetting;
    changed.SetAlterMark(CTargetColumn::MadeNullable);
  }
  const bool hadDefault = (before.m_nColFlags & CTargetColumn::HasDefault) != 0;
  const bool hasDefault = (changed.m_nColFlags & CTargetColumn::HasDefault) != 0;
  if (hasDefault != hadDefault) {
    // A default can be set in place, but dropping one is an alteration only on a nullable column;
    // otherwise the table must be made again.
    if (hasDefault) changed.SetAlterMark(CTargetColumn::DefaultSet);
    else if (changed.IsNullable()) changed.SetAlterMark(CTargetColumn::DefaultDropped);
    else return kDefaultSetting;
  }
  if (changed.m_strDefault != before.m_strDefault) changed.SetAlterMark(CTargetColumn::DefaultSet);
  if (changed.m_nCcsid != before.m_nCcsid && changed.m_nCcsid != stored.m_nCcsid) return kCcsidChange;
  return 0;
}

CString ProposedIndexName(const CString& table, int listed) {
  CString name = "I_" + table;
  // With ORDERS, an empty list gives I_ORDERS and one listed index gives I_ORDERS2.
  if (listed > 0) {
    CString number;
    number.Format("%d", listed + 1);
    name += number;
  }
  return name;
}

long ReadDistinctValues(const CString& text) {
  CString value = text;
  value.TrimLeft();
  value.TrimRight();
  if (value.IsEmpty()) return 0;
  const char* start = value;
  char* end = nullptr;
  // strtoll leaves errno alone on success, so an old error would otherwise reject a good number.
  // Text such as "12a" stops before its end and gives 0.
  errno = 0;
  const long long number = std::strtoll(start, &end, 10);
  if (errno != 0 || *end != '\0' || end == start || number < INT_MIN || number > INT_MAX) return 0;
  return static_cast<long>(number);
}

}  // namespace TargetRules
