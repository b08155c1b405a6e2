// DulPromptSqlListVariable: its data source as a reference, checking its
// table against a data source, and letting the user point the list at
// another table or data source.
#include "DulPromptSqlListVariable.h"

#include "DulDataSourceReference.h"
#include "DulDefaultValuesFromDistinctDialog.h"
#include "DulMessageBox.h"
#include "DulSqlError.h"
#include "DulVariableManager.h"
#include "SqlNames.h"
#include "SqlReference.h"
#include "VariableTexts.h"

#include <memory>

namespace {

// Swaps the catalog's general table-not-found message for one that names the variable and its data
// source, both when the table is checked and when the user is asked to relink the list. The
// ChangeLink that takes an error only prepares the text and passes it to the other overload, which
// shows it, runs the dialog and copies an accepted result into this object.
const unsigned kTableNotFound = 22082;
const unsigned kMissingTable = 22353;

// The pointer returned is the string's own buffer, so it is good only while that string lives
// unchanged.
const char* OrNull(const CString& text)
{
    return text.IsEmpty() ? nullptr : static_cast<const char*>(text);
}

} // namespace

CString DulPromptSqlListVariable::MissingTableMessage() const
{
    CString name;
    Name(name, NoPrefix);
    DulError message;
    message.SetMessage(name, m_dataSource, kMissingTable);
    CString text;
    message.Message(text);
    return text;
}

void DulPromptSqlListVariable::GetDataSourceReference(DulDataSourceReference& reference) const
{
    reference.Initialize(m_dataSource, m_dataSourceManager);
    DulSqlError scratch;
    reference->Validate(scratch, 0);
}

int DulPromptSqlListVariable::ValidateDataSource(DulDataSource* dataSource, DulSqlError& error,
                                                 TableType tableType) const
{
    // Cleared first because the return value is read from the error: one left from an earlier call
    // would give 0 for a table that exists.
    error.ClearError();
    SqlReference table(OrNull(m_qualifier), OrNull(m_owner), OrNull(m_table), OrNull(m_member), nullptr, nullptr);
    if (!ValidateTableInCatalog(dataSource, table, error, tableType) && error.Message() == kTableNotFound)
        error.SetMessage(MissingTableMessage());
    return error.HasError() ? 0 : 1;
}

int DulPromptSqlListVariable::ChangeLink(DulError& error, QWidget* parent)
{
    CString message;
    error.Message(message);
    // Recognised by comparing whole texts, so any other error is shown in its own words.
    if (message == variable_texts::HostText(kTableNotFound, "")) {
        message = MissingTableMessage();
        error.SetMessage(message);
    }
    return ChangeLink(message, m_dataSource, parent);
}

int DulPromptSqlListVariable::ChangeLink(const CString& message, const CString& dataSource, QWidget* parent)
{
    DulVariableManager links(m_dataSourceManager);
    DulMessageBox(message, MB_OK, nullptr);
    DulDefaultValuesFromDistinctDialog dialog(&links, dataSource, this, nullptr, 0, parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // The dialog's result is freed on return; its settings are assigned into this object, so
    // pointers to this variable stay good.
    const std::unique_ptr<DulVariable> changed(dialog.GetNewDulVariable());
    *this = static_cast<const DulPromptSqlListVariable&>(*changed);
    return 1;
}
