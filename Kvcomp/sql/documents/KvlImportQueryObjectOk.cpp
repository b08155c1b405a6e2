// KvlImportQueryObjectDialog: OK asks the host for the chosen object's SQL
// text, gives it to the statement and validates it; a failure keeps the
// dialog open on the query-object box.
#include "KvlImportQueryObjectDialog.h"

#include "DulDataSource.h"
#include "DulDataSourceReference.h"
#include "DulMessageBox.h"
#include "DulOwnerDrawComboBox.h"
#include "DulResultSet.h"
#include "DulSelectStatement.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionBuilder.h"
#include "KvlExpressionDialog.h"
#include "KvlSelectQueryObject.h"
#include "KvlSubQuery.h"

#include <KvlMessageText.h>
#include <KvProfile.h>
#include <KvQtString.h>
#include <KvWnd.h>

#include <QComboBox>

namespace {

// Carries out the import when the user presses OK. OnOK runs a chain of steps, each needing the
// one before: check that the source may be imported from, fetch the object's information, pick a
// row and take its SQL, put that text into the statement, then apply the caller's attributes. The
// steps show most of their own messages and report only success or failure, and a failure after
// the wait cursor is set ends in Fail. Only a complete run stores the last source and collection
// and closes the dialog.
const unsigned kSelectTitle = 18012;
const unsigned kRunTimeOnly = 18032;
const unsigned kCorrectTheError = 18044;
const unsigned kNotFound = 18046;
const unsigned kKeepTheText = 19024;
// Columns of the query-object information.
const int kSqlColumn = 5;
const int kMessagesColumn = 6;

CString ErrorText(const DulError& error)
{
    CString text;
    error.Message(text);
    return text;
}

// Reads one value by column and row; a null value comes back as empty text.
CString Cell(DulResultSet& info, int column, long row)
{
    CString text;
    int isNull = 0;
    info.GetValueAt(column, row, text, isNull, nullptr, -1);
    return isNull ? CString() : text;
}

void ReinitializeFromClauses(DulSelectStatement& statement)
{
    for (int i = 0; i < statement.NumberOfSubQueries(); ++i)
        statement.GetSubQueryAt(i)->ReinitializeFromClause();
}

} // namespace

void KvlImportQueryObjectDialog::Fail()
{
    SetWaitCursor(false);
    m_queryObjects->setFocus();
}

void KvlImportQueryObjectDialog::OnOK()
{
    // The wait cursor is not set yet, so this exit returns directly instead of through Fail.
    if (!UpdateData(TRUE))
        return;
    SetWaitCursor(true);
    DulDataSource* source = SelectedSource();
    DulString owner = m_chosenOwner;
    // An owner already chosen wins over the typed collection. With neither, the owner stays null.
    if (owner.IsNull() && !m_collectionName.IsEmpty())
        owner = DulString(m_collectionName);
    DulResultSet* info = nullptr;
    CString sql;
    // The null test must come first, because MayImportFrom takes the source by reference.
    if (source == nullptr || !MayImportFrom(*source))
        return Fail();
    const DataEngineReturnStatus status =
        source->GetQueryObjectInfo(owner, m_queryObjectName, m_chosenType, "", "", info, 0, -1, 50, 0);
    // The order matters: an engine error is shown first, a missing result is then refused, and
    // only after that is info dereferenced.
    if (ShowEngineError(status, *source) || info == nullptr || !GetSelectStatement(*info, sql))
        return Fail();
    repaint();
    if (!SetStatementText(*source, sql) || m_attributes.Apply(m_statement, m_attributes.ApplyParam(), KvWnd(this)) == 0)
        return Fail();
    // The source name goes under "Options", and the collection goes into a section named after the
    // source, so each source remembers its own last collection.
    KvProfile::WriteString("Options", "LastSource", KvToQString(source->DataSourceName()));
    KvProfile::WriteString(KvToQString(source->DataSourceName()), "LastOwner", KvToQString(m_collectionName));
    SetWaitCursor(false);
    EndDialog(IDOK);
}

// A data source that allows only run-time access gives no query away,
// unless the caller says to ignore that.
bool KvlImportQueryObjectDialog::MayImportFrom(DulDataSource& source)
{
    int answer = 0;
    const DataEngineReturnStatus status = source.AdminEnabled(answer);
    int runTimeOnly = 0;
    // The run-time flag is read only when the AdminEnabled call succeeded and the caller has not
    // asked to ignore it. Otherwise it stays 0 and the result rests on the status alone, which the
    // last line reports if it is an error.
    if (!m_attributes.IgnoreSourceRunTimeOnly() && DulSucceeded(status))
        source.RunTimeAccessOnly(runTimeOnly);
    if (runTimeOnly) {
        DulMessageBox(KvlLoadResourceString(kRunTimeOnly), MB_OK, KvWnd(this));
        return false;
    }
    return !ShowEngineError(status, source);
}

