// Saving a transfer definition in one transaction on the control
// connection: the object, its control row with enciphered passwords, its
// statements with the reserved ones built for this save, target columns and
// indexes.
#include "CTransferDefinition.h"

#include "RunLog.h"
#include "SqlValues.h"
#include "StatementExecution.h"
#include "StoredValues.h"
#include "TargetText.h"

#include <DulConnection.h>
#include <DulStatement.h>
#include <KvlCipher.h>
#include <mfc/KvHooks.h>


namespace {

constexpr UINT kPasswordRefused = 61521;
constexpr UINT kPartlyLoaded = 16932;

CString DefinitionNumber(long value) { return NumberText(static_cast<double>(value)); }

// ' ' for an empty text, else the text quoted.
CString BlankOrQuoted(const CString& text) { return text.IsEmpty() ? CString("' '") : CatalogSql::Quoted(text); }

}  // namespace

// The steps run in order and stop at the first failure, which rolls back everything since
// BeginSave. The change bits stay set unless the commit succeeds, so a failed save still counts as
// unsaved.
BOOL CTransferDefinition::SaveDefinition(DulConnection* connection) {
  if (m_bPartlyLoaded) {
    // A partly read definition would lose the rows it did not read.
    CString text;
    text.Format(kPartlyLoaded, (LPCTSTR)m_strName);
    LogText(text + "\n");
    AfxMessageBox(text, MB_OK);
    return FALSE;
  }
  if (!BeginSave(connection)) return FALSE;
  BOOL saved = Save() && SaveControl() && SaveStatements() && SaveColumns() && SaveIndexes();
  // Runs on success and failure alike, so that reserved statements do not stay in the definition.
  // It must come after SaveColumns, which derives the main statement's number from the size of
  // m_stmtsPre.
  RemoveReservedStatements();
  if (!saved) {
    RollbackSave(connection);
    return FALSE;
  }
  if (!CommitSave(connection)) return FALSE;
  m_bRetainData = m_bRecreateChosen = m_bDropTarget = m_bColumnsApplied = FALSE;
  m_nDefFlags &= ~kUnsaved;
  // With the change bits cleared, the keep mark is set again from TargetFound; SetTargetColumns
  // reads it to decide whether differing columns ask for a re-creation.
  m_colsTarget.m_nFlag = (m_nDefFlags & TargetFound) ? 1 : 0;
  return TRUE;
}

// An empty password is stored empty without enciphering. On a refusal the output is emptied, so
// the clear text copied into it does not remain there.
BOOL CTransferDefinition::Enciphered(const CString& password, CString& stored) const {
  stored = password;
  if (password.IsEmpty() || KvlAS400Encrypt(stored)) return TRUE;
  stored.Empty();
  AfxMessageBox(kPasswordRefused, MB_OK);
  return FALSE;
}

// Gathers each password in clear and, where it can be enciphered, in its stored form as well,
// because the DEFCTRL insert that gets this list contains the stored form.
std::vector<CString> CTransferDefinition::HiddenValues() const {
  std::vector<CString> hidden{m_strSrcPwd, m_strTgtPwd};
  for (const CString& password : {m_strSrcPwd, m_strTgtPwd}) {
    CString stored = password;
    if (!password.IsEmpty() && KvlAS400Encrypt(stored)) hidden.push_back(stored);
  }
  return hidden;
}

