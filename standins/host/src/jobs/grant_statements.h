// GRANT and REVOKE of table privileges: ALL [PRIVILEGES] or a list of ALTER,
// DELETE, INDEX, INSERT, REFERENCES, SELECT and UPDATE, on tables, to or from
// PUBLIC and user profiles. Only the table's creator or a profile with
// *ALLOBJ may; the rows go into QSYS's TABLE_PRIVILEGES within the job's
// unit of work, and hold for every other user's statements once committed.
#pragma once

#include "sql_errors.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kvhost {

class Job;
class ReplyMessage;

struct GrantStatement {
    bool grant = true;  // else REVOKE
    int privileges = 0;
    bool withGrantOption = false;
    std::vector<std::pair<std::string, std::string>> tables;  // library (empty: unqualified), name
    std::vector<std::string> grantees;                       // PUBLIC or profiles, upper case
};

// The statement when `sql` is a GRANT or REVOKE, its syntax error when it is
// a malformed one; nullopt for any other text.
std::optional<std::variant<GrantStatement, HostSqlError>> grantStatement(const std::string& sql);

// Gives or takes the privileges and replies as the host does: all or none.
void runGrantStatement(Job& job, const GrantStatement& statement, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
