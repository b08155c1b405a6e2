// KvlSerializeSelect: reading a query document: the application check, the
// variables, the texts and the order of the restoring steps.
#include "KvlSerializeSelect.h"

#include "DulDataSource.h"
#include "DulDataSourceManager.h"
#include "DulMessageBox.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "DulVariableManager.h"
#include "KvlSelectItem.h"
#include "KvlSqlFormat.h"
#include "QueryDocumentDamage.h"

#include <mfc/CArchiveException.h>
#include <mfc/CException.h>

#include <QApplication>
#include <QGuiApplication>

#include <algorithm>

namespace {

// The hourglass while a document is read.
class WaitCursor {
public:
    WaitCursor()
    {
        // Widgets may be missing when a document is read without a user interface, and then no
        // cursor is set.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_shown = true;
        }
    }
    ~WaitCursor()
    {
        // Qt keeps override cursors on a stack, so only a cursor pushed by this object may be
        // popped. As a destructor, this also runs when reading ends in an exception.
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown = false;
};

// A stored text that is to run against the data source must be one SELECT:
// it parses as a whole SELECT statement of the statement's grammar.
bool IsOneSelect(const CString& text, const DulSelectStatement& statement)
{
    if (text.IsEmpty())
        return false;
    // The text is parsed in a statement of its own, so the one being restored stays unchanged.
    // Sharing the data source manager gives both the same grammar. A null result from SetText
    // counts as success.
    DulSelectStatement scratch(nullptr, nullptr, statement.GetDataSourceManager());
    const DulSqlError* error = scratch.SetText(text);
    return error == nullptr || !error->HasError();
}

} // namespace

// Checks the outer shape of the document, then leaves the query to RestoreQuery. A document that
// cannot be read leaves this method by an exception, not by a return value, so the out parameters
// count only after a normal return.
void KvlSerializeSelect::RestoreXml(CArchive& ar, DulSelectStatement& statement, bool& dataSourceChanged,
                                    bool& runInBatch, KvlDialogAttributes& attributes,
                                    DulDataSourceManager* dataSources, DulVariableManager* globals,
                                    DulVariableManager* locals, CWnd* parent)
{
    WaitCursor wait;
    ParseXml(ar);
    CString application;
    if (dataSources != nullptr)
        dataSources->ApplicationName(application);
    // Starts as false here; the recovery steps set it to true when another source or other tables
    // are chosen, and PlaceRestoredItems then matches by name instead of by place.
    dataSourceChanged = false;
    IDOMElement* root = DOMDocument()->GetDocumentElement();
    IDOMElement* first = nullptr;
    // The tests run in this order because first is filled only once the root is known to be a
    // report. That is why a non-null first is enough below to use root.
    if (root == nullptr || root->GetTagName() != kReport || !GetObjectAt(root, first, kQueries, 0) ||
        first->GetTagName() != kQuery) {
        // A report whose first query is an OLAP one gets its own exception code, but only under
        // one application name; every other mismatch is reported as a bad index.
        const bool olap = first != nullptr && first->GetTagName() == kEssQuery && root->GetTagName() == kReport;
        AfxThrowArchiveException(olap && application.CompareNoCase("FERRANT") == 0 ? CArchiveException::generic
                                                                                    : CArchiveException::badIndex);
    }
    // References are resolved by id in the steps that follow, and a repeated id would leave open
    // which object is meant.
    query_document::RefuseRepeatedIds(root);
    CString body;
    // Body text and column positions are results of RestoreQuery that are not passed on from here.
    CDWordArray positions;
    RestoreQuery(first, statement, body, dataSourceChanged, attributes, positions, dataSources, globals, locals,
                 parent);
    // A report without this property runs in batch.
    runInBatch = GetBooleanProperty(root, kRunInBatch, true);
}

