// Table names with a member, LIB.FILE:MBR (each element quoted or not): every
// file has a member of its own name, and may have added ones (ADDPFM), whose
// rows the stand-in keeps as the file's; the host runs a reference to a
// known member as the file and refuses any other.
#pragma once

#include "dialect_tokens.h"
#include "sql_errors.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvhost {

// Whether a file (library empty when the reference names none) has the member
// beside its own.
using AddedMemberTest = std::function<bool(const std::string& library, const std::string& file,
                                           const std::string& member)>;
// The host's member-not-found error for the first reference whose member is
// neither its file's own nor one added to it; none when every member is.
std::optional<HostSqlError> memberNotFound(const std::string& hostSql, const AddedMemberTest& added);
// The tokens without the ":MBR" of each reference with a member.
void dropMembers(std::vector<Token>& tokens);

} // namespace kvhost