BOOL CTransferDefinition::SaveControl() {
  LogText("Saving definition control...\n");
  CString srcPwd, tgtPwd;
  // Both passwords are enciphered before the old control row is deleted, so a refusal ends the
  // step with no statement run.
  if (!Enciphered(m_strSrcPwd, srcPwd) || !Enciphered(m_strTgtPwd, tgtPwd)) return FALSE;
  CString sql;
  if (!SavingNewObject()) {
    sql.Format("delete from DEFCTRL where OBJECTID = %ld", m_nObjectId);
    ExecuteSql(m_pStmt, sql);
  }
  // The values are appended one by one in the order of the insert's column list below; a column
  // added to one must be added at the same place in the other.
  CString values = DefinitionNumber(m_nObjectId);
  // A definition with a JDBC_DATASOURCE attribute stores a blank in place of its source server.
  CatalogSql::AppendSqlValue(values, Attribute("JDBC_DATASOURCE").IsEmpty() ? m_strSrcServer : CString(" "));
  values += ", " + BlankOrQuoted(m_strSrcUid);
  CatalogSql::AppendSqlValue(values, srcPwd);
  values += ", NULL";
  for (const CString* text : {&m_strSrcKvServer, &m_strTgtServer}) CatalogSql::AppendSqlValue(values, *text);
  values += ", " + BlankOrQuoted(m_strTgtUid);
  CatalogSql::AppendSqlValue(values, tgtPwd);
  values += ", NULL";
  for (const CString* text : {&m_strTgtKvServer, &m_strTgtOwner, &m_strTgtTable}) CatalogSql::AppendSqlValue(values, *text);
  // The reverse of LoadControl: type 2 of a target not created here is stored as 2 | 0x100 = 258,
  // otherwise as 2.
  values += ", " + DefinitionNumber(m_nTgtTableType | ((m_nDefFlags & CreatedHere) ? 0 : 0x100));
  CatalogSql::AppendSqlValue(values, m_strPersistence);
  values += ", " + DefinitionNumber(m_nPublicPrivs);
  // Bits 0 to 3 give the four option columns from STAMP_TARGET_ROWS to IGNORE_DEC_ERRORS, in that
  // order.
  for (int bit = 0; bit < 4; ++bit) values += (m_nDefFlags & (1 << bit)) ? ", 1" : ", 0";
  values += ", " + DefinitionNumber(m_nRowLimit);
  sql = "insert into DEFCTRL(OBJECTID, SRC_SERVER, SRC_UID, SRC_PWD, SRC_TXN, SRC_KV_SERVER, TGT_SERVER, TGT_UID,"
        " TGT_PWD, TGT_TXN, TGT_KV_SERVER, TGT_OWNER, TGT_TABLE, TGT_TABLE_TYPE, PERSISTENCE, PUBLICPRIVS,"
        " STAMP_TARGET_ROWS, AUTO_INDEX_DROP, AUTO_TARGET_LOCK, IGNORE_DEC_ERRORS, ROWLIMIT) values(" + values + ")";
  return DulSucceeded(ExecuteSql(m_pStmt, sql, HiddenValues()));
}

// Numbers follow position: with two statements in m_stmtsPre these get 0 and 1, the main statement
// 2, the source statement 3 and the later ones 4 onwards. LoadStatements relies on this sequence
// to split them again.
BOOL CTransferDefinition::SaveStatements() {
  LogText("Saving transfer statements...\n");
  if (!BuildReservedStatements()) return FALSE;
  // Taken after BuildReservedStatements, so that reserved statements in m_stmtsPre are counted
  // too.
  const int main = m_stmtsPre.GetSize();
  for (int i = 0; i < main; ++i)
    if (!SaveStatement(*m_stmtsPre[i], i)) return FALSE;
  if (!SaveStatement(m_stmtMain, main) || !SaveStatement(m_stmtSource, main + 1)) return FALSE;
  for (int i = 0; i < m_stmtsPost.GetSize(); ++i)
    if (!SaveStatement(*m_stmtsPost[i], main + 2 + i)) return FALSE;
  // Keeps the number in memory equal to the stored one, under which LoadColumns looks for the
  // target columns.
  m_stmtMain.m_nNumber = static_cast<short>(main);
  return TRUE;
}

