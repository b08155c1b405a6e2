// KvlDataSourcePage: moving a statement to another data source, and the
// check of its variables against the new one.
#include "KvlDataSourcePage.h"

#include "BuilderTexts.h"
#include "DulDataSource.h"
#include "DulDataSourceManager.h"
#include "DulDataSourceReference.h"
#include "DulMessageBox.h"
#include "DulMessageDialog.h"
#include "DulSelectClause.h"
#include "DulPromptSqlListVariable.h"
#include "DulSelectStatement.h"
#include "KvlChangeLinkDialog.h"
#include "KvlDialogAttributes.h"
#include "KvlSubQuery.h"

#include <KvProfile.h>
#include <KvQtString.h>
#include <KvWnd.h>

namespace {

// Points a statement at another data source and puts the old link back when its tables cannot
// follow. The longer SetDataSource drives the move: it finds and connects the source, re-links the
// statement's reference, and sends invalid table links to the Change Link dialog or to a message.
// After that come the variables and the column headings. One DulSqlError travels through these
// steps, and HandleSqlError shows and clears it, so an error already reported is not shown again.
// A result of 0 means the move was refused; trouble with variables gives messages but does not
// refuse it.
const unsigned kRunTimeOnlyNote = 18032;
const unsigned kRunTimeOnlyNewQuery = 18034;
const unsigned kInvalidVariable = 22354;
const unsigned kNoSuchSource = 21315;

bool HasTables(DulSelectStatement& statement)
{
    KvlSubQuery* query = statement.GetSubQueryAt(0);
    // A statement that has no first subquery counts as one without tables.
    return query != nullptr && query->FromClause().GetNumberOfTables() > 0;
}

// Connection and link errors go to the message dialog, which collects
// them in silent mode.
void ShowInDialog(const CString& text, CWnd* owner)
{
    DulMessageDialog dialog(text, KvWidget(owner));
    dialog.DoModal();
}

void ShowEngineError(DulDataSource& source, CWnd* owner)
{
    CString text;
    source.DataSourceError().Message(text);
    ShowInDialog(text, owner);
}

// Connects the data source: false when it cannot be used (after saying why,
// unless the user cancelled).
bool Connect(DulDataSource& source, CWnd* owner)
{
    const DataEngineReturnStatus status = source.ConnectToDataSource();
    if (status == Success)
        return true;
    // SuccessWithInfo shows the engine's message and still counts as connected. ConnectCancelled
    // gives false without a message, and the remaining statuses give the message and false.
    if (status != ConnectCancelled)
        ShowEngineError(source, owner);
    return status == SuccessWithInfo;
}

bool RunTimeOnly(const KvlDialogAttributes& attributes, DulDataSource& source)
{
    int answer = 0;
    // The attribute comes first, so the source is not asked when the restriction is to be ignored.
    // A query that fails counts as no restriction.
    return !attributes.IgnoreSourceRunTimeOnly() && DulSucceeded(source.RunTimeAccessOnly(answer)) && answer != 0;
}

// The data source of the name (empty: the default one); a name the manager
// does not know is said so.
DulDataSource* FindSource(DulSelectStatement& statement, const CString& name, CWnd* owner)
{
    DulDataSourceManager* manager = statement.GetDataSourceManager();
    DulDataSource* source = nullptr;
    if (manager == nullptr)
        return nullptr;
    if (name.IsEmpty()) {
        // The outcome of this lookup is not reported here; a source that is still null makes
        // SetDataSource return 0.
        manager->DataSource(manager->DefaultDataSourceIndex(), source);
        return source;
    }
    if (!manager->DataSourceExists(name) || !DulSucceeded(manager->DataSource(name, source))) {
        CString text;
        manager->DataSourceManagerError().Message(text);
        ShowInDialog(text.IsEmpty() ? builder_texts::Text(kNoSuchSource) : text, owner);
        return nullptr;
    }
    return source;
}

// The Change Link dialog over the tables left invalid; true when the
// statement may keep them (a document that is opening and an accepting
// callback).
bool RepairLinks(KvlDialogAttributes& attributes, DulSelectStatement& statement, DulDataSourceReference& reference,
                 DulSqlError& error, CWnd* owner)
{
    error.ClearError();
    // The library and owner last used with this data source.
    const QString section = KvToQString(reference->Name());
    const CString qualifier = KvToCString(KvProfile::GetString(section, "LastQualifier", ""));
    const CString owner_ = KvToCString(KvProfile::GetString(section, "LastOwner", ""));
    KvlChangeLinkDialog dialog(attributes, statement, qualifier, owner_, -1, owner);
    dialog.DoModal();
    // Written whichever way the dialog was closed, since the result of DoModal is not looked at.
    KvProfile::WriteString(section, "LastQualifier", KvToQString(dialog.LastUsedQualifier()));
    KvProfile::WriteString(section, "LastOwner", KvToQString(dialog.LastUsedOwner()));
    // Apply is asked only while tables are still invalid and the document is opening. A nonzero
    // answer keeps the statement with those links, and SetDataSource then returns 1 at once,
    // without its later steps.
    if (dialog.HasInvalidTables() && attributes.DocumentIsOpening() &&
        attributes.Apply(statement, attributes.ApplyParam(), owner) != 0)
        return true;
    // The dialog may have changed tables, so the links are validated again into the cleared error.
    // False does not mean failure: the caller reads the outcome from HasInvalidLinks.
    reference->ValidateLinks(error);
    return false;
}

void CheckVariables(DulSelectStatement& statement, DulDataSource* source, CWnd* owner)
{
    DulSqlError server;
    if (!source->IsKestrovaOdbcDataSource() && statement.RefuseServerVariables(server)) {
        CString text;
        server.Message(text);
        DulMessageBox(text, MB_OK, owner);
    }
    CObArray locals;
    statement.GetLocalVariables(locals);
    // Local prompt lists are pointed at the new source before they are validated, so the check
    // sees the new name. Global variables are validated as they stand. The results are ignored,
    // because the move is already settled.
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
    DulDataSource* source = FindSource(statement, name, owner);
    DulDataSourceReference* reference = statement.GetDataSourceAt(0);
    if (source == nullptr || reference == nullptr || !Connect(*source, owner))
        return 0;
    const bool runTimeOnly = RunTimeOnly(attributes, *source);
    // Refused before the link is touched, so there is nothing to put back.
    if (runTimeOnly && !HasTables(statement)) {
        DulMessageBox(builder_texts::Text(kRunTimeOnlyNewQuery), MB_OK, owner);
        return 0;
    }
    // Read before ChangeLink replaces the link. An empty name stands for the default source, as it
    // does in FindSource.
    const CString old = (*reference)->IsDefaultReference() ? CString() : (*reference)->Name();
    DulSqlError error;
    (*reference)->ChangeLink(name, error);
    if (!(*reference)->IsValid()) {
        // Shown before the undo, because the undo is handed the same error object.
        HandleSqlError(error, 0, owner);
        (*reference)->ChangeLink(old, error);
        return 0;
    }
    if ((*reference)->HasInvalidLinks() && HasTables(statement)) {
        // With run-time access only, the user gets the error with a note and no repair dialog.
        // HandleSqlError clears the error, so if the links are still invalid below, the second
        // call has nothing left to show.
        if (runTimeOnly || attributes.AssumeSourceRunTimeOnly())
            HandleSqlError(error, 1, owner);
        else if (RepairLinks(attributes, statement, *reference, error, owner))
            return 1;
    }
    // Tested again because the dialog may have mended the links. While a document is opening this
    // refusal adds no message, and the caller learns of it from the 0.
    if ((*reference)->HasInvalidLinks()) {
        if (!attributes.DocumentIsOpening())
            HandleSqlError(error, 0, owner);
        (*reference)->ChangeLink(old, error);
        return 0;
    }
    if (attributes.UsesVariables())
        CheckVariables(statement, source, owner);
    attributes.OnlyDisplayDataSource(runTimeOnly ? 1 : 0);
    if (KvlSubQuery* main = statement.GetSubQueryAt(0))
        main->SelectClause().UpdateColumnHeadings(0);
    return 1;
}

int KvlDataSourcePage::SetDataSource(DulSelectStatement& statement, CString& name, int usesVariables, CWnd* owner)
{
    KvlDialogAttributes attributes;
    // Only the lowest bit counts: 3 switches the variable check on, 2 leaves it off.
    attributes.UsesVariables(usesVariables & 1);
    return SetDataSource(attributes, statement, name, owner);
}

void KvlDataSourcePage::HandleSqlError(DulSqlError& error, int runTimeOnly, CWnd* owner)
{
    // A connection the user cancelled is not reported, yet the error is cleared on either path, so
    // the caller can use the object again.
    if (error.HasError() && error.DetailCode() != DulSqlError::ConnectCancelledByUser) {
        CString text;
        error.Message(text);
        if (runTimeOnly)
            text += builder_texts::Text(kRunTimeOnlyNote);
        ShowInDialog(text, owner);
    }
    error.ClearError();
}

void KvlDataSourcePage::UpdateDistinctVariables(CObArray& variables, const CString& dataSourceName)
{
    for (int i = 0; i < variables.GetSize(); ++i)
        if (auto* list = dynamic_cast<DulPromptSqlListVariable*>(variables[i]))
            list->SetDataSource(dataSourceName);
}

// Gives 0 only for a list whose data source is unknown, and 1 otherwise, even after a message
// about a table. With lists A, B and C where B names an unknown source, C is not looked at.
int KvlDataSourcePage::ValidateVariables(CObArray& variables, DulDataSource* dataSource)
{
    DulDataSourceManager* manager = dataSource == nullptr ? nullptr : dataSource->DataSourceManager();
    for (int i = 0; i < variables.GetSize(); ++i) {
        auto* list = dynamic_cast<DulPromptSqlListVariable*>(variables[i]);
        if (list == nullptr)
            continue;
        // A list read from a data source that cannot be used stops the check.
        CString name;
        list->DataSource(name);
        // A list without a source name passes. With a null dataSource there is no manager, so a
        // list that names a source ends the check.
        if (!name.IsEmpty() && (manager == nullptr || !manager->DataSourceExists(name))) {
            DulMessageBox(builder_texts::Text(kInvalidVariable), MB_OK);
            return 0;
        }
        // A list whose table is missing may be linked anew; a list without
        // a table has nothing to check yet.
        CString table;
        list->Table(table);
        DulSqlError error;
        if (table.IsEmpty() || list->ValidateDataSource(dataSource, error, TableTypeTableView))
            continue;
        if (list->ChangeLink(error, nullptr))
            error.ClearError();
        else
            DulMessageBox(builder_texts::Text(kInvalidVariable), MB_OK);
    }
    return 1;
}
