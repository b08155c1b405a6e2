// Reading a transfer definition step by step: its sets, control row,
// statements, target columns and indexes. Nothing is cut: a value longer
// than its field fails the load.
#include "CTransferDefinition.h"

#include "RunLog.h"
#include "StatementExecution.h"
#include "StoredValues.h"

#include <DulConnection.h>
#include <DulStatement.h>
#include <KvlCipher.h>
#include <mfc/KvHooks.h>

namespace {

constexpr UINT kDefinitionPasswordUnreadable = 16930;
constexpr int kStoredPasswordChars = 256;

// The stored password in clear; empty, with a message, when it does not
// decipher whole (enciphered with another key).
CString DefinitionPassword(const CString& stored, const char* column, long id) {
  // The text is deciphered in place, so a copy is used. An unreadable password is reported but
  // does not fail the load; the definition goes on with an empty one.
  CString text = stored;
  if (text.IsEmpty() || KvlAS400Decrypt(text)) return text;
  CString message;
  message.Format(kDefinitionPasswordUnreadable, column, id);
  LogText(message + "\n");
  AfxMessageBox(message, MB_OK);
  return CString();
}

// Ends a step's result set; the step's outcome passes through.
BOOL StepClosed(DulStatement* statement, BOOL read) {
  // The caller's read result is worked out before this call, so the cursor closes after the last
  // fetch and the same statement can run the next step's query.
  statement->CloseCursor();
  return read;
}

}  // namespace

// A new object has no rows to read and returns at once. Otherwise every step runs even after an
// earlier one failed, and the combined outcome goes into m_bPartlyLoaded, which makes
// SaveDefinition refuse.
BOOL CTransferDefinition::LoadDefinition(DulConnection* connection) {
  if (m_nFlags & New) return TRUE;
  // Keeps the setters from taking loaded values for edits; it is cleared again on both paths
  // below.
  m_nDefFlags |= Loading;
  BOOL loaded = Load(connection);
  DulStatement *statement = nullptr, *keys = nullptr;
  if (DulSucceeded(connection->AllocateStatement(statement)) && DulSucceeded(connection->AllocateStatement(keys))) {
    // Each call stands to the left of &&, so a failure so far does not skip it. The order matters:
    // LoadColumns selects by the main statement's number, which LoadStatements reads, and
    // LoadIndexes looks its key columns up in m_colsTarget.
    loaded = LoadContainers(statement) && loaded;
    loaded = LoadControl(statement) && loaded;
    loaded = LoadStatements(statement) && loaded;
    loaded = LoadColumns(statement) && loaded;
    loaded = LoadIndexes(statement, keys) && loaded;
  } else {
    loaded = FALSE;
  }
  connection->FreeStatement(keys);
  connection->FreeStatement(statement);
  m_nDefFlags &= ~Loading;
  m_bPartlyLoaded = !loaded;
  return loaded;
}

BOOL CTransferDefinition::LoadContainers(DulStatement* statement) {
  CString sql;
  sql.Format("select distinct T1.OBJECTNAME, T1.OBJECTID from OBINST T1 join OBORG T2 on T1.OBJECTID = T2.CONTAINER_ID"
             " where T2.OBJECTID = %ld", m_nObjectId);
  if (!LoadQuery(statement, "Loading container information for definition...\n", sql)) return FALSE;
  m_strContainers.Empty();
  int next = 0;
  BOOL read = TRUE;
  // NextStoredRow gives 1 for a row and 0 at the end; any other value is a failure, which is why
  // the step succeeds only when next ends at 0. Containers A with id 12 and B with id 15 become
  // "A(12), B(15)".
  while (read && (next = NextStoredRow(statement)) == 1) {
    CString name;
    long id = 0;
    read = ReadStoredText(statement, 1, 128, {"OBINST", "OBORG.OBJECTID = " + NumberText(m_nObjectId)}, name) &&
           ReadStoredLong(statement, 2, {"OBINST", "OBJECTNAME = " + name}, id);
    if (read) m_strContainers += (m_strContainers.IsEmpty() ? "" : ", ") + name + "(" + NumberText(id) + ")";
  }
  return StepClosed(statement, read && next == 0);
}

