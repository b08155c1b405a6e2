// The table page's catalog steps on the target server: listing collections
// and tables, finding and making a collection, and reading an existing
// table's columns; each on a connection of its own, under the wait cursor.
#include "TargetTable.h"

#include "StatementExecution.h"
#include "StoredValues.h"
#include "TargetStatements.h"
#include "TargetText.h"

#include <KvQtString.h>
#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulStatement.h>
#include <DulString.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QComboBox>

#include <cstdlib>

namespace {

constexpr unsigned short kAccessMode = 101;

// The pattern of a drop-down: the text trimmed, ending in "%".
CString Pattern(const CString& text) {
  CString pattern = text;
  pattern.TrimLeft();
  pattern.TrimRight();
  // "AB" becomes "AB%", an empty text becomes "%", and a text already ending in "%" stays.
  if (pattern.Right(1) != "%") pattern += "%";
  return pattern;
}

DulString Optional(const CString& text) { return text.IsEmpty() ? DulString() : DulString(text); }

// The result column of that name (any case), 0 when there is none.
unsigned short NamedColumn(DulStatement* statement, const char* name) {
  short count = 0;
  // Result columns count from 1, so 0 is free to mean none; a failed count gives it too.
  if (!DulSucceeded(statement->NumberOfResultColumns(count))) return 0;
  for (unsigned short column = 1; column <= count; ++column) {
    CString found;
    if (DulSucceeded(statement->ResultColumnName(column, found)) && found.CompareNoCase(name) == 0) return column;
  }
  return 0;
}

}  // namespace

// A catalog step's frame: busy with the wait cursor, a connection of the
// target with the driver's options 1615 and 1617, and one statement.
class TargetTable::CatalogCall {
public:
  explicit CatalogCall(TargetTable& page) : m_page(page) {
    // Busy and the cursor are set before anything can fail, because the destructor undoes both in
    // any case.
    m_page.m_busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An early return leaves the statement null, so callers must test Statement() before use.
    if (!m_page.m_pTarget || !DulSucceeded(m_page.m_pTarget->AllocateConnection("", m_connection))) return;
    // The step waits for each call: a catalog call answered "still executing"
    // would leave unixODBC's statement in that state for the connection's life.
    m_connection->SetAsyncEnabled(0);
    m_connection->SetConnectOption(1615, 1);
    m_connection->SetConnectOption(1617, 1);
    m_connection->AllocateStatement(m_statement);
  }
  ~CatalogCall() {
    if (m_statement) m_connection->FreeStatement(m_statement);
    if (m_connection) m_page.m_pTarget->FreeConnection(m_connection);
    QApplication::restoreOverrideCursor();
    m_page.m_busy = false;
  }
  CatalogCall(const CatalogCall&) = delete;
  CatalogCall& operator=(const CatalogCall&) = delete;
  DulConnection* Connection() const { return m_connection; }
  DulStatement* Statement() const { return m_statement; }
  // The next row's text column, trimmed; false at the end or a failure.
  bool NextText(long column, int maxChars, CString& text) {
    if (NextStoredRow(m_statement) != 1) return false;
    return ReadStoredName(m_statement, column, maxChars, {"catalog", ""}, text) != FALSE;
  }

private:
  TargetTable& m_page;
  DulConnection* m_connection = nullptr;
  DulStatement* m_statement = nullptr;
};

void TargetTable::FillCollections() {
  // clear() also empties the edit field, so the typed text is saved in the members first and put
  // back by the closing UpdateData.
  UpdateData(TRUE);
  m_collections->clear();
  {
    // The inner block ends the call before the list is sorted and shown, which frees the
    // connection and restores the cursor.
    CatalogCall call(*this);
    DulStatement* statement = call.Statement();
    // A collection can come back in more than one row, so a name already in the list is skipped.
    if (statement &&
        DulSucceeded(statement->Tables(DulString(), DulString(Pattern(m_strCollection)), DulString(""), TableTypeTable)))
      for (CString schema; call.NextText(2, 128, schema);)
        if (m_collections->findText(KvToQString(schema)) < 0) m_collections->addItem(KvToQString(schema));
  }
  m_collections->model()->sort(0);
  UpdateData(FALSE);
}

void TargetTable::FillTables() {
  UpdateData(TRUE);
  m_tables->clear();
  // "%" alone names no single collection, so the first listed one in sort order stands in; with
  // none listed the definition's owner is used below.
  if (m_strCollection == "%") {
    m_collections->model()->sort(0);
    m_strCollection = m_collections->count() > 0 ? KvToCString(m_collections->itemText(0).trimmed()) : CString();
  }
  if (m_strCollection.IsEmpty()) m_strCollection = m_pDefinition->m_strTgtOwner;
  bool mixed = false;
  {
    CatalogCall call(*this);
    DulStatement* statement = call.Statement();
    if (statement && DulSucceeded(statement->Tables(DulString(), Optional(m_strCollection),
                                                    DulString(Pattern(m_strTable)), TableTypeTable))) {
      for (bool first = true; NextStoredRow(statement) == 1; first = false) {
        CString schema, table;
        const StoredRow row{"catalog", ""};
        if (!ReadStoredName(statement, 2, 128, row, schema) || !ReadStoredName(statement, 3, 128, row, table)) break;
        // The collection text may match several collections. The first row's collection wins, and
        // rows of others are left out and lead to the message after the loop.
        if (first) m_strCollection = schema;
        if (schema != m_strCollection) mixed = true;
        else m_tables->addItem(KvToQString(table));
      }
    }
  }
  m_tables->model()->sort(0);
  if (mixed) AfxMessageBox(307, MB_OK);
  UpdateData(FALSE);
}

