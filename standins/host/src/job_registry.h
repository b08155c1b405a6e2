// The jobs that are running, by qualified job name, so that an end-job
// request on one connection can end the job of another.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace kvhost {

class Job;

class JobRegistry {
public:
    void add(const std::string& name, Job* job, int fd);
    void remove(const std::string& name);
    // Marks the job ended and shuts its connection down; false when unknown.
    bool end(const std::string& name);
    // Shuts every connection down (server stop).
    void endAll();

private:
    struct Entry {
        Job* job;
        int fd;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> jobs_;
};

} // namespace kvhost
