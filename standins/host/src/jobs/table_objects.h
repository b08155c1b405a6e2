// What LABEL ON, GRANT and REVOKE share: the table a statement names, who
// created it as the job sees it, and the rows of QSYS they write within the
// job's unit of work; and the creator CREATE TABLE keeps.
#pragma once

#include "dialect_tokens.h"
#include "sql_errors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvhost {

class Job;

// A table as a statement names it: library empty when unqualified.
struct StatementTable {
    std::string library, table;
};

// [LIB (.|/)] NAME from t[i] on; i moves past it. False when no name is there.
bool qualifiedTableName(const std::vector<Token>& t, size_t& i, StatementTable& named);

// The table as the catalog lists it (an unqualified name searched in the
// default collection, then the library list), or the host's SQL0204.
std::optional<StatementTable> findNamedTable(Job& job, const StatementTable& named, HostSqlError& notFound);

// The table's current creation (0: none recorded) and its creator (empty),
// as the job reads them, its own held work included.
struct TableOrigin {
    int64_t creation = 0;
    std::string creator;
};
TableOrigin tableOrigin(Job& job, const StatementTable& table);

// Runs one statement on QSYS's tables within the job's unit of work, texts
// bound as ?1, ?2 ...; false when it failed.
bool writeSystemRows(Job& job, const std::string& sql, const std::vector<std::string>& values);

// Keeps the job's user as the creator of the table it has just created. It
// is kept at once, outside the unit of work (a rolled-back table leaves a row
// that names nothing), unless the job's held work already holds QSYS.
void keepTableCreator(Job& job, const std::string& library, const std::string& table);

// The host's syntax error for the token at i (the end when past it).
HostSqlError tokenNotValid(const std::vector<Token>& t, size_t i);

} // namespace kvhost
