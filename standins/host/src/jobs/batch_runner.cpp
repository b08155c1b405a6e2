// The batch jobs of the server's run, shared by all connections: each kept
// with its owner's name (only the owner sees it) and run on a thread that the
// server's end joins, ending what still runs.
#include "batch_runner.h"

#include "batch_select.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace kvhost {

namespace {

constexpr int kFirstJobNumber = 900000;  // batch jobs' numbers, apart from the connections'

struct Entry {
    BatchJob job;
    bool held = false;
    int steps = 0;      // states a held job may still pass
    bool end = false;   // asked to end
    bool done = false;  // its thread has nothing left to do but return
    Job* running = nullptr;
};

// A server job's identity for the job that runs in it.
struct Submitter {
    const HostConfig& config;
    LibraryStore& store;
    UserProfiles& profiles;
    JobRegistry& registry;
    std::string user;
    UserProfile profile;
    std::map<std::string, ServerValue> values;
};

std::string hostTimestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long micros = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d.%02d.%02d.%06ld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, micros);
    return text;
}

class Runner {
public:
    ~Runner() { stop(); }

    // Ends every job (a held one at its gate, a running SELECT at its next
    // row) and waits for their threads.
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            for (auto& [handle, entry] : entries_)
                if (entry->running)
                    entry->running->endRequested = true;
        }
        changed_.notify_all();
        for (auto& [entry, thread] : threads_)
            thread.join();
        threads_.clear();
    }

    std::optional<std::string> submit(Submitter who, BatchJob batch)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        joinFinished();
        const size_t own = static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
            return e.second->job.owner == who.user;
        }));
        if (own >= kMaxBatchJobsPerUser || entries_.size() >= kMaxBatchJobs)
            return std::nullopt;
        char handle[16];
        std::snprintf(handle, sizeof handle, "KVB%06d", ++last_ % 1000000);
        auto entry = std::make_shared<Entry>();
        entry->job = std::move(batch);
        entry->held = holding_.count(who.user) > 0;
        try {
            threads_.emplace_back(entry, std::thread(&Runner::run, this, entry, std::move(who), kFirstJobNumber + last_));
        } catch (const std::system_error&) {
            // No thread to run it: the job is not taken.
            return std::nullopt;
        }
        entries_[handle] = entry;
        return std::string(handle);
    }

    std::optional<BatchJob> find(const std::string& user, const std::string& handle)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::shared_ptr<Entry> e = ownEntry(user, handle);
        return e ? std::optional<BatchJob>(e->job) : std::nullopt;
    }

    bool remove(const std::string& user, const std::string& handle)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        joinFinished();
        std::shared_ptr<Entry> e = ownEntry(user, handle);
        if (!e)
            return false;
        endEntry(*e);
        entries_.erase(handle);
        return true;
    }

    void hold(const std::string& user, bool on)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (on) {
            holding_.insert(user);
            return;
        }
        holding_.erase(user);
        for (auto& [handle, entry] : entries_)
            if (entry->job.owner == user)
                entry->held = false;
        changed_.notify_all();
    }

    bool step(const std::string& user, const std::string& handle, bool end)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::shared_ptr<Entry> e = ownEntry(user, handle);
        if (!e)
            return false;
        if (end)
            endEntry(*e);
        else
            ++e->steps;
        changed_.notify_all();
        return true;
    }

private:
    // Under the lock: the threads of finished jobs are joined (each has
    // left the lock for the last time), so that none is kept for the run.
    void joinFinished()
    {
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (!it->first->done) {
                ++it;
                continue;
            }
            it->second.join();
            it = threads_.erase(it);
        }
    }

    std::shared_ptr<Entry> ownEntry(const std::string& user, const std::string& handle)
    {
        auto found = entries_.find(handle);
        return found != entries_.end() && found->second->job.owner == user ? found->second : nullptr;
    }

    // Under the lock: the job stops at its next state, a SELECT at its next row.
    void endEntry(Entry& e)
    {
        e.end = true;
        if (e.running)
            e.running->endRequested = true;
        changed_.notify_all();
    }

    // Waits until a held job may pass a state; false when it is to end.
    bool pass(Entry& e)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stopping_ || e.end || !e.held || e.steps > 0; });
        if (stopping_ || e.end)
            return false;
        if (e.held)
            --e.steps;
        return true;
    }

    void setState(Entry& e, int64_t state)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        e.job.state = state;
        if (state == kBatchExecuting)
            e.job.startTime = hostTimestamp();
    }

    void finish(Entry& e, BatchOutcome outcome)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        e.running = nullptr;
        e.job.state = outcome.state;
        e.job.messageId = std::move(outcome.messageId);
        e.job.message = std::move(outcome.message);
        e.job.columns = std::move(outcome.columns);
        e.job.rows = std::move(outcome.rows);
        e.job.rowCount = outcome.rowCount;
        e.job.endTime = hostTimestamp();
        e.done = true;
    }

    void run(std::shared_ptr<Entry> e, Submitter who, int number)
    {
        Job job(who.config, who.store, who.profiles, who.registry, number);
        job.user = who.user;
        job.profile = who.profile;
        job.values = who.values;
        job.signedOn = true;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            e->job.jobName = job.jobName();
        }
        BatchOutcome outcome;
        outcome.state = kBatchEnded;
        if (pass(*e)) {
            setState(*e, kBatchSubmitted);
            if (pass(*e)) {
                setState(*e, kBatchExecuting);
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    e->running = e->end || stopping_ ? nullptr : &job;
                }
                BatchOutcome ran = runBatchSelect(job, e->job);
                if (pass(*e))
                    outcome = std::move(ran);
            }
        }
        finish(*e, std::move(outcome));
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::shared_ptr<Entry>> entries_;
    std::set<std::string> holding_;
    std::list<std::pair<std::shared_ptr<Entry>, std::thread>> threads_;
    bool stopping_ = false;
    int last_ = 0;
};

Runner& runner()
{
    static Runner instance;
    return instance;
}

} // namespace

std::optional<std::string> submitBatchJob(Job& submitter, BatchJob batch)
{
    batch.owner = submitter.user;
    return runner().submit({submitter.config(), submitter.store(), submitter.profiles(), submitter.registry(),
                            submitter.user, submitter.profile, submitter.values},
                           std::move(batch));
}

std::optional<BatchJob> batchJobOf(const std::string& user, const std::string& handle)
{
    return runner().find(user, handle);
}

bool removeBatchJob(const std::string& user, const std::string& handle)
{
    return runner().remove(user, handle);
}

void holdBatchJobs(const std::string& user, bool hold)
{
    runner().hold(user, hold);
}

bool stepBatchJob(const std::string& user, const std::string& handle, bool end)
{
    return runner().step(user, handle, end);
}

void stopBatchJobs()
{
    runner().stop();
}

} // namespace kvhost
