/*
 * Resolves the data source named by a statement's first reference: the statement yields the
 * reference, the reference its manager, and the manager the source by name. Any step that fails
 * ends the search with 0.
 */
#include "DulSelectDataSource.h"

#include "DulDataSourceManager.h"
#include "DulDataSourceReference.h"
#include "DulMessageDialog.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"

namespace {

void Show(const CString& text)
{
    DulMessageDialog dialog(text, nullptr);
    dialog.DoModal();
}

} // namespace

int GetSelectDataSource(DulSelectStatement* statement, DulDataSource*& dataSource)
{
    // Cleared first, so that each early return leaves the caller with null.
    dataSource = nullptr;
    if (statement == nullptr)
        return 0;
    DulDataSourceReference* reference = nullptr;
    DulSqlError* error = statement->GetDataSourceAt(0, reference);
    if (error != nullptr && error->HasError()) {
        // Errors with another detail code end the search without a message.
        if (error->DetailCode() == DulSqlError::DataEngineFailure) {
            CString text;
            error->Message(text);
            Show(text);
        }
        return 0;
    }
    if (reference == nullptr)
        return 0;
    DulDataSourceManager* manager = (*reference)->DataSourceManager();
    if (manager == nullptr)
        return 0;
    DulDataSource* found = nullptr;
    const DataEngineReturnStatus status = manager->DataSource((*reference)->Name(), found);
    // A success status with a null source is not accepted and goes on to the manager's message.
    if ((status == Success || status == SuccessWithInfo) && found != nullptr) {
        dataSource = found;
        return 1;
    }
    if (status == ConnectCancelled)
        return 0;
    CString text;
    manager->DataSourceManagerError().Message(text);
    Show(text);
    return 0;
}