// One row is the object; several are chosen from; the host's messages that
// come with it are shown.
bool KvlImportQueryObjectDialog::GetSelectStatement(DulResultSet& info, CString& sql)
{
    if (info.RowExists(0, 0) != RowExists) {
        CString text = KvlLoadResourceString(kNotFound);
        text.Replace("%1", m_queryObjectName);
        DulMessageBox(text, MB_OK, KvWnd(this));
        return false;
    }
    long row = 0;
    // Asking for row 1 is enough to tell one match from several, without counting them. With a
    // single match the chooser is skipped and row 0 is used.
    if (info.RowExists(1, 0) == RowExists) {
        KvlSelectQueryObject chooser(info, this);
        if (chooser.DoModal() != IDOK)
            return false;
        row = chooser.m_chosenRow;
    }
    sql = Cell(info, kSqlColumn, row);
    CString messages;
    // Column 6 exists only when the result has at least seven columns, so the count is tested
    // before the cell is read. Messages are shown for information and do not stop the import.
    if (info.NumberOfColumns() > kMessagesColumn && FormatText(Cell(info, kMessagesColumn, row), messages) > 0)
        DulMessageBox(messages, MB_OK | MB_ICONINFORMATION, KvWnd(this));
    return true;
}

// The statement moves to the chosen source and takes the text; a text that
// does not validate may be corrected in the expression dialog.
bool KvlImportQueryObjectDialog::SetStatementText(DulDataSource& source, const CString& sql)
{
    // The link changes before the text is set, so that the new SQL is parsed and validated against
    // the chosen source. If the link fails, the text is not touched.
    DulSqlError linkError;
    (*m_statement.GetDataSourceAt(0))->ChangeLink(source.DataSourceName(), linkError);
    if (linkError.HasError()) {
        DulMessageBox(ErrorText(linkError), MB_OK, KvWnd(this));
        return false;
    }
    DulSqlError* error = m_statement.SetText(sql);
    // Validation runs only when setting the text gave no error, so the first error found is the
    // one shown. A null pointer counts as no error, here and below.
    if (error == nullptr || !error->HasError())
        error = m_statement.Validate(0);
    if (error == nullptr || !error->HasError())
        return true;
    // When the user cancelled the connection, the test short-circuits and no message appears.
    // Otherwise the user decides whether to open the editor.
    if (error->DetailCode() == DulSqlError::ConnectCancelledByUser ||
        DulMessageBox(ErrorText(*error) + "\n" + KvlLoadResourceString(kCorrectTheError), MB_YESNO, KvWnd(this)) != IDYES)
        return false;
    KvlDialogAttributes attributes = m_attributes;
    // The callback makes the editor hand its text to ValidateSelectStatement, which stores an
    // accepted text in the statement. That is why an IDOK result here is enough to report success.
    attributes.UsesOperators(1).ExpressionTitle(kSelectTitle).ApplyCallbackFunction(ValidateSelectStatement);
    CString text = sql;
    KvlExpressionDialog editor(attributes, m_statement, text, KvWnd(this));
    return editor.DoModal() == IDOK;
}

// Returns 1 to accept the edited text and 0 to refuse it. The param carries the address of a
// KvlExpressionApplyRecord, and 0 means there is nothing to check. The text is tried on a copy,
// which replaces the statement only on acceptance.
int KvlImportQueryObjectDialog::ValidateSelectStatement(DulSelectStatement& statement, unsigned long param,
                                                        CWnd* parent)
{
    if (param == 0)
        return 1;
    const auto* record = reinterpret_cast<const KvlExpressionApplyRecord*>(param);
    DulSelectStatement copy(statement);
    DulSqlError* error = copy.SetText(*record->text);
    if (error == nullptr || !error->HasError())
        error = copy.Validate(1);
    if (error != nullptr && error->HasError()) {
        // A user who keeps a faulty text gets it stored with its error, and the join check below
        // is not run for it.
        if (DulMessageBox(ErrorText(*error) + "\n" + KvlLoadResourceString(kKeepTheText), MB_YESNO, parent) == IDYES) {
            statement = copy;
            return 1;
        }
        // On refusal the statement keeps its earlier content and every subquery's from clause is
        // reinitialized; the join failure below does the same.
        ReinitializeFromClauses(statement);
        return 0;
    }
    if (!KvlExpressionBuilder::ValidateJoins(copy, -1)) {
        ReinitializeFromClauses(statement);
        return 0;
    }
    statement = copy;
    return 1;
}
