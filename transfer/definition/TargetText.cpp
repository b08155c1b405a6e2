/*
 * Writes the pieces of DB2/400 SQL for a target table: names, types, defaults, labels, indexes and
 * the CREATE TABLE text. Nothing here runs SQL; the texts go back to callers that do. A column
 * definition is built up from its name, TypeOf and Constraints, and CreateTableText joins these
 * into one statement. A default goes into CREATE TABLE just as it was typed, so IsOneDefaultValue
 * decides whether it is a single value: CheckDefault asks it before a table is made,
 * DefaultValueText for an ALTER COLUMN.
 */
#include "TargetText.h"

#include "RunLog.h"
#include "StoredValues.h"

#include <DulSqlReference.h>
#include <DulString.h>
#include <mfc/KvHooks.h>

#include <cctype>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace {

constexpr UINT kDefaultNotOneValue = 16931;

// The binary types are absent because TypeOf writes them as FOR BIT DATA, which takes no CCSID.
bool TakesCcsid(short type) {
  return type == kTypeChar || type == kTypeWChar || type == kTypeVarChar || type == kTypeGraphic ||
         type == kTypeVarGraphic;
}

CString Formatted(const char* format, int first, int second = 0) {
  CString text;
  text.Format(format, first, second);
  return text;
}

// The DB2/400 type of the column with its CCSID clause.
CString TypeOf(const CTargetColumn& column) {
  const int p = column.m_nPrecision, s = column.m_nScale;
  CString text;
  switch (column.m_nSqlType) {
    case kTypeChar: case kTypeWChar: text = Formatted("CHAR(%d)", p); break;
    case kTypeVarChar: text = Formatted("VARCHAR(%d)", p); break;
    case kTypeGraphic: text = Formatted("GRAPHIC(%d)", p); break;
    case kTypeVarGraphic: text = Formatted("VARGRAPHIC(%d)", p); break;
    case kTypeBinary: text = Formatted("CHAR(%d) FOR BIT DATA", p); break;
    case kTypeVarBinary: text = Formatted("VARCHAR(%d) FOR BIT DATA", p); break;
    case kTypeNumeric: text = Formatted("NUMERIC(%d,%d)", p, s); break;
    case kTypeDecimal: text = Formatted("DECIMAL(%d,%d)", p, s); break;
    case kTypeInteger: text = "INT"; break;
    case kTypeSmallInt: text = "SMALLINT"; break;
    case kTypeFloat: text = "FLOAT"; break;
    case kTypeReal: text = "REAL"; break;
    case kTypeDouble: text = "DOUBLE PRECISION"; break;
    case kTypeDate: text = "DATE"; break;
    case kTypeTime: text = "TIME"; break;
    case kTypeTimestamp: text = "TIMESTAMP"; break;
    // This type and the two below are stored as decimals wide enough for their digits: 19 at most
    // for a signed 64-bit integer, 3 for a one-byte integer and 1 for a bit.
    case kTypeBigInt: text = "DECIMAL(20)"; break;
    case kTypeTinyInt: text = "DECIMAL(3)"; break;
    case kTypeBit: text = "DECIMAL(1)"; break;
    default: text = "Undefined"; break;
  }
  // CHAR with precision 10 and CCSID 37 gives CHAR(10) CCSID 37; a CCSID of 0 means none is set
  // and adds no clause.
  if (TakesCcsid(column.m_nSqlType) && column.m_nCcsid != 0) text += Formatted(" CCSID %d", column.m_nCcsid);
  return text;
}

// NOT NULL, DEFAULT and PRIMARY KEY as the column has them.
CString Constraints(const CTargetColumn& column) {
  CString text;
  if (!column.IsNullable()) text += " NOT NULL";
  // The default is added without quoting or checking, so CreateTableText calls CheckDefault before
  // it asks for the column's text.
  if (!column.m_strDefault.IsEmpty()) text += " DEFAULT " + column.m_strDefault;
  if (column.IsKey()) text += " PRIMARY KEY";
  return text;
}

