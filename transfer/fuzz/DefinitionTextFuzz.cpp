// The target side's SQL text over any names, types, lengths, defaults,
// descriptions and headings: no text the editor runs reads as more than one
// statement or one of another kind, so nothing a name or value holds starts
// another, and a default that is more than one value is refused.
#include "PsrNodeCodes.h"
#include "SqlPsr.h"
#include "TargetText.h"

#include <mfc/KvHooks.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr short kTypes[] = {kTypeChar, kTypeVarChar, kTypeGraphic, kTypeVarGraphic, kTypeBinary, kTypeVarBinary,
                            kTypeNumeric, kTypeDecimal, kTypeInteger, kTypeSmallInt, kTypeFloat, kTypeReal,
                            kTypeDouble, kTypeDate, kTypeTime, kTypeTimestamp, kTypeBigInt, kTypeTinyInt, kTypeBit};

int Answer(LPCTSTR, UINT, UINT) { return IDOK; }

CString Text(FuzzedDataProvider& input, size_t most) { return CString(input.ConsumeRandomLengthString(most).c_str()); }

// The text is never more than one statement, and one of the kind when it
// reads at all: the stored statements' parser knows more keywords than the
// host's name rule quotes (CONNECT), so a text may not read there.
void OneStatement(const CString& sql, int kind) {
  SqlPsr parser(sql);
  if (parser.inError()) return;
  if (parser.numStmts() != 1 || parser.getStmtType(0) != kind) {
    std::fprintf(stderr, "not one statement of kind %d: %s\n", kind, static_cast<const char*>(sql));
    std::abort();
  }
}

CTargetColumn Column(FuzzedDataProvider& input) {
  CTargetColumn column;
  column.m_strName = Text(input, 40);
  if (column.m_strName.IsEmpty()) column.m_strName = "C";
  column.m_strSystemName = Text(input, 12);
  column.m_nSqlType = input.PickValueInArray(kTypes);
  column.m_nPrecision = input.ConsumeIntegralInRange<short>(1, 31);
  column.m_nScale = input.ConsumeIntegralInRange<short>(0, column.m_nPrecision);
  column.m_nCcsid = input.ConsumeIntegralInRange<long>(0, 65535);
  column.m_nColFlags = input.ConsumeIntegralInRange<int>(0, 5);
  column.m_strDefault = Text(input, 30);
  column.m_strDescription = Text(input, 50);
  column.m_strHeading1 = Text(input, 30);
  column.m_strHeading2 = Text(input, 30);
  return column;
}

void ColumnTexts(const CTargetColumn& column, const CString& table) {
  OneStatement("LABEL ON COLUMN " + table + "." + GetTextClause(column), rxpsr::LabelOn);
  OneStatement("LABEL ON COLUMN " + table + "." + GetHeadingClause(column), rxpsr::LabelOn);
  CString value;
  if (DefaultValueText(column, value) && !value.IsEmpty())
    OneStatement("ALTER TABLE " + table + " ALTER COLUMN " + SqlName(column.m_strName) + " SET DEFAULT " + value,
                 rxpsr::AlterTable);
}

void IndexTexts(FuzzedDataProvider& input, const CTargetColumnArray& columns, const CString& owner,
                const CString& table) {
  CTargetIndex index;
  index.m_strName = Text(input, 32);
  if (index.m_strName.IsEmpty()) index.m_strName = "I";
  index.m_nIndexType = input.ConsumeIntegralInRange<short>(0, 3);
  index.m_nDistinctValues = input.ConsumeIntegralInRange<long>(0, 100000);
  for (int i = 0; i < columns.GetSize(); ++i)
    index.m_columns.Add(new CIndexColumn(columns[i]->m_strName, input.ConsumeIntegralInRange<int>(0, 2), 0));
  OneStatement(GetCreateIndex(index, table, owner), rxpsr::CreateIndex);
  OneStatement(GetDropIndex(index, owner), rxpsr::DropStatement);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KvSetMessageBoxHandler(&Answer);
  FuzzedDataProvider input(data, size);
  const CString owner = Text(input, 20), table = QualifiedName(owner, Text(input, 20) + "T");
  CTargetColumnArray columns;
  const int count = input.ConsumeIntegralInRange<int>(1, 4);
  for (int i = 0; i < count; ++i) columns.Add(Column(input));
  CString sql;
  if (CreateTableText(columns, input.ConsumeBool(), table, sql)) OneStatement(sql, rxpsr::CreateTable);
  for (int i = 0; i < count; ++i) {
    // A default that is not one value never reaches a statement.
    const CString& value = columns[i]->m_strDefault;
    if (!value.IsEmpty() && !IsOneDefaultValue(value) && CheckDefault(*columns[i])) std::abort();
    ColumnTexts(*columns[i], table);
  }
  IndexTexts(input, columns, owner, table);
  return 0;
}