// A missing DEFCTRL row fails the step, unlike the other steps, where no rows is a valid result.
// The text fields are read straight into the members, so a failure can leave some of them
// replaced, while passwords, numbers and flags are set only after the whole row was read.
BOOL CTransferDefinition::LoadControl(DulStatement* s) {
  CString sql;
  sql.Format("select SRC_SERVER, SRC_UID, SRC_PWD, SRC_TXN, SRC_KV_SERVER, TGT_SERVER, TGT_UID, TGT_PWD, TGT_TXN,"
             " TGT_KV_SERVER, TGT_OWNER, TGT_TABLE, TGT_TABLE_TYPE, PERSISTENCE, PUBLICPRIVS, STAMP_TARGET_ROWS,"
             " AUTO_INDEX_DROP, AUTO_TARGET_LOCK, IGNORE_DEC_ERRORS, ROWLIMIT from DEFCTRL where OBJECTID = %ld",
             m_nObjectId);
  if (!LoadQuery(s, "Loading definition control information...\n", sql)) return FALSE;
  const StoredRow row{"DEFCTRL", "OBJECTID = " + NumberText(m_nObjectId)};
  CString srcPwd, tgtPwd;
  long type = 0, privileges = m_nPublicPrivs, rowLimit = m_nRowLimit, options[4] = {};
  // The positions follow the select list. Columns 4 and 9, SRC_TXN and TGT_TXN, are skipped;
  // SaveControl writes them as NULL.
  BOOL read = NextStoredRow(s) == 1 && ReadStoredName(s, 1, 18, row, m_strSrcServer) &&
              ReadStoredName(s, 2, 10, row, m_strSrcUid) && ReadStoredText(s, 3, kStoredPasswordChars, row, srcPwd) &&
              ReadStoredName(s, 5, 10, row, m_strSrcKvServer) && ReadStoredName(s, 6, 18, row, m_strTgtServer) &&
              ReadStoredName(s, 7, 10, row, m_strTgtUid) && ReadStoredText(s, 8, kStoredPasswordChars, row, tgtPwd) &&
              ReadStoredName(s, 10, 10, row, m_strTgtKvServer) && ReadStoredText(s, 11, 128, row, m_strTgtOwner) &&
              ReadStoredText(s, 12, 128, row, m_strTgtTable) && ReadStoredLong(s, 13, row, type) &&
              ReadStoredName(s, 14, 10, row, m_strPersistence) && ReadStoredLong(s, 15, row, privileges);
  for (int i = 0; read && i < 4; ++i) read = ReadStoredLong(s, 16 + i, row, options[i]);
  read = read && ReadStoredLong(s, 20, row, rowLimit);
  s->CloseCursor();
  if (!read) return FALSE;
  // Deciphering waits until the row is complete and the cursor closed, so a failed read brings no
  // password message on top.
  m_strSrcPwd = DefinitionPassword(srcPwd, "SRC_PWD", m_nObjectId);
  m_strTgtPwd = DefinitionPassword(tgtPwd, "TGT_PWD", m_nObjectId);
  // Bit 0x100 of the stored type says that the target was not created here. A stored 0x102 gives
  // type 2 without CreatedHere, a stored 2 gives type 2 with it; SaveControl packs the two the
  // same way.
  m_nTgtTableType = static_cast<short>(type & ~0x100);
  m_nPublicPrivs = static_cast<short>(privileges);
  m_nRowLimit = rowLimit;
  // The bits are cleared first because a fresh definition starts with some of them on, and a
  // stored 0 has to turn them off.
  m_nDefFlags &= ~(StampTargetRows | AutoIndexDrop | AutoTargetLock | IgnoreDecErrors | CreatedHere);
  // Bits 0 to 3 of DefFlag stand in the order of columns 16 to 19, so options[2],
  // AUTO_TARGET_LOCK, sets 1 << 2. A stored value other than 1 counts as off.
  for (int i = 0; i < 4; ++i)
    if (options[i] == 1) m_nDefFlags |= 1 << i;
  if (!(type & 0x100)) m_nDefFlags |= CreatedHere;
  return TRUE;
}

BOOL CTransferDefinition::LoadStatements(DulStatement* statement) {
  CString sql;
  // The order by number is needed: LoadStatementRow tells statements before the main one from
  // those after it by the sequence of the rows.
  sql.Format("select STMT_NUMBER, RUNMODE, SQL_STATES, SQL_STMT from STMTDEF where OBJECTID = %ld order by 1",
             m_nObjectId);
  if (!LoadQuery(statement, "Loading transfer statements...\n", sql)) return FALSE;
  m_stmtsPre.RemoveAll();
  m_stmtsPost.RemoveAll();
  bool mainSeen = false;
  int next = 0;
  BOOL read = TRUE;
  while (read && (next = NextStoredRow(statement)) == 1) read = LoadStatementRow(statement, mainSeen);
  return StepClosed(statement, read && next == 0);
}

