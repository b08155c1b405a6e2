// The work of one batch job in its own server job: the one read-only SELECT
// run, and its rows kept or written to the file the submission names.
#pragma once

#include "batch_runner.h"

namespace kvhost {

struct BatchOutcome {
    int64_t state = kBatchCompleted;
    std::string messageId, message;
    std::vector<Column> columns;
    std::vector<Row> rows;  // kept for the result space only
    int64_t rowCount = 0;
};

BatchOutcome runBatchSelect(Job& job, const BatchJob& batch);

} // namespace kvhost
