// The product's server-wide settings: kept in DIR/server_settings.sqlite and
// read afresh by every job, so that a change one job makes is what the next
// read of any job sees. Only an administrator of the product changes them.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kvhost {

class Job;
struct HostMessage;

// Whether name is a server-wide setting (ENF_SCSEC_ALLOBJ and
// ENF_KVSEC_ALLOBJ are one setting), or INVALIDATE_CACHES.
bool isServerSetting(const std::string& name);
// The setting's value (INVALIDATE_CACHES holds none and reads as "0").
std::optional<std::string> readServerSetting(const Job& job, const std::string& name);
// Sets all the values or none; false (and why) when the job may not or the
// store fails.
bool writeServerSettings(const Job& job, const std::map<std::string, std::string>& values, std::string& why);
// *ALLOBJ or *SECADM.
bool administersServer(const Job& job);

} // namespace kvhost
