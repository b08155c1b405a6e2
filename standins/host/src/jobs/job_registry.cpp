/*
 * Maps job names to a job, its socket and its user under one mutex, so that one thread can end a
 * job another is serving. Ending sets the job's flag and shuts the socket down, but neither closes
 * the descriptor nor frees the job. The pointers are not owned, so a job has to be removed before
 * it is destroyed.
 */
#include "job_registry.h"

#include "job.h"

#include <strings.h>
#include <sys/socket.h>

namespace kvhost {

void JobRegistry::add(const std::string& name, Job* job, int fd)
{
    std::lock_guard lock(mutex_);
    jobs_[name] = {job, fd, {}};
}

bool JobRegistry::signedOn(const std::string& name, const std::string& user, size_t limit)
{
    std::lock_guard lock(mutex_);
    size_t running = 0;
    // The job's own entry is left out, so signing on again under the same name does not use up the
    // limit.
    for (const auto& [other, entry] : jobs_)
        running += other != name && strcasecmp(entry.user.c_str(), user.c_str()) == 0 ? 1 : 0;
    if (running >= limit)
        return false;
    auto it = jobs_.find(name);
    if (it != jobs_.end())
        it->second.user = user;
    return true;
}

void JobRegistry::remove(const std::string& name)
{
    std::lock_guard lock(mutex_);
    jobs_.erase(name);
}

JobRegistry::EndResult JobRegistry::end(const std::string& name, const std::string& user, bool jobControl)
{
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(name);
    if (it == jobs_.end())
        return EndResult::NotFound;
    // Without the test for an empty user, a caller with an empty name would match a job that has
    // not signed on.
    if (!jobControl && (it->second.user.empty() || it->second.user != user))
        return EndResult::NotAuthorized;
    it->second.job->endRequested = true;
    ::shutdown(it->second.fd, SHUT_RDWR);
    // An ended job is gone at once, whenever its thread gets to finish.
    jobs_.erase(it);
    return EndResult::Ended;
}

void JobRegistry::endAll()
{
    std::lock_guard lock(mutex_);
    for (auto& [name, entry] : jobs_) {
        entry.job->endRequested = true;
        ::shutdown(entry.fd, SHUT_RDWR);
    }
}

std::optional<std::string> JobRegistry::userOf(const std::string& name)
{
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(name);
    return it == jobs_.end() ? std::nullopt : std::optional<std::string>(it->second.user);
}

} // namespace kvhost
