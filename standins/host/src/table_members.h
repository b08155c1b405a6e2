// Table names with a member, LIB.FILE:MBR (each element quoted or not): every
// file has one member, of its own name, so the host runs a reference to that
// member as the file and refuses any other.
#pragma once

#include "dialect_tokens.h"
#include "sql_errors.h"

#include <optional>
#include <string>
#include <vector>

namespace kvhost {

// The host's member-not-found error for the first reference whose member is
// not its file's own; none when every member is.
std::optional<HostSqlError> memberNotFound(const std::string& hostSql);
// The tokens without the ":MBR" of each reference with a member.
void dropMembers(std::vector<Token>& tokens);

} // namespace kvhost
