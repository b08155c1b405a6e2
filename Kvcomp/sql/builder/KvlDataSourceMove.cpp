// KvlDataSourcePage: moving a statement to another data source, and the
// check of its variables against the new one.
#include "KvlDataSourcePage.h"

#include "BuilderTexts.h"
#include "DulDataSource.h"
#include "DulDataSourceManager.h"
#include "DulDataSourceReference.h"
#include "DulMessageBox.h"
#include "DulPromptSqlListVariable.h"
#include "DulSelectStatement.h"
#include "KvlChangeLinkDialog.h"
#include "KvlDialogAttributes.h"
#include "KvlSubQuery.h"

namespace {

// Points a statement at another data source and takes the move back when it cannot stand.
// SetDataSource finds and connects the source first, then changes the link of the statement's
// first data-source reference, and can open the Change Link dialog for tables whose links the new
// source leaves invalid. One DulSqlError passes through these steps and is cleared once shown, so
// the same failure is not reported twice. Variables are checked last, when the attributes say they
// are used.
const unsigned kRunTimeOnlyNote = 18032;
const unsigned kRunTimeOnlyNewQuery = 18034;
const unsigned kInvalidVariable = 22354;

bool HasTables(DulSelectStatement& statement)
{
    KvlSubQuery* query = statement.GetSubQueryAt(0);
    return query != nullptr && query->FromClause().GetNumberOfTables() > 0;
}

// Shows the error unless the user cancelled the connection, then clears it.
void ShowSqlError(DulSqlError& error, bool runTimeOnly, CWnd* owner)
{
    if (error.HasError() && error.DetailCode() != DulSqlError::ConnectCancelledByUser) {
        CString text;
        error.Message(text);
        if (runTimeOnly)
            text += builder_texts::Text(kRunTimeOnlyNote);
        DulMessageBox(text, MB_OK, owner);
    }
    error.ClearError();
}

void ShowEngineError(DulDataSource& source, CWnd* owner)
{
    CString text;
    source.DataSourceError().Message(text);
    DulMessageBox(text, MB_OK, owner);
}

// Connects the data source: false when it cannot be used (after saying why,
// unless the user cancelled).
bool Connect(DulDataSource& source, CWnd* owner)
{
    const DataEngineReturnStatus status = source.ConnectToDataSource();
    // Success gives true in silence, SuccessWithInfo shows the source's message and still gives
    // true, ConnectCancelled gives false in silence, and any other status shows the message and
    // gives false.
    if (status == Success)
        return true;
    if (status != ConnectCancelled)
        ShowEngineError(source, owner);
    return status == SuccessWithInfo;
}

bool RunTimeOnly(const KvlDialogAttributes& attributes, DulDataSource& source)
{
    int answer = 0;
    // The source is asked only when the attributes do not ignore the limit, and a failed query
    // counts as no limit.
    return !attributes.IgnoreSourceRunTimeOnly() && DulSucceeded(source.RunTimeAccessOnly(answer)) && answer != 0;
}

DulDataSource* FindSource(DulSelectStatement& statement, const CString& name)
{
    DulDataSourceManager* manager = statement.GetDataSourceManager();
    DulDataSource* source = nullptr;
    if (manager == nullptr)
        return nullptr;
    if (name.IsEmpty())
        manager->DataSource(manager->DefaultDataSourceIndex(), source);
    else
        manager->DataSource(name, source);
    return source;
}

// The Change Link dialog over the tables left invalid; true when the
// statement may keep them (a document that is opening and an accepting
// callback).
bool RepairLinks(KvlDialogAttributes& attributes, DulSelectStatement& statement, DulDataSourceReference& reference,
                 DulSqlError& error, CWnd* owner)
{
    error.ClearError();
    // Mode -1 is kInvalidTables. The result of DoModal is not needed, because HasInvalidTables
    // tells whether tables are left, also after a refusal to open the dialog.
    KvlChangeLinkDialog dialog(attributes, statement, CString(), CString(), -1, owner);
    dialog.DoModal();
    if (dialog.HasInvalidTables() && attributes.DocumentIsOpening() &&
        attributes.Apply(statement, attributes.ApplyParam(), owner) != 0)
        return true;
    // Validated again because the dialog may have relinked tables, and the caller tests
    // HasInvalidLinks next.
    reference->ValidateLinks(error);
    return false;
}

void CheckVariables(DulSelectStatement& statement, DulDataSource* source)
{
    CObArray locals;
    statement.GetLocalVariables(locals);
    // Local variables get the new source's name before they are checked, so the check sees that
    // name; global ones keep their own and are only checked.
    KvlDataSourcePage::UpdateDistinctVariables(locals, source->DataSourceName());
    KvlDataSourcePage::ValidateVariables(locals, source);
    CObArray globals;
    statement.GetGlobalVariables(globals);
    KvlDataSourcePage::ValidateVariables(globals, source);
}

} // namespace