// The number is read first so that the row description for the later columns can name the exact
// statement.
BOOL CTransferDefinition::LoadStatementRow(DulStatement* s, bool& mainSeen) {
  long number = 0, runMode = 0;
  const StoredRow key{"STMTDEF", "OBJECTID = " + NumberText(m_nObjectId)};
  if (!ReadStoredLong(s, 1, key, number)) return FALSE;
  const StoredRow row{"STMTDEF", key.row + ", STMT_NUMBER = " + NumberText(number)};
  // The pointer owns the statement until it is released into an array, so an early return or a
  // mode that copies or skips it frees it.
  auto statement = std::make_unique<CTransferStatement>();
  if (!ReadStoredLong(s, 2, row, runMode) || !ReadStoredText(s, 3, 50, row, statement->m_strSqlStates) ||
      !ReadStoredText(s, 4, 25600, row, statement->m_strSql))
    return FALSE;
  statement->m_nNumber = static_cast<short>(number);
  statement->m_nRunMode = static_cast<int>(runMode);
  // Rows 0 OnTarget, 1 main, 2 Source and 3 OnTarget put row 0 into m_stmtsPre and row 3 into
  // m_stmtsPost. Reserved rows are dropped because each save builds them anew.
  switch (runMode) {
    case CTransferStatement::Reserved: case CTransferStatement::OldReserved: break;
    case CTransferStatement::OnTarget: case CTransferStatement::OnSource:
      (mainSeen ? m_stmtsPost : m_stmtsPre).Add(statement.release());
      break;
    case CTransferStatement::Source:
      m_stmtSource = CTransferStatement(CTransferStatement::Source, "", statement->m_strSql);
      m_stmtSource.m_nNumber = -1;
      break;
    // Any run mode not named above makes the row the main statement. Its stored number is kept,
    // since LoadColumns selects by it.
    default:
      m_stmtMain = *statement;
      mainSeen = true;
  }
  return TRUE;
}

// Target columns are stored under the main statement's number, so m_stmtMain must already be
// loaded. Ordering by COLUMN_NUMBER rebuilds the positions by which index keys refer to columns.
BOOL CTransferDefinition::LoadColumns(DulStatement* statement) {
  CString sql;
  sql.Format("select COLUMN_NAME, DATA_TYPE, \"PRECISION\", SCALE, NULLABLE, IS_KEY, DESCRIPTION, DEFAULT_VALUE,"
             " COLUMN_CCSID, COLUMN_HEADING1, COLUMN_HEADING2, COLUMN_HEADING3, COLUMN_NUMBER from TGTCOLS"
             " where OBJECTID = %ld and STMT_NUMBER = %d order by 13", m_nObjectId, m_stmtMain.m_nNumber);
  if (!LoadQuery(statement, "Loading target columns...\n", sql)) return FALSE;
  m_colsTarget.RemoveAll();
  int next = 0;
  BOOL read = TRUE;
  while (read && (next = NextStoredRow(statement)) == 1) read = LoadColumnRow(statement);
  return StepClosed(statement, read && next == 0);
}

// COLUMN_NUMBER, last in the select list, is read first so that a failure in the other fields can
// name its row. COLUMN_HEADING3 carries the system name, not a third heading.
BOOL CTransferDefinition::LoadColumnRow(DulStatement* s) {
  long number = 0, type = 0, precision = 0, scale = 0, nullable = 0, key = 0, ccsid = 0;
  const StoredRow first{"TGTCOLS", "OBJECTID = " + NumberText(m_nObjectId)};
  if (!ReadStoredLong(s, 13, first, number)) return FALSE;
  const StoredRow row{"TGTCOLS", first.row + ", COLUMN_NUMBER = " + NumberText(number)};
  auto column = std::make_unique<CTargetColumn>();
  if (!ReadStoredText(s, 1, 128, row, column->m_strName) || !ReadStoredLong(s, 2, row, type) ||
      !ReadStoredLong(s, 3, row, precision) || !ReadStoredLong(s, 4, row, scale) ||
      !ReadStoredLong(s, 5, row, nullable) || !ReadStoredLong(s, 6, row, key) ||
      !ReadStoredText(s, 7, 50, row, column->m_strDescription) ||
      !ReadStoredText(s, 8, 256, row, column->m_strDefault) || !ReadStoredLong(s, 9, row, ccsid) ||
      !ReadStoredText(s, 10, 30, row, column->m_strHeading1) ||
      !ReadStoredText(s, 11, 30, row, column->m_strHeading2) ||
      !ReadStoredText(s, 12, 30, row, column->m_strSystemName))
    return FALSE;
  column->m_nSqlType = static_cast<short>(type);
  column->m_nPrecision = static_cast<short>(precision);
  column->m_nScale = static_cast<short>(scale);
  column->m_nCcsid = ccsid;
  // An empty default text means the column has no default. A row with nullable 1, key 0 and no
  // default text gets NullableFlag alone.
  column->m_nColFlags = (nullable >= 1 ? CTargetColumn::NullableFlag : 0) | (key >= 1 ? CTargetColumn::Key : 0) |
                        (column->m_strDefault.IsEmpty() ? 0 : CTargetColumn::HasDefault);
  m_colsTarget.Add(column.release());
  return TRUE;
}

