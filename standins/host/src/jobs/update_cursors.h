// FOR UPDATE cursors of a job: the table each one locks, noted when it is
// prepared, and the lock its fetches take and wait for.
#pragma once

#include "job.h"

#include <cstdint>
#include <string>

namespace kvhost {

// Notes the table a prepared query of `hostText` locks when the text asks
// FOR UPDATE (the table of its first result column).
void noteUpdateCursor(Job& job, const std::string& hostText, ServerStatement& statement);

// Takes the lock of an update cursor before its fetch reads, waiting up to
// the lock wait; false after replying SQL0913 when another job kept it.
bool lockForFetch(Job& job, ServerStatement& statement, uint32_t request, ReplyMessage& reply);

// The end of the job's unit of work: its locks go.
void endUpdateLocks(Job& job);

} // namespace kvhost
