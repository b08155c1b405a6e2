// The user's settings a job announces at sign-on as named values, so that
// clients read them with SELECT @@ATTRIBUTE_LIST: code page, job, release,
// product library and the query resources of the user's profile.
#pragma once

#include "reply.h"

#include <map>
#include <string>
#include <vector>

namespace kvhost {

class Job;

// Query-resource keywords and their defaults, in the host's order.
const std::vector<std::pair<std::string, std::string>>& queryResourceDefaults();

// The named values of the signed-on user: the defaults with the user's own
// query resources (config.queryResources) over them.
std::vector<NamedValue> attributeListValues(const Job& job);

} // namespace kvhost
