// The connections of a definition: its source and target data sources
// connected and what they tell recorded with change tracking, the server
// chosen in a dialog, and the target's names defaulted and quoted.
#include "CTransferDoc.h"

#include "CServerChoiceDlg.h"
#include "CTransferApp.h"
#include "CTransferDefinition.h"
#include "ConnectionValues.h"
#include "DefinitionEdits.h"
#include "TransferTexts.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulFromClause.h>
#include <DulSqlReference.h>
#include <DulStatement.h>
#include <DulString.h>
#include <DulTableAlias.h>
#include <DulTableReferenceCore.h>
#include <mfc/KvHooks.h>

namespace {

enum : UINT { IDS_UNABLE_TO_CONNECT = 189 };
constexpr long kMaxValueBytes = 0x401;
// A change of target server, owner or table means the target has to be created again; a change of
// login only touches the control data.
constexpr int kTargetBits = CTransferDefinition::RecreateTarget | CTransferDefinition::ControlChanged;
constexpr int kLoginBits = CTransferDefinition::ControlChanged;

// The host library is tracked only when the caller asks for it.
void SetHostLibrary(CTransferDefinition& definition, CString& field, const CString& value, BOOL track) {
  // Both branches store the value; the flag only decides whether a difference raises the control
  // bit.
  if (track) SetTracked(definition, field, value, kLoginBits);
  else field = value;
}

// The name put in quotes when the data source needs it.
void QuoteName(CString& name, DulDataSource* dataSource) {
  // An empty name must stay empty, since DefaultTargetTable takes empty to mean not yet set.
  if (name.IsEmpty()) return;
  DulString text(name);
  DulSqlReference().QuoteIdentifier(text, '"', dataSource);
  name = text;
}

}  // namespace

// The target is connected whatever came of the source, and neither result is reported. Host
// libraries are stored without tracking here, unlike in ChooseServer.
void CTransferDoc::ConnectServers(const CString& sourceName, const CString& targetName) {
  ConnectServer(sourceName, TRUE, FALSE);
  ConnectServer(targetName, FALSE, FALSE);
}

BOOL CTransferDoc::ConnectServer(const CString& dsn, BOOL source, BOOL trackHostLibrary) {
  const DataSourceTable& table = TransferApp()->GetDataSourceTable();
  // A negative row means the name is not in the table: the data source then counts as having no
  // driver of its own and gets an empty mapping, which HasJdbcSource reads as not mapped.
  const int row = table.FindByName(dsn);
  const bool ownDriver = row >= 0 && table.OwnDriver(row) != 0;
  const CString mapping = row >= 0 ? table.MappingId(row) : CString();
  DulDataSource* dataSource = nullptr;
  ConnectionValues values;
  // Everything is read before the definition is touched, so a failed connection leaves its fields,
  // attributes and data source as they were.
  if (!DulSucceeded(TransferApp()->GetDataSourceManager()->DataSource(dsn, dataSource)) ||
      !ReadConnectionValues(dataSource, dsn, source, ownDriver, values))
    return FALSE;
  CTransferDefinition& definition = *m_pDefinition;
  if (!source) {
    m_pTargetDataSource = dataSource;
    SetTracked(definition, definition.m_strTgtServer, values.server, kTargetBits);
    SetDefinitionAttribute(definition, "JDBC_DATATARGET", mapping);
    SetDefinitionAttribute(definition, "LOAD_TGT_DSN", dsn);
    SetTracked(definition, definition.m_strTgtUid, values.user, kLoginBits);
    SetTracked(definition, definition.m_strTgtPwd, values.password, kLoginBits);
    SetDefinitionAttribute(definition, "TGT_DBMS_NAME", values.dbmsName);
    SetHostLibrary(definition, definition.m_strTgtKvServer, values.hostLibrary, trackHostLibrary);
    definition.m_strTgtJobCcsid = values.jobCcsid;
    definition.m_strTgtCurLib = values.currentLibrary;
    // Set or cleared at each target connection, so the flag follows the server now connected and
    // not an earlier one. It raises no change bits.
    if (IsVersion403OrLater(values.version)) definition.m_nDefFlags |= CTransferDefinition::Version403;
    else definition.m_nDefFlags &= ~CTransferDefinition::Version403;
    return TRUE;
  }
  DulDataSource* previous = m_pSourceDataSource;
  // Must be in place before SetSourceDataSource, which translates the statement and derives its
  // columns through this member. If the new source is refused, the previous pointer is put back.
  m_pSourceDataSource = dataSource;
  if (!SetSourceDataSource(dataSource)) {
    m_pSourceDataSource = previous;
    return FALSE;
  }
  // A mapped source is compared by the ODBC server its mapping names.
  RaiseIfChanged(definition, HasJdbcSource(definition) ? definition.m_strSrcOdbcServer : definition.m_strSrcServer,
                 values.server, CTransferDefinition::SourceChanged | CTransferDefinition::ControlChanged);
  // Stored only after the comparison above, which needs the old server and, through HasJdbcSource,
  // the old mapping that the next line overwrites.
  definition.m_strSrcServer = values.server;
  SetDefinitionAttribute(definition, "JDBC_DATASOURCE", mapping);
  SetDefinitionAttribute(definition, "LOAD_SRC_DSN", dsn);
  SetTracked(definition, definition.m_strSrcUid, values.user, kLoginBits);
  SetTracked(definition, definition.m_strSrcPwd, values.password, kLoginBits);
  SetDefinitionAttribute(definition, "SRC_DBMS_NAME", values.dbmsName);
  SetHostLibrary(definition, definition.m_strSrcKvServer, values.hostLibrary, trackHostLibrary);
  SetDefinitionAttribute(definition, "SRC_USRLIBL", values.libraryList);
  return TRUE;
}

