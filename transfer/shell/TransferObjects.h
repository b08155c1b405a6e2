#pragma once
// The transfer editor's process-wide SQL objects: the data-source manager,
// the local and global variable managers and the SQL parser, made once at
// start-up and deleted at exit.
class DulDataSourceManager;
class DulSqlParser;
class DulVariableManager;

extern DulDataSourceManager* g_pDataSourceManager;
extern DulVariableManager* g_pLocalVariableManager;
extern DulVariableManager* g_pGlobalVariableManager;
extern DulSqlParser* g_pSqlParser;

// Makes each object still missing and installs them for every SQL object.
// The data-source manager throws DulDataEngineException* when no ODBC
// environment can be had.
void CreateTransferObjects();
// Deletes each object present and clears its pointer.
void DeleteTransferObjects();