// Start is the index of the opening quote. The closing quote must be the last character, and
// quotes between them must come in pairs: 'O''Brien' passes, while 'a','b' fails at the quote
// after a.
bool IsQuotedLiteral(const CString& text, int start) {
  const int last = text.GetLength() - 1;
  if (last <= start || text[start] != '\'' || text[last] != '\'') return false;
  for (int i = start + 1; i < last; ++i) {
    if (text[i] != '\'') continue;
    // The bound keeps the closing quote from serving as half of a pair, so 'a'' is refused.
    if (i + 1 < last && text[i + 1] == '\'') ++i;
    else return false;
  }
  return true;
}

bool IsNumberLiteral(const CString& text) {
  int i = 0, digits = 0;
  const int length = text.GetLength();
  auto skipDigits = [&] {
    while (i < length && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  };
  if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
  skipDigits();
  if (i < length && text[i] == '.') ++i, skipDigits();
  if (digits == 0) return false;
  if (i < length && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
    // Counted afresh, so that digits before the E cannot make up for a missing exponent.
    digits = 0;
    skipDigits();
    if (digits == 0) return false;
  }
  // Text left over after the number makes it no literal: 0 NOT NULL stops at index 1 and is
  // refused.
  return i == length;
}

// The statement text with single quotes doubled, for a literal.
CString Doubled(const CString& text) {
  CString doubled = text;
  doubled.Replace("'", "''");
  return doubled;
}

// "%f" in the C locale whatever the user's.
CString FixedText(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text.setf(std::ios::fixed);
  text.precision(6);
  text << value;
  return CString(text.str().c_str());
}

// Reads with a point as the decimal sign whatever the user's locale; text that does not start with
// a number gives 0.
double CValue(const CString& text) {
  std::istringstream in(static_cast<const char*>(text));
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  return value;
}

// Cut and padded to exactly 20 characters, so the next line of a heading starts in its own place.
CString HeadingLine(const CString& heading) { return PaddedText(LeftCharacters(heading, 20), 20); }

}  // namespace

CString SqlName(const CString& name) {
  DulString quoted(name);
  DulSqlReference().QuoteIdentifier(quoted, '"', nullptr);
  return CString(quoted);
}

// The two parts are quoted separately to keep the dot outside the quotes. Without an owner there
// is no leading dot.
CString QualifiedName(const CString& owner, const CString& table) {
  return owner.IsEmpty() ? SqlName(table) : SqlName(owner) + "." + SqlName(table);
}

// Decides whether the text is one value and nothing more: a known register in any case, a quoted
// or hexadecimal literal, or a number. Blanks around it are ignored, but an empty text is refused.
bool IsOneDefaultValue(const CString& text) {
  static const char* const kRegisters[] = {"NULL", "USER", "CURRENT DATE", "CURRENT TIME", "CURRENT TIMESTAMP",
                                           "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT SERVER",
                                           "CURRENT TIMEZONE"};
  CString value = text;
  value.TrimLeft();
  value.TrimRight();
  for (const char* known : kRegisters)
    if (value.CompareNoCase(known) == 0) return true;
  // For X'00FF' the quote test starts at index 1, after the X.
  if (value.GetLength() > 1 && (value[0] == 'X' || value[0] == 'x') && IsQuotedLiteral(value, 1)) return true;
  return IsQuotedLiteral(value, 0) || IsNumberLiteral(value);
}

BOOL CheckDefault(const CTargetColumn& column) {
  // An empty default means the column has none, so it passes here although IsOneDefaultValue would
  // refuse it.
  if (column.m_strDefault.IsEmpty() || IsOneDefaultValue(column.m_strDefault)) return TRUE;
  CString text;
  text.Format(kDefaultNotOneValue, (LPCTSTR)column.m_strName, (LPCTSTR)column.m_strDefault);
  LogText(text + "\n");
  AfxMessageBox(text, MB_OK);
  return FALSE;
}

CString GetTypeText(const CTargetColumn& column) { return TypeOf(column) + Constraints(column); }

