// For tests (a server started --for-tests): SP_REFUSE_NEXT_STATEMENT(table,
// verb, sqlcode) has the caller's next statement of that verb naming that
// table refused with that SQLCODE, so that a test sees what a client does
// when the host refuses one step of its work half way.
#pragma once

#include "procedures.h"
#include "sql_errors.h"

#include <optional>
#include <string>

namespace kvhost {

void refuseNextStatement(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

// The refusal a test asked for this statement text (verb and table), taken
// from the job's list; none when no refusal names it. CALL statements are
// named by the procedure.
std::optional<HostSqlError> takeTestRefusal(Job& job, const std::string& verb, const std::string& hostSql);

} // namespace kvhost
