/*
 * Picks the handler for a request's command kind and tells which kinds are answered before
 * sign-on. The two functions are independent: for an unknown kind one gives nullptr, the other
 * false, and neither looks at the job's state.
 */
#include "commands.h"
#include "procedures.h"

namespace kvhost {

CommandHandler findCommand(uint16_t kind)
{
    switch (kind) {
    case kCmdPrepare:
    // Both kinds take the counting handler, so neither escapes the count.
    case kCmdPrepareQuery: return countedPrepare;
    case kCmdSetDescriptor: return setDescriptor;
    case kCmdFetch:
    case kCmdFetchBlock: return fetchRows;
    case kCmdExecute: return executeStatement;
    case kCmdCommit: return commitWork;
    case kCmdRollback: return rollbackWork;
    case kCmdSetValue: return setValue;
    case kCmdConnect: return connectDatabase;
    case kCmdGetValue: return getValue;
    case kCmdInitialize: return initializeSession;
    case kCmdTranslationTable: return translationTableRequest;
    case kCmdHostCommand: return runHostCommand;
    case kCmdOpenCursor: return openCursor;
    case kCmdCloseCursor: return closeCursor;
    case kCmdParseTree: return parseTreeRequest;
    case kCmdResetConnection: return resetConnection;
    case kCmdEndJob: return endJob;
    case kCmdStoredProc:
    case kCmdExtStoredProc:
    case kCmdPrepareStoredProc: return callProcedure;
    // The caller must test for nullptr before it calls the result.
    default: return nullptr;
    }
}

bool allowedBeforeSignOn(uint16_t kind)
{
    return kind == kCmdInitialize || kind == kCmdSetValue || kind == kCmdTranslationTable;
}

} // namespace kvhost
