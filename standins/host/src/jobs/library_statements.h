// CREATE COLLECTION and CREATE SCHEMA, DROP COLLECTION and DROP SCHEMA: a
// collection is a library, which SQLite cannot make, so the host does these
// statements itself when they are executed.
#pragma once

#include <optional>
#include <string>

namespace kvhost {

class Job;
class ReplyMessage;

struct LibraryStatement {
    bool create = true;
    std::string library;  // as the host names it: upper case unless quoted
};

// The statement when `sql` is one of these, nullopt otherwise.
std::optional<LibraryStatement> libraryStatement(const std::string& sql);

// Creates or deletes the library and replies as the host does.
void runLibraryStatement(Job& job, const LibraryStatement& statement, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
