// Query resources of the product's settings table KVAPLINI: the procedure
// sp_update_application_ini that the console's resource editor calls, the
// reader of its profile and assignment lists, and the resources a user
// signs on with (own row, else its group's, else the default).
#pragma once

#include "procedures.h"
#include "query_resource_lists.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kvhost {

class Job;

// sp_update_application_ini(NULL, application, profiles, type, change allowed,
// assignments): every assignment for every profile in one change, or nothing.
void updateApplicationIni(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

// The ORVEL rows of KVAPLINI that apply to the user: its own keyword rows,
// else its group profile's.
std::map<std::string, std::string> storedQueryResources(const std::string& folder, const std::string& user);

} // namespace kvhost
