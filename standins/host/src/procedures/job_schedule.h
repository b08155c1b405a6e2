// The host's job schedule as the transfer editor uses it: sp_schedule_job
// adds an entry, sp_rtv_job_schedule reads one, sp_remove_job_schedule
// removes one. Entries are kept per user in DIR/job_schedule.sqlite, outside
// every job's transaction, as the host's scheduler keeps them.
#pragma once

#include "procedures.h"

namespace kvhost {

// sp_schedule_job(13 values): one row, the new entry's six-digit number.
void scheduleJob(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// sp_rtv_job_schedule(job name, entry): an A row (what runs), the S row
// (date, days, time, frequency in columns 4 to 7) and an L row (last run).
void retrieveJobSchedule(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// sp_remove_job_schedule(job name, entry): another user's entry only with *JOBCTL.
void removeJobSchedule(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
