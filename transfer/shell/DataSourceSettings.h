#pragma once
// The data-source table and the ODBC settings of the data sources: filled at
// start-up from the data-source manager and each data source's settings,
// and its changed remote database names written back at exit
// (CTransferApp::WriteDataSourceSettings).
class CTransferApp;

// One row per data source of the manager, from the last to the first.
void LoadDataSourceTable(CTransferApp& app);
