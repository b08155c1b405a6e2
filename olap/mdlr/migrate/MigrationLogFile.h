// Writing the migration log: every row as a line of the comma-separated file,
// the file replaced only once it was written whole.
#pragma once

#include "MigrationText.h"

#include <vector>

namespace mdlr {

// False, with the file as it was, when it could not be created or written.
bool SaveMigrationLog(const char* path, const std::vector<LogRow>& rows);

} // namespace mdlr
