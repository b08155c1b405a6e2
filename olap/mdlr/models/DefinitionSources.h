// What model definitions and lookups share: reading a query document out of
// an archive, going back for the older form, the data source a statement
// runs on, and the report of a run that failed.
#pragma once

#include "KvlMdlrApp.h"

#include <DataEngineReturnStatus.h>
#include <mfc/CString.h>

class CArchive;
class DulDataSource;
class DulSelectStatement;
class DulVariableManager;

namespace mdlr {

// Reads the query document of the archive into the statement; false when
// anything was thrown (the archive is then to be read again from its start).
bool ReadXmlForm(CArchive& ar, DulSelectStatement& statement, const SqlObjects& objects, DulVariableManager* locals);
// Puts the archive's file back at its start for a new loading archive.
void RewindForOlderForm(CArchive& ar);
// The name of the data source the statement runs on: the default one's when
// it uses the default, else its first reference's.
CString DataSourceName(DulSelectStatement& statement, const SqlObjects& objects);
// That data source; null when the objects have none of that name.
DulDataSource* StatementDataSource(DulSelectStatement& statement, const SqlObjects& objects);
// Shows the data source's error unless the run was cancelled (11 or 18).
void ReportFailure(DulDataSource& source, DataEngineReturnStatus status);

} // namespace mdlr
