/*
 * Switches a connection into a transaction and back through its connect options. BeginTrans must
 * succeed before the catalog is written, and the work then ends with CommitTrans or RollbackTrans
 * on the same connection. Nothing is stored here, so the connection itself carries the whole
 * state.
 */
#include "Transactions.h"

#include "RunLog.h"

#include <DulConnection.h>
#include <DulDataEngineError.h>

namespace {

constexpr unsigned short kAccessMode = 101;
constexpr unsigned short kAutoCommit = 102;
constexpr unsigned short kIsolation = 108;

void RestoreOptions(DulConnection* connection) {
  connection->SetConnectOption(kAutoCommit, 1);
  connection->SetConnectOption(kIsolation, 1);
  connection->SetConnectOption(kAccessMode, 1);
}

// The step's text and the connection's error text, each ending a line.
void LogFailure(const char* step, DulConnection* connection) {
  // The error is read before RestoreOptions runs, so the log shows the failed commit or rollback
  // and not a later option call.
  CString error;
  connection->Error().Message(error);
  LogText(CString(step) + "\n" + error + "\n");
}

}  // namespace

BOOL BeginTrans(DulConnection* connection) {
  const struct {
    unsigned short option;
    unsigned long value;
    const char* failure;
  } steps[] = {
      {kAutoCommit, 0, "BeginTrans - Unable to setup the connection for transactions, AutoCommit Off.\n"},
      {kAccessMode, 0, "BeginTrans - Unable to setup the connection for transactions, Access Mode.\n"},
      {kIsolation, 2, "BeginTrans - Unable to setup the connection for transactions, IsolationLevel ReadCommitted.\n"},
  };
  // The options are set in table order, and the first failure logs its own text and ends the
  // attempt, so no rollback is made and the caller gets FALSE.
  for (const auto& step : steps) {
    if (!DulSucceeded(connection->SetConnectOption(step.option, step.value))) {
      LogText(step.failure);
      return FALSE;
    }
  }
  connection->Rollback();
  return TRUE;
}

BOOL CommitTrans(DulConnection* connection) {
  const BOOL committed = DulSucceeded(connection->Commit());
  if (!committed) LogFailure("CommitTrans - Unable to commit the changes that were made.", connection);
  RestoreOptions(connection);
  return committed;
}

BOOL RollbackTrans(DulConnection* connection) {
  const BOOL rolledBack = DulSucceeded(connection->Rollback());
  if (!rolledBack) LogFailure("RollbackTrans - Unable to commit the changes that were made.", connection);
  RestoreOptions(connection);
  return rolledBack;
}
