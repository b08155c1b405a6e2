#pragma once
// The target side's SQL text: column types and definitions, CREATE TABLE,
// column texts and headings, indexes, statement descriptions, and which
// stored types ALTER COLUMN can change without loss. Every name goes in as
// the host reads one name (quoted where it must be).
#include "TransferElements.h"

class CTransferDefinition;

// ODBC type codes of the target columns.
enum TargetSqlType : short {
  kTypeChar = 1, kTypeNumeric = 2, kTypeDecimal = 3, kTypeInteger = 4, kTypeSmallInt = 5, kTypeFloat = 6,
  kTypeReal = 7, kTypeDouble = 8, kTypeDate = 9, kTypeTime = 10, kTypeTimestamp = 11, kTypeVarChar = 12,
  kTypeLongVarChar = -1, kTypeBinary = -2, kTypeVarBinary = -3, kTypeBigInt = -5, kTypeTinyInt = -6, kTypeBit = -7,
  kTypeWChar = -8, kTypeGraphic = -95, kTypeVarGraphic = -96
};

constexpr const char* kStampColumn = "KV_TRANSFER_TIME";

// The name as one identifier of a statement; a quoted name stays as it is.
CString SqlName(const CString& name);
// OWNER.TABLE, or the table alone without an owner.
CString QualifiedName(const CString& owner, const CString& table);
// The default is one literal, NULL or special register.
bool IsOneDefaultValue(const CString& text);

CString GetTypeText(const CTargetColumn& column);
CString GetTypeNameText(const CTargetColumn& column);
CString GetColumnDefinition(const CTargetColumn& column);
CString GetTextClause(const CTargetColumn& column);
CString GetHeadingClause(const CTargetColumn& column);
// A statement's description: a SELECT without its column list, at most 128.
CString GetShortText(const CString& sql);
CString GetKeyList(const CTargetIndex& index);
CString GetIndexText(const CTargetIndex& index);
CString GetCreateIndex(const CTargetIndex& index, const CString& table, const CString& owner);
CString GetDropIndex(const CTargetIndex& index, const CString& owner);
// The CREATE TABLE text of the definition's columns, after the time-stamp
// column when its rows are stamped; FALSE, with the column named in a
// message, when a column's default is more than one value.
BOOL CreateTableText(const CTransferDefinition& definition, const CString& target, CString& text);
BOOL CreateTableText(const CTargetColumnArray& columns, bool stamped, const CString& target, CString& text);
// The SET DEFAULT value of the column's type, numbers in the C locale and a
// decimal's fraction kept; FALSE when the type has none or the default is
// more than one value.
BOOL DefaultValueText(const CTargetColumn& column, CString& value);
// FALSE, shown and logged, when the column's default is more than one value.
BOOL CheckDefault(const CTargetColumn& column);

// TRUE when ALTER COLUMN turns the stored type into the new one without
// loss; then the new column gets alteration mark 1.
BOOL CanAlterType(const CTargetColumn& stored, CTargetColumn& changed);
// Renames each column named exactly KV_TRANSFER_TIME to the first free
// COLUMNn; the new names joined by ", ".
CString RenameReservedColumns(CTargetColumnArray& columns);
// TRUE when the source result fits the target columns, else the problems.
BOOL CheckCompatibility(const CTargetColumnArray& target, const CTargetColumnArray& source, CString& message);
BOOL CheckCompatibilityMessage(const CTargetColumnArray& target, const CTargetColumnArray& source, CString& text);
