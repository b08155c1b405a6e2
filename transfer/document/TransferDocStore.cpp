// Saving a definition: the column check, the time-stamp marker in every
// member of the transfer statement, its native form, the target names, the
// target table and then the catalog rows, each failure put to the user.
#include "CTransferDoc.h"

#include "CMainFrame.h"
#include "CTransferApp.h"
#include "CTransferDefinition.h"
#include "CValidationSummaryDlg.h"
#include "DataSourceConnection.h"
#include "DocumentStatus.h"
#include "TargetText.h"
#include "TransferTexts.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <mfc/KvHooks.h>

namespace {

enum : UINT { IDS_VALIDATION_ERRORS = 313, IDS_TARGET_FAILED = 314, IDS_SAVE_FAILED = 317, IDS_IGNORE_ERRORS = 61469 };

// Asks whether to save in spite of the failure; on Yes the definition is
// saved disabled.
BOOL SaveInSpiteOf(CTransferDefinition& definition, const CString& report, const CString& failure) {
  if (AfxMessageBox(report + "\n" + failure + TransferString(IDS_IGNORE_ERRORS), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return FALSE;
  definition.m_nFlags &= ~CCatalogObject::Enabled;
  return TRUE;
}

}  // namespace

BOOL CTransferDoc::StoreDefinition() {
  CTransferDefinition& definition = *m_pDefinition;
  BusyFrame busy;
  CString report = TransferString(IDS_VALIDATION_ERRORS);
  definition.m_nFlags |= CCatalogObject::Enabled;
  CString findings;
  if (!CheckCompatibilityMessage(definition.m_colsTarget, definition.m_colsSource, findings)) {
    CValidationSummaryDlg summary(findings, &definition, TransferApp()->MainFrame());
    if (summary.DoModal() != IDOK) return FALSE;
    report += findings;
  }
  const CString kept = definition.m_stmtMain.m_strSql;
  TranslateForSave(StampedText());
  BOOL saved = ConfirmTargetNames(report) && ConfirmTarget(report);
  if (saved && !(saved = definition.SaveDefinition(TransferApp()->GetControlConnection())))
    AfxMessageBox(IDS_SAVE_FAILED, MB_OK);
  definition.SetMainStatementText(kept, FALSE);
  return saved;
}

// The text to store: with the time-stamp marker as the first item of every
// member when the definition stamps its rows. The marker goes into a copy,
// so the document's statement stays as it is whatever the save's end.
CString CTransferDoc::StampedText() {
  if (!(m_pDefinition->m_nDefFlags & CTransferDefinition::StampTargetRows)) return m_pDefinition->m_stmtMain.m_strSql;
  DulSelectStatement stamped(m_select);
  const int distinct = stamped.IsDistinctSelect(0);
  for (int member = 0; member < stamped.NumberOfSubQueries(); ++member)
    stamped.AddSelectItem(kStampMarker, DulSelectClause::TextUnchanged, 0, nullptr, 0, 0, distinct, member, 0);
  CString text;
  DulSqlError error;
  stamped.GetRunTimeText(text, error, 2, nullptr, nullptr, 0);
  return text;
}

// The text in the source server's native SQL becomes the transfer statement.
void CTransferDoc::TranslateForSave(const CString& text) {
  if (text.IsEmpty()) return;
  DataSourceConnection source(m_pSourceDataSource);
  CString native;
  if (DulConnection* connection = source.Connection()) {
    connection->SetConnectOption(CTransferDoc::kReadOnlyOption, 1);
    connection->GetNativeSql(text, native);
  }
  if (!native.IsEmpty()) m_pDefinition->SetMainStatementText(native, FALSE);
}

BOOL CTransferDoc::ConfirmTargetNames(const CString& report) {
  CString message;
  return m_pDefinition->ValidateTargetNames(message) || SaveInSpiteOf(*m_pDefinition, report, message);
}

BOOL CTransferDoc::ConfirmTarget(const CString& report) {
  DataSourceConnection target(m_pTargetDataSource);
  const BOOL prepared = target.Connection() != nullptr && m_pDefinition->SaveTarget(target.Connection());
  return prepared || SaveInSpiteOf(*m_pDefinition, report, TransferString(IDS_TARGET_FAILED));
}
