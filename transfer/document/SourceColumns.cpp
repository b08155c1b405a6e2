// The source columns of a definition, derived from the result description
// of its native statement on the source server, and its source tables with
// their libraries resolved.
#include "CTransferDoc.h"

#include "CTransferDefinition.h"
#include "DataSourceConnection.h"
#include "Db2Limits.h"
#include "DefinitionEdits.h"
#include "SourceColumnNames.h"
#include "StatementExecution.h"
#include "TransferTexts.h"

#include <DulColumnReference.h>
#include <DulColumnReferenceCore.h>
#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulFromClause.h>
#include <DulResultColumn.h>
#include <DulStatement.h>
#include <DulTableAlias.h>
#include <DulTableReferenceCore.h>
#include <mfc/KvHooks.h>

#include <algorithm>

namespace {

enum : UINT { IDS_NOT_DESCRIBABLE = 16938 };
constexpr long kMaxNameBytes = 129;

template <class Call>
DataEngineReturnStatus Repeated(Call call) {
  DataEngineReturnStatus status;
  // The same call is made again until it reports something other than StillExecuting, so callers
  // only have to tell success from failure. The caller is blocked until then.
  while ((status = call()) == StillExecuting) {
  }
  return status;
}

SelectItemNames ItemNames(const DulResultColumn& column) {
  SelectItemNames names;
  names.simple = column.IsSimpleColumn() != 0;
  names.references = column.GetNumberOfColumnReferences();
  column.GetSystemText(names.expression, 0, 1);
  const DulColumnReference* reference = column.GetColumnReferenceAt(0);
  // An item that is not one plain column returns here with its reference count and expression
  // already filled in; the namer needs both for such items, and takes the name itself from the
  // driver or the position.
  if (!names.simple || reference == nullptr) return names;
  const DulColumnReferenceCore& body = *reference->Body();
  names.name = body.ColumnName();
  names.systemName = body.ColumnSystemName();
  body.GetDescription(names.text);
  int isNull = 0;
  body.ColumnHeading1(isNull, names.heading1);
  body.ColumnHeading2(isNull, names.heading2);
  return names;
}

// The select items of the first member, read without their AS names.
std::vector<SelectItemNames> FirstMemberItems(DulSelectStatement& select) {
  std::vector<SelectItemNames> items;
  // Without a member there is no SelectClause(0) to read. The namer then finds no item at any
  // position and names every column by its number.
  if (select.NumberOfSubQueries() == 0) return items;
  const DulSelectClause& clause = select.SelectClause(0);
  for (int i = 0; i < clause.GetNumberOfColumns(); ++i)
    if (const DulResultColumn* column = clause.GetColumnAt(i)) items.push_back(ItemNames(*column));
  return items;
}

}  // namespace

// Prepares the native statement; one that describes no columns is run once to
// describe it, but only when the source was read as a SELECT: nothing
// read-only guards another statement.
BOOL CTransferDoc::DescribeSource(DulStatement* statement, short& count) {
  count = 0;
  if (!DulSucceeded(Repeated([&] { return statement->Prepare(m_strNativeSql); }))) {
    ShowStatementError(statement->StatementError());
    return FALSE;
  }
  statement->NumberOfResultColumns(count);
  // Preparing was enough to describe the columns, so the statement is not run.
  if (count > 0) return TRUE;
  if (!m_bSourceValid) {
    AfxMessageBox(IDS_NOT_DESCRIBABLE, MB_OK);
    return FALSE;
  }
  // Running may leave a cursor open; DescribedColumns closes it once the columns are read.
  if (!DulSucceeded(Repeated([&] { return statement->Execute(); }))) {
    ShowStatementError(statement->StatementError());
    return FALSE;
  }
  statement->NumberOfResultColumns(count);
  return TRUE;
}

// Replaces the definition's source columns and tables with what the source server reports. Without
// native SQL, a connection or a statement handle it returns early and keeps the previous ones. If
// the description fails, the columns are emptied and m_bSourceUndescribed is set, but the source
// tables stay as they were.
void CTransferDoc::DeriveSourceColumns() {
  if (m_strNativeSql.IsEmpty()) return;
  DataSourceConnection source(m_pSourceDataSource);
  DulStatement* statement = nullptr;
  if (source.Connection() == nullptr || !DulSucceeded(source.Connection()->AllocateStatement(statement))) return;
  short count = 0;
  CTransferDefinition& definition = *m_pDefinition;
  definition.m_bSourceUndescribed = !DescribeSource(statement, count);
  if (definition.m_bSourceUndescribed) {
    definition.SetSourceColumns(CTargetColumnArray());
  } else {
    definition.SetSourceColumns(DescribedColumns(statement, count));
    // AddSourceTables only adds, so the tables of the previous statement have to go first. They
    // are read from m_select, which matches the source only when it is valid; otherwise the list
    // stays empty.
    definition.ClearSourceTables();
    if (m_bSourceValid) AddSourceTables(statement);
  }
  source.Connection()->FreeStatement(statement);
}

