// The source statement of a definition: taken from the query builder, a
// copied statement or a stored definition, validated (falling back to the
// stored source text), stripped of the time-stamp marker and translated into
// the source server's native SQL.
#include "CTransferDoc.h"

#include "CTransferApp.h"
#include "CTransferDefinition.h"
#include "DataSourceConnection.h"
#include "DefinitionEdits.h"
#include "StatementExecution.h"
#include "TransferTexts.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulResultColumn.h>
#include <KvlDataSourcePage.h>
#include <mfc/KvHooks.h>

namespace {

enum : UINT { IDS_SOURCE_NOT_VALID = 318 };
// The error code of a statement that could not be validated.
constexpr unsigned kNotValidated = 5;
constexpr int kPromptDisplay = 2;

// The statement's run-time text; empty when it cannot be made.
CString RunTimeText(DulSelectStatement& select) {
  CString text;
  DulSqlError error;
  select.GetRunTimeText(text, error, kPromptDisplay, nullptr, nullptr, 0);
  return error.HasError() ? CString() : text;
}

// The bare text of the first member's first item is the marker, alone or
// as a time stamp.
bool FirstItemIsMarker(DulSelectStatement& select) {
  const DulResultColumn* column = select.SelectClause(0).GetColumnAt(0);
  if (column == nullptr) return false;
  DulResultColumn::s_bUseAliasesInText = 0;
  CString text;
  DulSqlError error;
  column->GetRunTimeText(text, error, 0);
  DulResultColumn::s_bUseAliasesInText = 1;
  const CString marker = CTransferDoc::kStampMarker;
  return text == marker || text == "TIMESTAMP( " + marker + " )";
}

// Parses and validates the text into the statement: null when valid, else
// the error. A text that does not parse is not valid, whatever the members
// it left from before would say.
DulSqlError* Validated(DulSelectStatement& select, const CString& text) {
  select.ReinitializeFromClause();
  DulSqlError* error = select.SetText(text);
  if (text.IsEmpty() || error->HasError()) return error->HasError() ? error : select.GetSqlError();
  error = select.Validate(TRUE);
  return error->HasError() ? error : nullptr;
}

// An empty statement fails without an error of its own: only the notice
// is shown, not the error's "No error".
void ShowInvalidSource(const DulSqlError& error) {
  CString text;
  if (error.HasError()) error.Message(text);
  AfxMessageBox(text.IsEmpty() ? TransferString(IDS_SOURCE_NOT_VALID)
                               : text + "\n\n" + TransferString(IDS_SOURCE_NOT_VALID), MB_OK);
}

}  // namespace

void CTransferDoc::SetSourceValid(BOOL valid) {
  m_bSourceValid = valid;
  if (valid) m_pDefinition->m_nDefFlags |= CTransferDefinition::SourceValid;
  else m_pDefinition->m_nDefFlags &= ~CTransferDefinition::SourceValid;
  if (!valid) SetStampTargetRows(*m_pDefinition, FALSE);
}

BOOL CTransferDoc::SetSourceDataSource(DulDataSource* dataSource) {
  CString name = dataSource->DataSourceName();
  if (!KvlDataSourcePage::SetDataSource(m_select, name, 0, nullptr)) return FALSE;
  SetSourceStatement("");
  return TRUE;
}

void CTransferDoc::ValidateSourceText(const CString& text) {
  DulSqlError* error = Validated(m_select, text);
  SetSourceValid(error == nullptr);
  if (m_bSourceValid) return;
  error = Validated(m_select, m_pDefinition->m_stmtSource.m_strSql);
  SetSourceValid(error == nullptr);
  if (error != nullptr) ShowInvalidSource(*error);
  m_select.SetText(text);
  if (!m_bSourceValid) m_select.SqlError().SetErrorCode(kNotValidated);
  m_select.ReinitializeFromClause();
}

void CTransferDoc::SetSourceStatement(const CString& given) {
  CString system;
  m_select.GetSystemText(system);
  const CString text = given.IsEmpty() ? system : given;
  if (text.IsEmpty()) return;
  SetSourceValid(m_select.GetSqlError()->ErrorCode() != kNotValidated);
  CString working = text, formatted = system;
  if (m_bSourceValid) {
    const CString runTime = RunTimeText(m_select);
    if (!runTime.IsEmpty()) {
      working = runTime;
      m_select.GetFormattedText(formatted);
    }
    ValidateSourceText(formatted);
  }
  m_pDefinition->SetSourceStatementText(m_bSourceValid ? formatted : text, TRUE);
  UpdateNativeSql(working);
  DeriveSourceColumns();
}

void CTransferDoc::CopySourceStatement(const DulSelectStatement& other) {
  m_select = other;
  SetSourceStatement("");
}

void CTransferDoc::LoadSourceStatement(CString text, BOOL stripStamp) {
  ValidateSourceText(text);
  if (m_bSourceValid && stripStamp && (m_pDefinition->m_nDefFlags & CTransferDefinition::StampTargetRows) &&
      m_select.NumberOfSelectItems() > 0 && FirstItemIsMarker(m_select)) {
    m_select.DeleteSelectItemAt(0);
    m_select.ReinitializeFromClause();
    m_select.GetFormattedText(text);
  }
  if (HasJdbcSource(*m_pDefinition)) text = m_pDefinition->m_stmtSource.m_strSql;
  m_pDefinition->SetSourceStatementText(text, FALSE);
  // The control server's translation stands until a source connection gives its own.
  DulConnection* control = TransferApp()->GetControlConnection();
  if (m_bSourceValid && control != nullptr && !RunTimeText(m_select).IsEmpty())
    control->GetNativeSql(text, m_strNativeSql);
  UpdateNativeSql(text);
  DeriveSourceColumns();
}

void CTransferDoc::UpdateNativeSql(const CString& text) {
  DataSourceConnection source(m_pSourceDataSource);
  DulConnection* connection = source.Connection();
  if (connection == nullptr) return;
  connection->SetConnectOption(CTransferDoc::kReadOnlyOption, 1);
  // A definition stored without a statement has nothing to translate; the
  // driver would call the empty text a syntax error.
  if (text.IsEmpty()) m_strNativeSql.Empty();
  else if (!DulSucceeded(connection->GetNativeSql(text, m_strNativeSql))) ShowStatementError(connection->Error());
  m_pDefinition->SetMainStatementText(m_strNativeSql, FALSE);
}

DulSqlError* CTransferDoc::ReparseNativeSql() { return m_select.SetText(m_strNativeSql); }
