// Batch jobs whose results go to the result space: a submitted read-only
// SELECT runs at once and its rows wait under a job handle until removed.
#pragma once

#include "procedures.h"

namespace kvhost {

// SP_BATCH_SPACE(select, 8 more): the job handle as one row.
void submitBatchToSpace(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_BATCH_STATUS(handle): the job's status row (none for an unknown handle).
void batchStatus(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_BATCH_RESULTS(handle): the rows the job's SELECT gave.
void batchResults(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_BATCH_REMOVE(handle): forgets the job.
void removeBatch(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
