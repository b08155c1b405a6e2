// Test helpers: SQL run straight on one of kvhost's data files, beside the
// stand-in, to lay out a fixture or see what a request left there.
#pragma once

#include <cstdint>
#include <string>

namespace kvhost_test {

// Fails the test when the file cannot be opened or the SQL does not run.
void runSqlOnFile(const std::string& file, const std::string& sql);
// A table's row count; -1 when the file or the table cannot be read.
int64_t countRowsInFile(const std::string& file, const std::string& table);

} // namespace kvhost_test