CString GetTypeNameText(const CTargetColumn& column) {
  CString text = column.m_strTypeName;
  // DECIMAL with precision 9 and scale 2 gives DECIMAL(9,2), with scale 0 DECIMAL(9), and with
  // precision 0 the bare type name.
  if (column.m_nPrecision != 0) {
    text += Formatted("(%d", column.m_nPrecision);
    if (column.m_nScale != 0) text += Formatted(",%d", column.m_nScale);
    text += ")";
  }
  if (TakesCcsid(column.m_nSqlType) && column.m_nCcsid != 0) text += Formatted(" CCSID %d", column.m_nCcsid);
  return text + Constraints(column);
}

CString GetColumnDefinition(const CTargetColumn& column) {
  CString text = SqlName(column.m_strName);
  const CString& system = column.m_strSystemName;
  // The FOR clause is left out when it would add nothing: no system name, one that starts with a
  // quote and a blank, or one equal to the column name apart from case.
  if (!system.IsEmpty() && system.Left(2) != "\" " && system.CompareNoCase(column.m_strName) != 0)
    text += " FOR " + SqlName(system);
  return text + " " + GetTypeText(column);
}

CString GetTextClause(const CTargetColumn& column) {
  return SqlName(column.m_strName) + " TEXT IS '" + Doubled(column.m_strDescription) + "'";
}

CString GetHeadingClause(const CTargetColumn& column) {
  // Cut first, then quotes doubled: a doubled quote is never cut in half.
  CString heading;
  // A second line forces the first to its full 20 characters even when that is empty. Order and No
  // give Order with 15 blanks, then No with 18. With both empty the clause sets an empty heading.
  if (!column.m_strHeading2.IsEmpty()) heading = HeadingLine(column.m_strHeading1) + HeadingLine(column.m_strHeading2);
  else if (!column.m_strHeading1.IsEmpty()) heading = HeadingLine(column.m_strHeading1);
  return SqlName(column.m_strName) + " IS '" + Doubled(heading) + "'";
}

CString GetShortText(const CString& sql) {
  CString text = sql;
  if (sql.Left(6) == "SELECT") {
    const int from = sql.Find(" FROM ");
    // Drops the column list to leave room for the rest: SELECT A, B FROM T becomes SELECT FROM T.
    // The test is for capitals, so a lower-case select is just cut to 128.
    if (from >= 0) text = "SELECT" + sql.Mid(from);
  }
  return LeftCharacters(text, 128);
}

CString GetKeyList(const CTargetIndex& index) {
  // No columns give no text at all, rather than an empty pair of parentheses.
  if (index.m_columns.GetSize() == 0) return CString();
  CString list;
  for (int i = 0; i < index.m_columns.GetSize(); ++i) {
    const CIndexColumn& key = *index.m_columns[i];
    if (i > 0) list += ", ";
    list += SqlName(key.m_strColumnName);
    if (key.m_nSort == CIndexColumn::Ascending) list += " ASC";
    else if (key.m_nSort == CIndexColumn::Descending) list += " DESC";
  }
  return "(" + list + ")";
}

CString GetIndexText(const CTargetIndex& index) {
  static const char* const kKinds[] = {"INDEX ", "UNIQUE INDEX ", "UNIQUE WHERE NOT NULL INDEX ", "ENCODED VECTOR "};
  // A type outside 1 to 3 is written as a plain index; GetCreateIndex applies the same rule.
  const int kind = index.m_nIndexType >= 1 && index.m_nIndexType <= 3 ? index.m_nIndexType : 0;
  CString text = kKinds[kind] + SqlName(index.m_strName) + GetKeyList(index);
  if (index.m_nDistinctValues > 0) text += Formatted(" WITH %d DISTINCT VALUES", index.m_nDistinctValues);
  return text;
}

