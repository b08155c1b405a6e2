#pragma once
// The target side of the bulk changes: a stored definition loaded whole,
// its target brought into shape on its target server, and the targets of
// definitions whose connection changed applied again there.
#include <mfc/CString.h>

#include <vector>

class CTransferDefinition;
class DulConnection;

// Loads the stored definition; FALSE when it could not be read whole.
BOOL LoadStoredDefinition(CTransferDefinition& definition, long id, DulConnection* connection);
// Applies every target step on the data source of the server (and
// database): the table is made only where it is missing. FALSE when the
// server cannot be reached or the target save was refused.
BOOL ApplyTargetOn(CTransferDefinition& definition, const CString& server, const CString& database);
// Each definition's target applied again on its stored target server; a
// failure is told by the definition's own messages.
void ReapplyTargets(DulConnection* connection, const std::vector<long>& ids);