BOOL TargetTable::CollectionListed(const CString& collection) {
  CatalogCall call(*this);
  DulStatement* statement = call.Statement();
  if (!statement) return FALSE;
  auto listed = [statement](const CString& name) {
    const bool found = DulSucceeded(statement->Tables(DulString(), DulString(name), DulString(""), TableTypeTable)) &&
                       NextStoredRow(statement) == 1;
    // An open cursor would block the second Tables call on the same statement.
    statement->CloseCursor();
    return found;
  };
  if (listed(collection)) return TRUE;
  // A quoted name such as "My Lib" is tried a second time as My Lib, without the quotes.
  if (collection.Left(1) != "\"") return FALSE;
  DulString unquoted(collection);
  unquoted.RemoveQuotes('"');
  return listed(CString(unquoted));
}

BOOL TargetTable::CheckCollection(bool& changed) {
  changed = m_strCollection.CompareNoCase(m_strLastCollection) != 0;
  if (!changed) return TRUE;
  if (CollectionListed(m_strCollection)) {
    SetModified();
    return TRUE;
  }
  CString question;
  question.Format(285, (LPCTSTR)m_strCollection);
  // Answering No and a failed creation end the same way, with message 286 and FALSE.
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES && CreateCollection()) {
    SetModified();
    return TRUE;
  }
  AfxMessageBox(286, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL TargetTable::CreateCollection() {
  CatalogCall call(*this);
  if (!call.Statement()) return FALSE;
  // Writes are allowed for this one statement only.
  call.Connection()->SetConnectOption(kAccessMode, 0);
  // The :: picks the free function; without it the member of the same name would hide it.
  const BOOL created = ::CreateCollection(m_strCollection, call.Statement());
  // Read-only mode comes back whether or not the creation worked.
  call.Connection()->SetConnectOption(kAccessMode, 1);
  return created;
}

BOOL TargetTable::ReadTargetTable() {
  m_strLastCollection = m_strCollection;
  m_strLastTable = m_strTable;
  // ReadColumns sets this again on the first row, so a table exists when the catalog returns at
  // least one column.
  m_bTableExists = FALSE;
  CTargetColumnArray read;
  {
    // The call ends with this block, so no connection or wait cursor is held while AskAboutTable
    // waits for the user.
    CatalogCall call(*this);
    DulStatement* statement = call.Statement();
    if (statement && DulSucceeded(statement->Columns(DulString(), DulString(m_strCollection), DulString(m_strTable),
                                                     DulString("%"))))
      ReadColumns(statement, read);
  }
  if (!AskAboutTable(read)) return FALSE;
  SeedColumns(read);
  return TRUE;
}

BOOL TargetTable::ReadColumns(DulStatement* statement, CTargetColumnArray& columns) {
  const unsigned short heading1 = NamedColumn(statement, "Column_Heading1");
  const unsigned short heading2 = NamedColumn(statement, "Column_Heading2");
  // Each column added gets the target job's CCSID; atol gives 0 when the text is not a number.
  const long ccsid = std::atol(m_pDefinition->m_strTgtJobCcsid);
  for (bool first = true; NextStoredRow(statement) == 1; first = false) {
    m_bTableExists = TRUE;
    auto column = std::make_unique<CTargetColumn>();
    const StoredRow row{"column list", m_strTable};
    short nullable = 0;
    // Reading stops at the first field that fails; that column is freed by its unique_ptr, while
    // columns added before it stay in the array. The heading fields are read only when the result
    // has them.
    if (!ReadStoredName(statement, 4, 128, row, column->m_strName) ||
        !ReadStoredShort(statement, 5, row, column->m_nSqlType) ||
        !ReadStoredShort(statement, 7, row, column->m_nPrecision) ||
        !ReadStoredShort(statement, 9, row, column->m_nScale) || !ReadStoredShort(statement, 11, row, nullable) ||
        !ReadStoredName(statement, 12, 50, row, column->m_strDescription) ||
        (heading1 && !ReadStoredName(statement, heading1, 30, row, column->m_strHeading1)) ||
        (heading2 && !ReadStoredName(statement, heading2, 30, row, column->m_strHeading2)) ||
        !ReadStoredName(statement, 32, 50, row, column->m_strSystemName))
      return FALSE;
    if (first) {
      // Only the first column can be the stamp column. It sets the option and stays out of the
      // columns read; one of the same name further on is an ordinary column.
      m_bStampColumn = column->m_nSqlType == kTypeTimestamp && column->m_strName == kStampColumn;
      if (m_bStampColumn) continue;
    }
    // ODBC reports 2 for unknown nullability, which counts as nullable here.
    column->m_nColFlags = nullable != 0 ? CTargetColumn::NullableFlag : 0;
    column->m_nCcsid = ccsid;
    columns.Add(column.release());
  }
  return TRUE;
}