CTargetColumnArray CTransferDoc::DescribedColumns(DulStatement* statement, short count) {
  CTargetColumnArray columns;
  // This switch is static and so shared by all result columns. It is off while the namer's items
  // are read, to get their texts without AS names, and must be set back to 1 before returning.
  DulResultColumn::s_bUseAliasesInText = 0;
  SourceColumnNamer namer(m_bSourceValid ? FirstMemberItems(m_select) : std::vector<SelectItemNames>(),
                          m_bSourceValid != FALSE);
  // Limits are asked about only for a JDBC-mapped source in a document that has never been saved;
  // in other cases every column is taken.
  const bool ask = HasJdbcSource(*m_pDefinition) && m_bNeverSaved;
  Db2Limits limits(m_pDefinition->m_bBackToSource);
  for (short i = 0; i < count; ++i) {
    ResultDescription described;
    // The statement counts columns from 1, the namer from 0: for i = 0 column 1 is described, and
    // if it has to be named by position it becomes COLUMN0.
    statement->ResultColumnAttributes(static_cast<unsigned short>(i + 1), described.name, described.type,
                                      described.precision, described.scale, described.nullable);
    statement->ResultColumnDataTypeName(static_cast<unsigned short>(i + 1), described.typeName);
    const bool keepGoing = !ask || limits.Ask(described);
    columns.Add(SourceColumn(namer.Next(i, described.name), described));
    // Tested after the add, so the column at which the answer was to stop is still kept and only
    // those after it are dropped.
    if (!keepGoing) break;
  }
  // The same statement goes on to query the catalog in AddSourceTables, so its cursor must be
  // closed here.
  statement->CloseCursor();
  DulResultColumn::s_bUseAliasesInText = 1;
  return columns;
}

// Tables named in *LIBL, *CURLIB or without owner take the library the
// catalog finds them in (a catalog without schemas: its name, quoted).
void CTransferDoc::AddSourceTables(DulStatement* statement) {
  const DulFromClause& from = m_select.FromClause(0);
  for (int i = 0; i < from.GetNumberOfTables(); ++i) {
    const DulTableReferenceCore& table = *(*from.GetTableAt(i))->TableReference().Body();
    CString owner = table.Owner();
    if (owner.IsEmpty() || owner == "*LIBL" || owner == "*CURLIB") owner = CatalogOwner(statement, owner, table.TableName());
    m_pDefinition->AddSourceTable(table.TableName(), owner, m_pDefinition->m_strSrcServer);
  }
}

// Looks the table up in the source server's catalog and takes the owner from the first row found.
// An owner such as *LIBL is passed on as given.
CString CTransferDoc::CatalogOwner(DulStatement* statement, const CString& owner, const CString& table) {
  DulString qualifier;
  qualifier.SetNull(TRUE);
  CString found;
  if (DulSucceeded(Repeated([&] { return statement->Tables(qualifier, owner, table, TableTypeTableView); })) &&
      DulSucceeded(statement->Fetch(0))) {
    int isNull = 0;
    statement->GetData(2, found, kMaxNameBytes, isNull);
    found.TrimRight();
    // No schema in column 2: the catalog name in column 1 is used instead, or the current database
    // if that is empty too. The result is put in single quotes, so SALES becomes 'SALES'.
    if (found.IsEmpty()) {
      statement->GetData(1, found, kMaxNameBytes, isNull);
      if (found.IsEmpty()) m_pSourceDataSource->CurrentDatabaseName(found);
      found.TrimRight();
      DulString quoted(found);
      quoted.AddQuotes('\'');
      found = quoted;
    }
  }
  // Closed whether or not a row was found, because AddSourceTables uses the statement again for
  // its next table.
  statement->CloseCursor();
  // When the lookup fails or finds no row, the caller gets back the owner it passed in, so *LIBL
  // stays *LIBL.
  return found.IsEmpty() ? owner : found;
}
