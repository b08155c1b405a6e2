// SP_UPDATE_OWNERPRIV, SP_UPDATE_TABPRIV and SP_UPDATE_COLPRIV: a security
// administrator's changes of the privilege tables, in the job's transaction.
#pragma once

#include "procedures.h"

namespace kvhost {

// (NULL, NULL, NULL, 'LIB LIB (WORDS)', 'PROFILES')
void updateLibraryPrivileges(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// (NULL, NULL, 'LIB', NULL, 'T T (WORDS)', 'PROFILES')
void updateTablePrivileges(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// (NULL, NULL, 'TABLE', 'LIB', NULL, 'C C (WORDS)', 'PROFILES')
void updateColumnPrivileges(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