int KvlDataSourcePage::SetDataSource(KvlDialogAttributes& attributes, DulSelectStatement& statement, CString& name,
                                     CWnd* owner)
{
    DulDataSource* source = FindSource(statement, name);
    DulDataSourceReference* reference = statement.GetDataSourceAt(0);
    if (source == nullptr || reference == nullptr || !Connect(*source, owner))
        return 0;
    const bool runTimeOnly = RunTimeOnly(attributes, *source);
    if (runTimeOnly && !HasTables(statement)) {
        DulMessageBox(builder_texts::Text(kRunTimeOnlyNewQuery), MB_OK, owner);
        return 0;
    }
    // Kept for the way back. For a statement that follows the default source this is an empty
    // name, not the present name of that default.
    const CString old = (*reference)->IsDefaultReference() ? CString() : (*reference)->Name();
    DulSqlError error;
    (*reference)->ChangeLink(name, error);
    if (!(*reference)->IsValid()) {
        ShowSqlError(error, false, owner);
        (*reference)->ChangeLink(old, error);
        return 0;
    }
    // A source limited to run time gets the message with its note and no repair dialog; if its
    // links stay invalid, the test below moves the statement back. The error is clear by then, so
    // no second message appears.
    if ((*reference)->HasInvalidLinks() && HasTables(statement)) {
        if (runTimeOnly || attributes.AssumeSourceRunTimeOnly())
            ShowSqlError(error, true, owner);
        else if (RepairLinks(attributes, statement, *reference, error, owner))
            return 1;
    }
    if ((*reference)->HasInvalidLinks()) {
        if (!attributes.DocumentIsOpening())
            ShowSqlError(error, false, owner);
        (*reference)->ChangeLink(old, error);
        return 0;
    }
    if (attributes.UsesVariables())
        CheckVariables(statement, source);
    return 1;
}

void KvlDataSourcePage::UpdateDistinctVariables(CObArray& variables, const CString& dataSourceName)
{
    for (int i = 0; i < variables.GetSize(); ++i)
        if (auto* list = dynamic_cast<DulPromptSqlListVariable*>(variables[i]))
            list->SetDataSource(dataSourceName);
}

int KvlDataSourcePage::ValidateVariables(CObArray& variables, DulDataSource* dataSource)
{
    DulDataSourceManager* manager = dataSource == nullptr ? nullptr : dataSource->DataSourceManager();
    for (int i = 0; i < variables.GetSize(); ++i) {
        auto* list = dynamic_cast<DulPromptSqlListVariable*>(variables[i]);
        if (list == nullptr)
            continue;
        CString name;
        list->DataSource(name);
        // Without a data source there is no manager, so a list variable that names a source fails,
        // while an empty name passes. The first failure ends the check, so at most one message
        // appears per call.
        if (!name.IsEmpty() && (manager == nullptr || !manager->DataSourceExists(name))) {
            DulMessageBox(builder_texts::Text(kInvalidVariable), MB_OK);
            return 0;
        }
    }
    return 1;
}
