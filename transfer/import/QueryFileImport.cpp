/*
 * Tries the file as a serialized document first and falls back to the query program only when the
 * reader reports that one cause. A restored statement then has its variables answered before its
 * length is measured, because the answers change the text. The result travels in the statement
 * after a restore and in the text after the fallback, and the returned outcome tells the caller
 * which of the two to read.
 */
#include "QueryFileImport.h"
#include "QueryProgram.h"
#include "TransferTexts.h"

#include <DulSelectStatement.h>
#include <DulSqlError.h>
#include <KvlDialogAttributes.h>
#include <KvlSerializeSelect.h>
#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CException.h>
#include <mfc/CFile.h>
#include <mfc/KvHooks.h>

extern DulDataSourceManager* g_pDataSourceManager;
extern DulVariableManager* g_pLocalVariableManager;
extern DulVariableManager* g_pGlobalVariableManager;

namespace {

constexpr UINT kFileNotOpened = 198;
constexpr UINT kDocumentDamaged = 61492;
constexpr UINT kStatementTooLong = 61520;
// Compared with the m_cause of an archive exception; it is the one cause that leads to the query
// program instead of an error message.
constexpr int kNotQueryDocument = 5;
constexpr int kAnalysisDocument = 1;
constexpr UINT kArchiveBuffer = 4096;

// Cancelled is kept apart from Failed so that a user who backed out is not told that the document
// is damaged.
enum class Restore { Done, NotQueryDocument, Failed, Cancelled };

void ShowFormatted(UINT id, const CString& value) {
  CString text;
  text.Format(TransferString(id), (LPCTSTR)value);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

KvlDialogAttributes ImportAttributes() {
  KvlDialogAttributes attributes;
  attributes.AllowChangeLink(1).AssumeSourceRunTimeOnly(0).ShowDefaultDataSource(0).AS400only(0);
  return attributes;
}

// A document read only in part is not used: any cause but "not a query
// document" discards the import.
Restore RestoreDocument(CFile& file, DulSelectStatement& statement) {
  KvlDialogAttributes attributes = ImportAttributes();
  bool changed = false, batch = false;
  // The archive lives inside the try block, so it is destroyed before a handler runs and the
  // caller can close the file afterwards.
  try {
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    KvlSerializeSelect().RestoreXml(ar, statement, changed, batch, attributes, g_pDataSourceManager,
                                    g_pGlobalVariableManager, g_pLocalVariableManager, nullptr);
    return Restore::Done;
  } catch (CArchiveException* e) {
    // Copied out first, because Delete frees the exception object that holds it.
    const int cause = e->m_cause;
    e->Delete();
    return cause == kNotQueryDocument ? Restore::NotQueryDocument : Restore::Failed;
  } catch (CUserException* e) {
    e->Delete();
    return Restore::Cancelled;
  }
}

// The statement's variables asked for and put in its text; FALSE when the
// user cancelled or they could not be put in (61492).
BOOL AnswerVariables(DulSelectStatement& statement, QWidget* window) {
  CObArray variables;
  if (statement.GetVariables(variables) == 0) return TRUE;
  CString text;
  DulSqlError error;
  statement.GetRunTimeText(text, error, 2, window, nullptr, 0);
  // Tested before HasError so that a cancelled connection ends the import without the
  // damaged-document message.
  if (error.DetailCode() == DulSqlError::ConnectCancelledByUser) return FALSE;
  // The || skips SetText when the substitution reported an error, so the text of a failed
  // substitution does not replace the statement's own.
  if (error.HasError() || statement.SetText(text)->HasError()) {
    AfxMessageBox(TransferString(kDocumentDamaged), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

BOOL WithinLongest(const DulSelectStatement& statement) {
  CString text;
  statement.GetSystemText(text);
  // The limit is inclusive: a length of 25600 passes and 25601 is refused with the message.
  if (text.GetLength() <= kLongestStatementText) return TRUE;
  CString message;
  message.Format(TransferString(kStatementTooLong), kLongestStatementText);
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

}  // namespace

QueryFileOutcome ReadQueryFile(const CString& path, DulSelectStatement& statement, CString& text, QWidget* window) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) {
    ShowFormatted(kFileNotOpened, path);
    return QueryFileOutcome::Discarded;
  }
  const Restore restored = RestoreDocument(file, statement);
  file.Close();
  if (restored == Restore::NotQueryDocument) {
    text = StatementFromQueryProgram(path, window);
    return text.IsEmpty() ? QueryFileOutcome::Discarded : QueryFileOutcome::FromQueryProgram;
  }
  if (restored == Restore::Failed) AfxMessageBox(TransferString(kDocumentDamaged), MB_OK | MB_ICONEXCLAMATION);
  // The order of the tests matters: a statement that was not restored is not asked for variables,
  // and a cancelled prompt skips the length check and its message.
  if (restored != Restore::Done || !AnswerVariables(statement, window) || !WithinLongest(statement))
    return QueryFileOutcome::Discarded;
  return QueryFileOutcome::Restored;
}
