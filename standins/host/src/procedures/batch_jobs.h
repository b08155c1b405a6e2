// The batch-job procedures: submissions to the result space or a file, the
// status row, the results, removal, and the gate a test holds jobs at
// (batch_runner.h runs the jobs).
#pragma once

#include "procedures.h"

namespace kvhost {

// SP_BATCH_SPACE(select, job description, isolation, public authority, row
// limit, days kept, schedule date, description, schedule time): the job
// handle as one row.
void submitBatchToSpace(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_BATCH_FILE(select, file, library, file option, public authority, job
// description, file text, isolation, row limit, schedule date, description,
// schedule time, job queue, output queue): the job handle as one row.
void submitBatchToFile(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_BATCH_STATUS(handle): the job's status row (none for an unknown handle).
void batchStatus(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_BATCH_RESULTS(handle): the rows a completed job kept in the result space.
void batchResults(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_BATCH_REMOVE(handle): forgets the job, ending it when it still runs.
void removeBatch(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_BATCH_HOLD(Y|N): the user's jobs submitted from now on wait at every
// state until SP_BATCH_STEP(handle) lets them pass one, or
// SP_BATCH_STEP(handle, 'END') ends them (state 30); N lets them all go.
void holdBatch(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void stepBatch(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