// The table must arrive already qualified, as it is added unchanged, while the index name is
// qualified here with the owner. GetDropIndex builds the same name, which lets CreateIndexes drop
// what an earlier save created.
CString GetCreateIndex(const CTargetIndex& index, const CString& table, const CString& owner) {
  static const char* const kKinds[] = {"CREATE INDEX ", "CREATE UNIQUE INDEX ", "CREATE UNIQUE WHERE NOT NULL INDEX ",
                                       "CREATE ENCODED VECTOR INDEX "};
  const int kind = index.m_nIndexType >= 1 && index.m_nIndexType <= 3 ? index.m_nIndexType : 0;
  CString text = kKinds[kind] + QualifiedName(owner, index.m_strName) + " ON " + table + GetKeyList(index);
  if (index.m_nDistinctValues > 0) text += Formatted(" WITH %d DISTINCT VALUES", index.m_nDistinctValues);
  return text;
}

CString GetDropIndex(const CTargetIndex& index, const CString& owner) {
  return "DROP INDEX " + QualifiedName(owner, index.m_strName);
}

BOOL CreateTableText(const CTargetColumnArray& columns, bool stamped, const CString& target, CString& text) {
  CString list;
  if (stamped) list = CString(kStampColumn) + " TIMESTAMP NOT NULL";
  for (int i = 0; i < columns.GetSize(); ++i) {
    const CTargetColumn& column = *columns[i];
    // Returns before text is assigned, so the caller's string is unchanged when a default is
    // refused.
    if (!CheckDefault(column)) return FALSE;
    // Tests the list and not the index, because the stamp column may already stand ahead of the
    // first column.
    if (!list.IsEmpty()) list += ",";
    list += GetColumnDefinition(column);
  }
  text = "create table " + target + "(" + list + ")";
  return TRUE;
}

// Frees the stamp column's name, which CreateTableText may need for its own column, and returns
// the new names joined by commas, or an empty text when nothing was renamed.
CString RenameReservedColumns(CTargetColumnArray& columns) {
  auto taken = [&](const CString& name) {
    for (int i = 0; i < columns.GetSize(); ++i)
      if (columns[i]->m_strName == name) return true;
    return false;
  };
  CString renamed;
  // Lives outside the loop so that a second renamed column continues from the last number. The
  // bound of 9997 keeps names such as COLUMN9997 at ten characters, as they also become system
  // names.
  int number = 0;
  for (int i = 0; i < columns.GetSize(); ++i) {
    if (columns[i]->m_strName != kStampColumn) continue;
    CString name;
    do name = Formatted("COLUMN%d", ++number);
    while (taken(name) && number < 9997);
    columns[i]->m_strName = columns[i]->m_strSystemName = name;
    renamed += (renamed.IsEmpty() ? "" : ", ") + name;
  }
  return renamed;
}

// Gives the default in the form SET DEFAULT needs for the column's type. FALSE means no usable
// value, either from the text itself or because the type has no case here; value may have been set
// even so.
BOOL DefaultValueText(const CTargetColumn& column, CString& value) {
  const CString& text = column.m_strDefault;
  switch (column.m_nSqlType) {
    case kTypeChar: case kTypeVarChar: case kTypeGraphic: case kTypeVarGraphic: case kTypeBinary:
    case kTypeVarBinary: case kTypeDate: case kTypeTime: case kTypeTimestamp:
      value = text;
      return IsOneDefaultValue(text);
    case kTypeInteger: case kTypeSmallInt:
      // Rewritten from the parsed number: 12.7 becomes 12, and text without a leading number
      // becomes 0.
      value.Format("%ld", std::strtol(text, nullptr, 10));
      return TRUE;
    case kTypeNumeric: case kTypeDecimal:
      // The number as written: a fraction stays.
      value = text;
      value.TrimLeft();
      value.TrimRight();
      // The quote test refuses literals that IsOneDefaultValue accepts, so '5' fails for a decimal
      // column while 5.25 and NULL pass.
      return IsOneDefaultValue(value) && value.Find('\'') < 0;
    case kTypeReal: case kTypeDouble:
      // Written with six decimals and a point: 1.5 becomes 1.500000.
      value = FixedText(CValue(text));
      return TRUE;
    default:
      return FALSE;
  }
}
