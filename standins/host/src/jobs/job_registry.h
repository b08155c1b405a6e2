// The jobs that are running, by qualified job name, so that an end-job
// request on one connection can end the job of another.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace kvhost {

class Job;

class JobRegistry {
public:
    enum class EndResult { Ended, NotFound, NotAuthorized };

    void add(const std::string& name, Job* job, int fd);
    // The user the job signed on as, who may end it; false (and the job
    // left as it was) when the user already has `limit` jobs running.
    bool signedOn(const std::string& name, const std::string& user, size_t limit);
    void remove(const std::string& name);
    // Marks the job ended and shuts its connection down, when `user` is the
    // job's own or holds job-control authority.
    EndResult end(const std::string& name, const std::string& user, bool jobControl);
    // Shuts every connection down (server stop).
    void endAll();
    // The user a running job signed on as; none when no job has that name.
    std::optional<std::string> userOf(const std::string& name);

private:
    struct Entry {
        Job* job;
        int fd;
        std::string user;  // empty until the job signs on
    };
    std::mutex mutex_;
    std::map<std::string, Entry> jobs_;
};

} // namespace kvhost
