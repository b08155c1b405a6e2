// CREATE ALIAS LIB/A FOR LIB/FILE(MBR) and DROP ALIAS LIB/A: an alias names
// one member of a file. The host keeps them in its cross-reference file
// QSYS/QADBXLFI, written within the job's transaction.
#pragma once

#include <optional>
#include <string>

namespace kvhost {

class Job;
class ReplyMessage;

struct MemberAliasStatement {
    bool create = true;
    std::string library, name;           // the alias, as the host holds the names
    std::string fileLibrary, file, member;  // what it names (create only; member empty: the file's own)
};

// The statement when `sql` is one of these, nullopt otherwise (a malformed
// one comes back with an empty name, which the run refuses).
std::optional<MemberAliasStatement> memberAliasStatement(const std::string& sql);

// Writes or removes the alias's row and replies as the host does.
void runMemberAliasStatement(Job& job, const MemberAliasStatement& statement, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
