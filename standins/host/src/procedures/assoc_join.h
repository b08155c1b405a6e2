// SP_ASSOC_JOIN_QUERY(text): runs the one read-only SELECT it is given as an
// associative join, and refuses anything else.
#pragma once

#include "procedures.h"

namespace kvhost {

void associativeJoinQuery(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