// The order of the steps matters. The variables come first because the statement is initialised
// with their managers; the texts must be there before the connection is checked against them.
// Select items are placed once the source is settled, and the counters are raised last because
// they look at the placed items.
void KvlSerializeSelect::RestoreQuery(IDOMElement* query, DulSelectStatement& statement, CString& body,
                                      bool& dataSourceChanged, KvlDialogAttributes& attributes,
                                      CDWordArray& positions, DulDataSourceManager* dataSources,
                                      DulVariableManager* globals, DulVariableManager* locals, CWnd* parent)
{
    RestoreVariables(query, globals, locals, dataSources);
    statement.Initialize(globals, locals, dataSources);
    RestoreTexts(query, statement, body);
    RestoreConnection(query, statement, dataSourceChanged, attributes, parent);
    const CString display = GetStringProperty(query, kDisplaySQL);
    // Without a display text there is nothing to validate, and the query goes on with its items
    // and native text.
    if (!display.IsEmpty()) {
        statement.LockTableCatalogs();
        DulDataSource* source = statement.DataSource();
        DulSqlError* error = statement.Validate(source != nullptr && source->IsErpDataSource() ? 1 : 0);
        // The catalogs are released before the result is looked at, so neither the message box nor
        // the throw below happens while they are locked.
        statement.UnlockTableCatalogs();
        if (error != nullptr && error->HasError()) {
            CString text;
            error->Message(text);
            DulMessageBox(text, 0, parent);
            AfxThrowUserException();
        }
    }
    RestoreSelectItems(query, statement, dataSourceChanged, positions);
    RestoreCounters(query, statement);
    // With the items and their formats in place, the headings of the first select clause can be
    // brought up to date.
    if (statement.NumberOfSubQueries() > 0)
        statement.SelectClause(0).UpdateColumnHeadings(0);
    // RestoreTexts has already taken a native text that is one SELECT; it has precedence over the
    // two sources below.
    if (!statement.GetNativeSql().IsEmpty())
        return;
    // A stored run-time text is taken only when it is one SELECT; otherwise
    // the native text comes from the statement as it was validated.
    const CString transformed = GetStringProperty(query, kTransformedSQL);
    if (IsOneSelect(transformed, statement)) {
        statement.SetNativeSql(transformed);
        return;
    }
    // The last resort: the run-time text is generated from the restored statement.
    KvlSqlFormat format(OrvelRuntimeFormat);
    CString text;
    DulSqlError error;
    statement.GetSqlText(format, text, error);
    statement.SetNativeSql(text);
}

// Globals the process already holds keep their values; every variable is
// read before any manager is changed, so a damaged one changes none.
void KvlSerializeSelect::RestoreVariables(IDOMElement* query, DulVariableManager* globals,
                                          DulVariableManager* locals, DulDataSourceManager* dataSources)
{
    // Both lists are read into managers that live only in this method. The caller's managers are
    // changed in the last loop, after all reading is done.
    DulVariableManager localRead(nullptr);
    DulVariableManager globalRead(nullptr);
    for (IDOMElement* element : Children(query, kLocalVariables)) {
        IDOMElement* target = nullptr;
        if (locals != nullptr && ResolveReference(element, target))
            RestoreVariable(target, localRead);
    }
    for (IDOMElement* element : Children(query, kGlobalVariables)) {
        IDOMElement* target = nullptr;
        // A global that already exists is not even read, so the ReplaceVariable below cannot
        // overwrite its value.
        if (globals != nullptr && ResolveReference(element, target) &&
            !globals->VariableExists(GetStringProperty(target, kName)))
            RestoreVariable(target, globalRead);
    }
    for (auto [read, manager] : {std::pair{&localRead, locals}, std::pair{&globalRead, globals}}) {
        if (manager == nullptr)
            continue;
        // Predefined variables are left to the receiving manager. The others are handed over as
        // copies, because the originals end with the temporary managers.
        for (int i = 0; i < read->GetNumberOfVariables(); ++i)
            if (!read->GetVariable(i)->IsPredefined())
                manager->ReplaceVariable(read->GetVariable(i)->CopyObject());
        // Runs for each manager given, even when the document brought no variables for it.
        manager->InitializeVariableManager(dataSources);
    }
}

void KvlSerializeSelect::RestoreTexts(IDOMElement* query, DulSelectStatement& statement, CString& body)
{
    const CString display = GetStringProperty(query, kDisplaySQL);
    statement.LockTableCatalogs();
    // Only sets the text; RestoreQuery validates the statement after the connection has been
    // restored.
    statement.SetText(display);
    statement.UnlockTableCatalogs();
    const CString native = GetStringProperty(query, kNativeSQL);
    // A text that is not one SELECT is replaced by an empty one, and this makes RestoreQuery go on
    // to the stored run-time text.
    statement.SetNativeSql(IsOneSelect(native, statement) ? native : CString());
    body = GetStringProperty(query, kBody);
}

// The stored counters only raise the statement's, and the handle counter
// stays above every placed item's handle: no handle or default column name
// is handed out twice, whatever the document holds.
void KvlSerializeSelect::RestoreCounters(IDOMElement* query, DulSelectStatement& statement)
{
    const long storedHandle = GetLongProperty(query, kNextHandle, 0);
    const long storedNumber = GetLongProperty(query, kNextExpressionNumber, 0);
    // Negative stored values are raised to 0 before the cast, since -1 as unsigned would become
    // the largest number. With a counter of 3 in the statement, 5 in the document and placed
    // handles 7 and 2, the result is 7.
    unsigned long handle = std::max(statement.LastItemHandle(), static_cast<unsigned long>(std::max(storedHandle, 0L)));
    for (int i = 0; i < statement.NumberOfSelectItems(); ++i)
        handle = std::max(handle, statement.SelectItemAt(i)->SelectItemHandle());
    statement.SetLastItemHandle(handle);
    statement.SetNextDefaultColumnNumber(
        std::max(statement.NextDefaultColumnNumber(), static_cast<unsigned long>(std::max(storedNumber, 0L))));
}