BOOL CTransferDefinition::SaveStatement(const CTransferStatement& statement, int number) {
  LogText("Saving statement definition...\n");
  CString sql;
  sql.Format("insert into STMTDEF( OBJECTID, STMT_NUMBER, RUNMODE, OVRDBF_LIST, SQL_STATES, SQL_STMT, DESCRIPTION )"
             " values( %ld, %d, %d, NULL, %s, %s, %s )", m_nObjectId, number, statement.m_nRunMode,
             (LPCTSTR)BlankOrQuoted(statement.m_strSqlStates), (LPCTSTR)CatalogSql::SqlValue(statement.m_strSql),
             (LPCTSTR)CatalogSql::Quoted(GetShortText(statement.m_strSql)));
  return DulSucceeded(ExecuteSql(m_pStmt, sql));
}

// A definition without target columns cannot be saved: the step fails and the whole transaction is
// rolled back.
BOOL CTransferDefinition::SaveColumns() {
  LogText("Saving target columns...\n");
  if (m_colsTarget.GetSize() == 0) return FALSE;
  // The same number SaveStatements gave the main statement, as long as m_stmtsPre has not changed
  // since.
  const int number = m_stmtsPre.GetSize();
  for (int i = 0; i < m_colsTarget.GetSize(); ++i) {
    const CTargetColumn& column = *m_colsTarget[i];
    CString values;
    values.Format("%ld, %d, %d, %s, %d, %d, %d, %d, %d", m_nObjectId, number, i, (LPCTSTR)CatalogSql::Quoted(column.m_strName),
                  column.m_nSqlType, column.m_nPrecision, column.m_nScale, column.IsNullable() ? 1 : 0,
                  column.IsKey() ? 1 : 0);
    CatalogSql::AppendSqlValue(values, column.m_strDescription);
    CatalogSql::AppendSqlValue(values, column.m_strDefault);
    values += ", " + DefinitionNumber(column.m_nCcsid);
    for (const CString* text : {&column.m_strHeading1, &column.m_strHeading2, &column.m_strSystemName})
      CatalogSql::AppendSqlValue(values, *text);
    const CString sql = "insert into TGTCOLS(OBJECTID, STMT_NUMBER, COLUMN_NUMBER, COLUMN_NAME, DATA_TYPE, \"PRECISION\","
                        " SCALE, NULLABLE, IS_KEY, DESCRIPTION, DEFAULT_VALUE, COLUMN_CCSID, COLUMN_HEADING1,"
                        " COLUMN_HEADING2, COLUMN_HEADING3) values(" + values + ")";
    if (!DulSucceeded(ExecuteSql(m_pStmt, sql))) return FALSE;
  }
  return TRUE;
}

// Indexes and their keys are renumbered by position at each save; the loaded m_nNumber is not
// used.
BOOL CTransferDefinition::SaveIndexes() {
  LogText("Saving target indexes...\n");
  for (int i = 0; i < m_indexes.GetSize(); ++i) {
    const CTargetIndex& index = *m_indexes[i];
    CString sql;
    sql.Format("insert into TGTIDX(OBJECTID, INDEX_NUMBER, INDEX_NAME, INDEX_TYPE, \"VALUES\") values(%ld, %d, %s, %d,"
               " %ld)", m_nObjectId, i, (LPCTSTR)CatalogSql::Quoted(index.m_strName), index.m_nIndexType, index.m_nDistinctValues);
    if (!DulSucceeded(ExecuteSql(m_pStmt, sql))) return FALSE;
    for (int j = 0; j < index.m_columns.GetSize(); ++j) {
      const CIndexColumn& key = *index.m_columns[j];
      // The key's column is looked up by id and stored as its current position, so a renamed or
      // moved column keeps its place in the index.
      sql.Format("insert into IDXCOLS(OBJECTID, INDEX_NUMBER, KEY_COLUMN_SEQ, COLUMN_NUMBER, SORT_ASCENDING)"
                 " values(%ld, %d, %d, %d, %d)", m_nObjectId, i, j, m_colsTarget.FindColumnId(key.m_nColumnId),
                 key.m_nSort);
      if (!DulSucceeded(ExecuteSql(m_pStmt, sql))) return FALSE;
    }
  }
  return TRUE;
}
