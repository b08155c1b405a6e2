// CHKSRVRCAT DLTORPHAN(*NO|*YES): the product's security entries (KVLIBSEC,
// KVFILSEC) whose library or file no longer exists are written to its report
// file CHKCATPF, and with *YES deleted as well.
#pragma once

#include "commands.h"

namespace kvhost {

// The report replaces the last one; a refusal or an error changes nothing.
HostCommandOutcome checkServerCatalog(Job& job, const std::string& deleteOrphans);

} // namespace kvhost
