/*
 * Gives the model and lookup code one way to read a statement and to find where it runs. A caller
 * tries ReadXmlForm and, if that fails, rewinds the file and reads the older form through a new
 * archive. The data source is then resolved by name, and a failed run is passed to ReportFailure.
 * No state is kept here.
 */
#include "DefinitionSources.h"

#include "MdlrMessages.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulDataSourceReference.h>
#include <DulSelectStatement.h>
#include <KvlDialogAttributes.h>
#include <KvlSerializeSelect.h>
#include <mfc/CArchive.h>
#include <mfc/CException.h>
#include <mfc/CFile.h>
#include <mfc/KvHooks.h>

namespace mdlr {

bool ReadXmlForm(CArchive& ar, DulSelectStatement& statement, const SqlObjects& objects, DulVariableManager* locals)
{
    try {
        KvlSerializeSelect reader;
        KvlDialogAttributes attributes;
        attributes.DocumentIsOpening(1);
        // The reader needs both flags as arguments, but their values are dropped.
        bool changed = false;
        bool runInBatch = false;
        reader.RestoreXml(ar, statement, changed, runInBatch, attributes, objects.sources, objects.variables, locals,
                          nullptr);
        return true;
    } catch (CException* exception) {
        exception->Delete();
        return false;
    }
}

// Moves the file and not the archive's own buffer, which is why a new archive has to be opened on
// it.
void RewindForOlderForm(CArchive& ar) { ar.GetFile()->SeekToBegin(); }

CString DataSourceName(DulSelectStatement& statement, const SqlObjects& objects)
{
    CString name;
    DulDataSourceReference* reference = statement.GetDataSourceAt(0);
    if (statement.UsesDefaultDataSource() || reference == nullptr)
        objects.sources->DefaultDataSourceName(name);
    else
        name = (*reference)->Name();
    return name;
}

DulDataSource* StatementDataSource(DulSelectStatement& statement, const SqlObjects& objects)
{
    DulDataSource* source = nullptr;
    const CString name = DataSourceName(statement, objects);
    // The name is checked first, so an unknown one gives null without being requested.
    if (!objects.sources->DataSourceExists(name) || objects.sources->DataSource(name, source) != Success)
        return nullptr;
    return source;
}

void ReportFailure(DulDataSource& source, DataEngineReturnStatus status)
{
    if (status == ConnectCancelled || status == Cancelled)
        return;
    CString message;
    source.DataSourceError().Message(message);
    MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace mdlr
