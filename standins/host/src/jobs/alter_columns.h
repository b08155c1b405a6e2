// ALTER TABLE T ALTER [COLUMN] C followed by SET DATA TYPE type, DROP NOT
// NULL, SET DEFAULT value or DROP DEFAULT: SQLite cannot change a column, so
// the host makes the table again with the changed column and its rows,
// indexes and triggers, inside the job's unit of work. A type that could not
// hold every value of the old one is refused with SQL0190.
#pragma once

#include <optional>
#include <string>

namespace kvhost {

class Job;
class ReplyMessage;

struct AlterColumnStatement {
    std::string library;  // empty: the job's main library
    std::string table, column;
    enum Action { SetType, DropNotNull, SetDefault, DropDefault } action = SetType;
    std::string value;  // the type (in the host's words) or the default
};

// The statement when `sql` is one of these, nullopt otherwise.
std::optional<AlterColumnStatement> alterColumnStatement(const std::string& sql);

// Changes the column and replies as the host does.
void runAlterColumn(Job& job, const AlterColumnStatement& statement, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
