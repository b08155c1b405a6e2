// GRTOBJAUT and RVKOBJAUT on the user spaces that hold the product's
// application authorities (DIR/applications.sqlite): they change a
// profile's authority at once, outside any transaction, as host commands do.
#pragma once

#include "commands.h"

#include <map>
#include <string>

namespace kvhost {

class Job;

// `verb` GRTOBJAUT or RVKOBJAUT with its KEY(value) keywords; `malformed`
// when the text had positional values or a keyword twice.
HostCommandOutcome changeObjectAuthority(Job& job, const std::string& verb,
                                         const std::map<std::string, std::string>& keywords, bool malformed);

} // namespace kvhost
