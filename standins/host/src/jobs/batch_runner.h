// Host batch jobs: each submitted SELECT runs in a server job of its own on a
// thread of its own, its results going to a file of a library or kept in the
// result space, its state moving 0 (not started), 5 (submitted), 10
// (executing) to 15 (completed), 20 (SQL error), 25 (failed with a message)
// or 30 (ended without one). A test may hold a user's new jobs at every state
// and let each pass one step at a time.
#pragma once

#include "job.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvhost {

enum BatchState : int64_t {
    kBatchNotStarted = 0,
    kBatchSubmitted = 5,
    kBatchExecuting = 10,
    kBatchCompleted = 15,
    kBatchSqlError = 20,
    kBatchFailed = 25,
    kBatchEnded = 30,
};

// What a submission asks for, and what the job came to.
struct BatchJob {
    std::string owner;
    std::string select;
    std::string description, jobDescription, publicAuthority, scheduleDate, scheduleTime;
    bool toFile = false;
    std::string fileName, libraryName, fileOption;  // results in a file: *CREATE, *REPLACE or *ADD
    int64_t isolation = 0;
    int64_t maxRows = 0;  // 0: every row
    // Set as it runs.
    std::string jobName;
    int64_t state = kBatchNotStarted;
    std::string messageId, message;
    std::string startTime, endTime;
    int64_t rowCount = 0;
    std::vector<Column> columns;  // results kept in the result space
    std::vector<Row> rows;
};

// The jobs one user, and all users, may have kept at once (running or
// ended, until removed).
constexpr size_t kMaxBatchJobsPerUser = 32;
constexpr size_t kMaxBatchJobs = 256;

// Starts the job as the submitting job's user, with its library list;
// the job handle (KVB000001 ...). None when the user or the server has as
// many jobs as it may keep, or no thread can be started for it.
std::optional<std::string> submitBatchJob(Job& submitter, BatchJob batch);
// A copy of the user's job of that handle; none when it is not the user's or unknown.
std::optional<BatchJob> batchJobOf(const std::string& user, const std::string& handle);
// Forgets the user's job (one still running is ended first); false when unknown.
bool removeBatchJob(const std::string& user, const std::string& handle);
// Holds the user's jobs submitted from now on at every state (or stops
// holding, letting held ones go on).
void holdBatchJobs(const std::string& user, bool hold);
// Lets the user's held job pass one state, or ends it (state 30); false
// when unknown.
bool stepBatchJob(const std::string& user, const std::string& handle, bool end);
// Ends every job and waits for them: the server stops.
void stopBatchJobs();

} // namespace kvhost
