// SP_UPDATE_OWNALIAS, SP_UPDATE_TABALIAS, SP_UPDATE_COLALIAS and
// SP_UPDATE_COLATTRIBUTES: an administrator's changes of the alias tables
// and the column rules, one row a call, in the job's transaction.
#pragma once

#include "procedures.h"

namespace kvhost {

// (NULL, 'LIB', 'LANG', 'ALIAS' or NULL, 'DESCRIPTION')
void updateLibraryAlias(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// (NULL, 'LIB', 'TABLE', 'LANG', 'ALIAS' or NULL, 'DESCRIPTION')
void updateTableAlias(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// (NULL, 'LIB', 'TABLE', 'COLUMN', 'LANG', 'ALIAS' or NULL, 'H1', 'H2', 'H3', 'DESCRIPTION')
void updateColumnAlias(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// (NULL, 'LIB', 'TABLE', 'COLUMN', 0, 'RETURN VALUES Y|N', 'JOIN Y|N')
void updateColumnAttributes(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
