/*
 * Tracks running jobs in a map that one mutex guards, so that any thread can end them. Each entry
 * borrows its Job, which must stay alive until removed or ended.
 */
#include "job_registry.h"

#include "job.h"

#include <sys/socket.h>

namespace kvhost {

void JobRegistry::add(const std::string& name, Job* job, int fd)
{
    std::lock_guard lock(mutex_);
    jobs_[name] = {job, fd};
}

void JobRegistry::remove(const std::string& name)
{
    std::lock_guard lock(mutex_);
    jobs_.erase(name);
}

bool JobRegistry::end(const std::string& name)
{
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(name);
    if (it == jobs_.end())
        return false;
    // The flag is set before the shutdown, so a thread woken from its socket finds it.
    it->second.job->endRequested = true;
    ::shutdown(it->second.fd, SHUT_RDWR);
    // An ended job is gone at once, whenever its thread gets to finish.
    jobs_.erase(it);
    return true;
}

void JobRegistry::endAll()
{
    std::lock_guard lock(mutex_);
    for (auto& [name, entry] : jobs_) {
        entry.job->endRequested = true;
        ::shutdown(entry.fd, SHUT_RDWR);
    }
}

} // namespace kvhost
