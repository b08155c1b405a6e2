#pragma once
// Telling the analysis server that its OLAP definitions changed: the
// refresh procedure on the suite's own driver (and the demo source), else
// the broadcast of KestrovaRefreshPVXInfo, or a note to restart the server.
#include <mfc/afx.h>

class KvlDatasource;

enum : char { kAdmOlapAdded = '2', kAdmOlapChanged = '3' };

// After a committed change of the data source's definitions.
void AdmOlapNotifyChange(KvlDatasource& datasource, char kind);
void AdmNotifyAnalysisServer();
