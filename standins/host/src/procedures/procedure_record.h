// The record of the procedure calls the server's jobs received: each call
// with its name and its parameters as they arrived, so that a test sees
// that a client's text stayed one call with the arguments it meant.
#pragma once

#include "procedures.h"

namespace kvhost {

// Notes a call before it is handled (the last 1000 calls are kept).
void recordProcedureCall(const Job& job, const ProcedureCall& call);

// SP_PROCEDURE_CALLS: the calls of the signed-on user's jobs, one row each:
// CALL_NUMBER, JOB_NAME, PROCEDURE, PARAMETER_COUNT and PARAMETERS, every
// parameter as an SQL literal ('it''s', NULL), commas between them (the
// first 16000 characters).
void listProcedureCalls(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
