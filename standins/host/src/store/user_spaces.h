// User spaces: files named LIBRARY.NAME in the data folder's userspaces
// folder. DLTUSRSPC USRSPC(LIB/NAME) deletes one; only a user who may change
// the product's objects may, and both names must be system names.
#pragma once

#include "commands.h"

#include <string>

namespace kvhost {

class Job;

bool createUserSpace(const std::string& dataFolder, const std::string& library, const std::string& name,
                     std::string& why);
HostCommandOutcome deleteUserSpace(Job& job, const std::string& qualified);

} // namespace kvhost
