#pragma once
// The transaction of a catalog save on the control connection: begun with
// writes allowed, ended by commit or rollback, after which the connection
// is read-only with automatic commit again, whatever the outcome.
#include <mfc/types.h>

class DulConnection;

// Connect options 101 (access mode), 102 (auto-commit) and 108
// (isolation), by their numbers; each step's failure is logged.
BOOL BeginTrans(DulConnection* connection);
// TRUE when the commit (or rollback) itself succeeded.
BOOL CommitTrans(DulConnection* connection);
BOOL RollbackTrans(DulConnection* connection);
