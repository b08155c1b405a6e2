// LABEL ON COLUMN: a column's text (TEXT IS) or heading (IS), one column by
// its qualified name or several in a list after the table's name. Kept in
// QSYS's COLUMN_LABELS within the job's unit of work; the catalog lists show
// them.
#pragma once

#include "sql_errors.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kvhost {

class Job;
class ReplyMessage;

struct LabelStatement {
    std::string library, table;  // library empty: unqualified
    struct Label {
        std::string column;
        bool text = false;  // TEXT IS, else IS (the heading)
        std::string value;
    };
    std::vector<Label> labels;
};

// The statement when `sql` is a LABEL ON COLUMN, its syntax error when it is
// a malformed one; nullopt for any other text.
std::optional<std::variant<LabelStatement, HostSqlError>> labelStatement(const std::string& sql);

// Writes the labels and replies as the host does: all or none.
void runLabelStatement(Job& job, const LabelStatement& statement, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
