// SP_UPDATE_ROWPRIV: a security administrator's row rules in KVROWSEC, in
// the job's transaction.
#pragma once

#include "procedures.h"

namespace kvhost {

// (NULL, NULL, 'TABLE', 'LIB', NULL, 'RULE', 'PROFILES'): each profile's
// rule on the table; an empty rule removes it.
void updateRowPrivileges(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
