// The data source of a statement's first data-source reference, with the
// reason shown when there is none.
#pragma once

#include "KvsqlExport.h"

class DulDataSource;
class DulSelectStatement;

// 1 with the data source; 0 (dataSource null) after showing why in the
// message dialog (collected in silent mode): a data-engine failure of the
// reference, or the manager's error, such as a data source that does not
// exist. A refusal without a message (a cancelled sign-on) shows nothing.
KVSQL_EXPORT int GetSelectDataSource(DulSelectStatement* statement, DulDataSource*& dataSource);
