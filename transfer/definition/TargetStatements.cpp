/*
 * Builds and runs the SQL that alters a target column, labels the columns, sets PUBLIC privileges,
 * makes the indexes and creates the library. Everything runs on the statement the caller passes
 * in, and nothing here commits or rolls back. Errors are read back from that same statement, so
 * they must be fetched before the next SQL runs on it. The writers of labels, privileges and
 * indexes clear their changed mark before they start; SaveTarget puts the marks back when the save
 * fails.
 */
#include "TargetStatements.h"

#include "CTransferDefinition.h"
#include "PreferenceProfile.h"
#include "RunLog.h"
#include "SqlValues.h"
#include "StatementExecution.h"
#include "StoredValues.h"
#include "SystemName.h"
#include "TargetText.h"

#include <DulDataEngineError.h>
#include <DulStatement.h>
#include <mfc/KvHooks.h>


namespace {

constexpr UINT kLibraryUnfit = 16925;

bool RunTargetSql(DulStatement* statement, const CString& sql) { return DulSucceeded(ExecuteSql(statement, sql)); }

CString TargetErrorText(DulStatement* statement) {
  CString text;
  statement->StatementError().Message(text);
  return text;
}

// A message box of the text with the statement's error after it.
void ShowWithError(UINT id, const CString& target, DulStatement* statement) {
  CString text;
  text.Format(id, (LPCTSTR)target);
  AfxMessageBox(text + "\n\n" + TargetErrorText(statement), MB_OK);
}

CString TypeChange(const CTargetColumn& column) {
  CString text;
  const int p = column.m_nPrecision, s = column.m_nScale;
  switch (column.m_nSqlType) {
    case kTypeChar: text.Format("CHAR(%d)", p); break;
    case kTypeVarChar: text.Format("VARCHAR(%d)", p); break;
    case kTypeInteger: text = " INTEGER"; break;
    case kTypeSmallInt: text = " SMALLINT"; break;
    case kTypeReal: text = " REAL"; break;
    case kTypeDouble: text = " DOUBLE PRECISION"; break;
    case kTypeDecimal: text.Format(" DECIMAL(%d,%d)", p, s); break;
    case kTypeNumeric: text.Format(" NUMERIC(%d,%d)", p, s); break;
    case kTypeBinary: text.Format(" CHAR(%d) FOR BIT DATA", p); break;
    case kTypeVarBinary: text.Format(" VARCHAR(%d) FOR BIT DATA", p); break;
    // The empty text tells AlterColumn that there is no ALTER for this type.
    default: return CString();
  }
  return text;
}

// Asks whether to drop and create the table after a failed ALTER COLUMN.
void AskDropCreate(const CTargetColumn& column, DulStatement* statement, CTransferDefinition& definition) {
  CString text, tail;
  text.Format(61484, (LPCTSTR)column.m_strName);
  tail.LoadString(61485);
  if (AfxMessageBox(text + TargetErrorText(statement) + tail, MB_YESNO) == IDYES) definition.m_bDropTarget = TRUE;
}

}  // namespace

// Gathers the statements for the column's marks first and runs them afterwards, so a mark that
// cannot be met by ALTER returns before any of this column's SQL has run.
BOOL AlterColumn(const CString& target, const CTargetColumn& column, DulStatement* statement,
                 CTransferDefinition& definition) {
  const CString prefix = "ALTER TABLE " + target + " ALTER COLUMN " + SqlName(column.m_strName) + " ";
  std::vector<CString> statements;
  if (column.HasAlterMark(1) || column.HasAlterMark(2) || column.HasAlterMark(3)) {
    const CString change = TypeChange(column);
    // UNKNOWN is not SQL: running it fails, and that failure brings up the drop-and-create
    // question for a type without a text.
    statements.push_back(change.IsEmpty() ? CString("UNKNOWN") : prefix + "SET DATA TYPE " + change);
  }
  if (column.HasAlterMark(CTargetColumn::MadeNullable)) statements.push_back(prefix + " DROP NOT NULL");
  // No question is asked on this path, so m_bDropTarget stays false and AlterInPlace ends the
  // save.
  if (column.HasAlterMark(CTargetColumn::MadeNotNull)) return FALSE;
  if (column.HasAlterMark(CTargetColumn::DefaultSet)) {
    CString value;
    if (!DefaultValueText(column, value)) {
      // Called for its message, as DefaultValueText refuses a default silently.
      CheckDefault(column);
      return FALSE;
    }
    statements.push_back(prefix + "SET DEFAULT " + value);
  }
  if (column.HasAlterMark(CTargetColumn::DefaultDropped)) {
    if (!column.IsNullable()) return FALSE;
    statements.push_back(prefix + " DROP DEFAULT");
  }
  // Runs in the order gathered, so a new type is in place before its new default is set. The first
  // failure skips the rest.
  for (const CString& text : statements) {
    if (RunTargetSql(statement, text)) continue;
    AskDropCreate(column, statement, definition);
    return FALSE;
  }
  return TRUE;
}