// The key columns need a statement of their own: LoadIndexColumns runs its query while the cursor
// over TGTIDX is still open on the current index.
BOOL CTransferDefinition::LoadIndexes(DulStatement* statement, DulStatement* keys) {
  CString sql;
  sql.Format("select INDEX_NUMBER, INDEX_NAME, INDEX_TYPE, \"VALUES\" from TGTIDX where OBJECTID = %ld order by 1",
             m_nObjectId);
  if (!LoadQuery(statement, "Loading target indexes...\n", sql)) return FALSE;
  m_indexes.RemoveAll();
  int next = 0;
  BOOL read = TRUE;
  while (read && (next = NextStoredRow(statement)) == 1) {
    auto index = std::make_unique<CTargetIndex>();
    long type = 0;
    const StoredRow key{"TGTIDX", "OBJECTID = " + NumberText(m_nObjectId)};
    // When the number cannot be read, the short circuit below skips the remaining fields and the
    // index is freed instead of added.
    read = ReadStoredLong(statement, 1, key, index->m_nNumber);
    const StoredRow row{"TGTIDX", key.row + ", INDEX_NUMBER = " + NumberText(index->m_nNumber)};
    read = read && ReadStoredText(statement, 2, 32, row, index->m_strName) && ReadStoredLong(statement, 3, row, type) &&
           ReadStoredLong(statement, 4, row, index->m_nDistinctValues) && LoadIndexColumns(keys, *index);
    index->m_nIndexType = static_cast<short>(type);
    if (read) m_indexes.Add(index.release());
  }
  return StepClosed(statement, read && next == 0);
}

// COLUMN_NUMBER is a zero-based position in m_colsTarget, as SaveColumns writes it. The key takes
// its name and id from the column found there, so the columns have to be loaded first.
BOOL CTransferDefinition::LoadIndexColumns(DulStatement* keys, CTargetIndex& index) {
  CString sql;
  sql.Format("select COLUMN_NUMBER, SORT_ASCENDING, KEY_COLUMN_SEQ from IDXCOLS where OBJECTID = %ld and"
             " INDEX_NUMBER = %ld order by 3", m_nObjectId, index.m_nNumber);
  if (!LoadQuery(keys, "Loading target index columns...\n", sql)) return FALSE;
  const StoredRow row{"IDXCOLS", "OBJECTID = " + NumberText(m_nObjectId) + ", INDEX_NUMBER = " +
                                     NumberText(index.m_nNumber)};
  int next = 0;
  BOOL read = TRUE;
  while (read && (next = NextStoredRow(keys)) == 1) {
    long position = -1, sort = CIndexColumn::Unspecified;
    read = ReadStoredLong(keys, 1, row, position) && ReadStoredLong(keys, 2, row, sort);
    // A key of a column the definition no longer has is left out.
    if (!read || position < 0 || position >= m_colsTarget.GetSize()) continue;
    const CTargetColumn& column = *m_colsTarget[static_cast<int>(position)];
    // Only 0 and 1 are taken over as sort orders; a stored 5, for example, becomes Unspecified.
    const int kind = sort == 0 || sort == 1 ? static_cast<int>(sort) : CIndexColumn::Unspecified;
    index.m_columns.Add(new CIndexColumn(column.m_strName, kind, column.m_nColumnId));
  }
  return StepClosed(keys, read && next == 0);
}
