// The status of a server job as the data engine asks for it while one of
// its queries runs, and a demo procedure that keeps a statement running
// until it is released, so that there is one to ask about.
#pragma once

#include "procedures.h"

namespace kvhost {

// SP_JOB_STATUS(job name): one row (job_name, job_user, job_status RUN or
// ACTIVE, current_statement, start_time) for a running job of the user (any
// job for a profile with *JOBCTL); none for another or an unknown one.
void jobStatus(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_HOLD_STATEMENT(tag): runs until SP_RELEASE_STATEMENT(tag) of the same
// user, the job's end or its client's; one row RELEASED (Y, or N when ended).
void holdStatement(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_RELEASE_STATEMENT(tag): one row RELEASED, the statements it let go.
void releaseStatement(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