BOOL WriteLabels(DulStatement* statement, CTransferDefinition& definition, const CString& target) {
  definition.m_nDefFlags &= ~CTransferDefinition::LabelsChanged;
  CString texts, headings;
  // One clause per column goes into each list, so a table needs two statements however many
  // columns it has.
  for (int i = 0; i < definition.m_colsTarget.GetSize(); ++i) {
    const CTargetColumn& column = *definition.m_colsTarget[i];
    texts += (i > 0 ? "," : "") + GetTextClause(column);
    headings += (i > 0 ? "," : "") + GetHeadingClause(column);
  }
  const std::pair<const char*, CString> steps[] = {{"Recording column descriptions...\n", texts},
                                                   {"Recording column headings...\n", headings}};
  for (const auto& [progress, list] : steps) {
    LogText(progress);
    // After a failure the loop still goes on, so headings are tried even when the descriptions
    // were refused.
    if (RunTargetSql(statement, "LABEL ON COLUMN " + target + "(" + list + ")")) continue;
    CString text;
    text.Format(16910, (LPCTSTR)target);
    LogText(text + " " + TargetErrorText(statement) + "\n");
  }
  return TRUE;
}

CString PrivilegeList(int privileges) {
  // The mask leaves out bit 0x80, which WritePrivileges reads as the grant option; 0xFF and 0x7F
  // both give ALL.
  if ((privileges & 0x7F) == 127) return "ALL";
  // The order is the bit order, from bit 0 for ALTER to bit 6 for UPDATE. A value of 40 has bits 3
  // and 5 and gives INSERT,SELECT.
  static const char* const kNames[] = {"ALTER", "DELETE", "INDEX", "INSERT", "REFERENCES", "SELECT", "UPDATE"};
  CString list;
  for (int bit = 0; bit < 7; ++bit)
    if (privileges & (1 << bit)) list += (list.IsEmpty() ? "" : ",") + CString(kNames[bit]);
  return list;
}

BOOL WritePrivileges(DulStatement* statement, CTransferDefinition& definition, const CString& target) {
  definition.m_nDefFlags &= ~CTransferDefinition::PrivilegesChanged;
  LogText("Revoking all privileges from the target...\n");
  // Revoking first removes privileges that are no longer chosen, which a GRANT alone would leave
  // in place. A failure is logged and the GRANT is still tried.
  if (!RunTargetSql(statement, "REVOKE ALL ON " + target + " FROM PUBLIC")) LogText("Error revoking privileges from target table.\n");
  LogText("Setting target table PUBLIC privileges...\n");
  const CString list = PrivilegeList(definition.m_nPublicPrivs);
  // With no privilege bits the REVOKE was the whole job; 0x80 alone also ends here, since a grant
  // option needs a privilege to go with.
  if (list.IsEmpty()) return TRUE;
  CString sql = "GRANT " + list + " ON " + target + " TO PUBLIC";
  if (definition.m_nPublicPrivs & 0x80) sql += " WITH GRANT OPTION";
  if (RunTargetSql(statement, sql)) return TRUE;
  ShowWithError(16911, target, statement);
  return FALSE;
}

BOOL CreateIndexes(DulStatement* statement, CTransferDefinition& definition, const CString& target) {
  definition.m_nDefFlags &= ~CTransferDefinition::IndexesChanged;
  LogText("Creating target indexes...\n");
  for (int i = 0; i < definition.m_indexes.GetSize(); ++i) {
    const CTargetIndex& index = *definition.m_indexes[i];
    // The result is ignored, because on a new table or for a new index there is nothing to drop.
    RunTargetSql(statement, GetDropIndex(index, definition.m_strTgtOwner));
    if (RunTargetSql(statement, GetCreateIndex(index, target, definition.m_strTgtOwner))) continue;
    ShowStatementError(statement->StatementError());
    return FALSE;
  }
  return TRUE;
}

BOOL CreateCollection(CTransferDefinition& definition, DulStatement* statement) {
  return CreateCollection(definition.m_strTgtOwner, statement);
}

BOOL CreateCollection(const CString& library, DulStatement* statement) {
  CString sql;
  if (IsOn(ReadSetting("Preferences", "CreateCollection", "NO"), "YES")) {
    sql = "CREATE COLLECTION " + SqlName(library);
  } else if (IsSystemName(library)) {
    // The name goes into a quoted literal as it is, so the IsSystemName test must stay ahead of
    // this line. The other branch quotes the name through SqlName and takes longer names.
    sql = "{CALL SP_EXECUTE_COMMAND('CRTLIB " + library + "')}";
  } else {
    CString text;
    text.Format(kLibraryUnfit, (LPCTSTR)library);
    LogText(text + "\n");
    AfxMessageBox(text, MB_OK);
    return FALSE;
  }
  if (RunTargetSql(statement, sql)) return TRUE;
  ShowStatementError(statement->StatementError());
  return FALSE;
}
