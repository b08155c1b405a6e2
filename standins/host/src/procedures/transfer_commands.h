// The host commands of the transfer product: SBMRX submits a set's run
// (recorded, nothing runs), CLRPFM clears a file, and QSYS.QCMDEXC runs a
// command text of a given length as a statement's CALL.
#pragma once

#include "commands.h"
#include "procedures.h"

#include <map>
#include <string>

namespace kvhost {

using CommandKeywords = std::map<std::string, std::string>;

// LIB/SBMRX OBJNAME(*OBJID) OBJID(n) JOBNAME(name) JOBD([lib/]name|*USRPRF):
// LIB the product's library, n a set, the job description one the user may use.
HostCommandOutcome submitTransfer(Job& job, const std::string& library, const CommandKeywords& keywords,
                                  bool malformed);
// CLRPFM FILE([lib/]file): deletes the file's rows, for a user who may change it.
HostCommandOutcome clearFile(Job& job, const CommandKeywords& keywords, bool malformed);
// QSYS.QCMDEXC(command, length): the length must count the command as received.
void runQcmdexc(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