// Reads the first column of the first row, without trailing blanks. If the query fails, returns no
// row or gives null, value is left untouched, so a default set by the caller survives.
void CTransferDoc::QueryValue(DulStatement* statement, const CString& sql, CString& value) {
  if (DulSucceeded(statement->ExecuteDirect(sql, 0)) && DulSucceeded(statement->Fetch(0))) {
    CString text;
    int isNull = 0;
    if (DulSucceeded(statement->GetData(1, text, kMaxValueBytes, isNull)) && !isNull) {
      text.TrimRight();
      value = text;
    }
  }
  // Reached on every path, so the caller can run its next query on the same statement.
  statement->CloseCursor();
}

BOOL CTransferDoc::ChooseServer(BOOL source, BOOL option, QWidget* parent) {
  DulDataSource* current = source ? m_pSourceDataSource : m_pTargetDataSource;
  CServerChoiceDlg dialog(parent);
  dialog.Setup(current != nullptr ? (LPCTSTR)current->DataSourceName() : "",
               source ? m_pDefinition->m_strSrcServer : m_pDefinition->m_strTgtServer, source, option);
  if (dialog.DoModal() != IDOK) return FALSE;
  // The server was picked by the user, so a differing host library counts as a change here.
  if (ConnectServer(dialog.m_strServer, source, TRUE)) return TRUE;
  CString message;
  message.Format(TransferString(IDS_UNABLE_TO_CONNECT), (LPCTSTR)dialog.m_strServer);
  AfxMessageBox(message, MB_OK);
  return FALSE;
}

// Fills in only names that are still empty, so a name already set is never replaced. The owner
// comes from the target's current library and needs no valid source; the table does, as its name
// is that of the first table in the source's FROM clause.
void CTransferDoc::DefaultTargetTable() {
  CTransferDefinition& definition = *m_pDefinition;
  if (definition.m_strTgtOwner.IsEmpty())
    SetTracked(definition, definition.m_strTgtOwner, definition.m_strTgtCurLib, kTargetBits);
  // The member count is checked before FromClause(0) is asked for below.
  if (!definition.m_strTgtTable.IsEmpty() || !m_bSourceValid || m_select.NumberOfSubQueries() == 0) return;
  const DulFromClause& from = m_select.FromClause(0);
  if (from.GetNumberOfTables() > 0)
    SetTracked(definition, definition.m_strTgtTable, (*from.GetTableAt(0))->TableReference()->TableName(), kTargetBits);
}

void CTransferDoc::QuoteTargetIdentifiers() {
  CTransferDefinition& definition = *m_pDefinition;
  // Quoting works on copies so that SetTracked can still compare with the stored names; a name
  // that gains quotes counts as changed and raises the target bits.
  CString owner = definition.m_strTgtOwner, table = definition.m_strTgtTable;
  QuoteName(owner, m_pTargetDataSource);
  QuoteName(table, m_pTargetDataSource);
  SetTracked(definition, definition.m_strTgtOwner, owner, kTargetBits);
  SetTracked(definition, definition.m_strTgtTable, table, kTargetBits);
  for (int i = 0; i < definition.m_colsTarget.GetSize(); ++i) {
    CTargetColumn& column = *definition.m_colsTarget[i];
    // Column names are quoted in place and raise no bits themselves.
    QuoteName(column.m_strName, m_pTargetDataSource);
    QuoteName(column.m_strSystemName, m_pTargetDataSource);
  }
}
