/*
 * Reports what a server job is doing and lets a statement be held open on purpose. A holding call
 * puts itself on a shared list and waits there; status calls from other jobs read that list, and a
 * release call marks entries on it. One mutex guards the list, and the holder alone removes its
 * entry after waking.
 */
#include "job_status.h"

#include "catalog.h"
#include "job_registry.h"
#include "library_objects.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <list>
#include <mutex>

namespace kvhost {

namespace {

// A statement held by SP_HOLD_STATEMENT, in the job that runs it.
struct Hold {
    std::string jobName, user, tag, startTime;
    bool released = false;
};

std::mutex g_holdLock;
std::condition_variable g_holdChanged;
// A list keeps the holder's iterator valid while other jobs add and erase their own entries during
// its wait.
std::list<Hold> g_holds;

std::string startTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form is used because several jobs may ask for the time at once.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d-%H.%M.%S", &local);
    return text;
}

Row statusRow(const std::string& jobName, const std::string& user)
{
    // The mutex is not recursive, so this must not be called with it already held.
    std::lock_guard<std::mutex> lock(g_holdLock);
    for (const Hold& h : g_holds)
        if (h.jobName == jobName)
            return {jobName, user, "RUN", "CALL SP_HOLD_STATEMENT('" + h.tag + "')", h.startTime};
    return {jobName, user, "ACTIVE", Value{}, Value{}};
}

} // namespace

void jobStatus(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const std::optional<std::string> name = positionalArgument(call, 0);
    if (call.parameters.size() != 1 || !name) {
        replyWrongArguments(call, request, reply);
        return;
    }
    const bool jobControl = UserProfiles::authorityFlags(job.profile.specialAuthorities)[2] == 'Y';
    const std::optional<std::string> owner = job.registry().userOf(*name);
    std::vector<Row> rows;
    // An unknown job and another user's job both give no row, so the caller cannot tell them
    // apart.
    if (owner && (*owner == job.user || jobControl))
        rows.push_back(statusRow(*name, *owner));
    replyCatalogResult(job, call, request,
                       {textResultColumn("job_name", 28), textResultColumn("job_user", 10),
                        textResultColumn("job_status", 10), textResultColumn("current_statement", 254),
                        textResultColumn("start_time", 26)},
                       rows, reply);
}

void holdStatement(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const std::optional<std::string> tag = positionalArgument(call, 0);
    if (call.parameters.size() != 1 || !tag) {
        replyWrongArguments(call, request, reply);
        return;
    }
    // The wait gives the lock up while it sleeps, which is what lets status and release calls in.
    std::unique_lock<std::mutex> lock(g_holdLock);
    auto hold = g_holds.insert(g_holds.end(), {job.jobName(), job.user, *tag, startTime()});
    // The job's end and its client's going are seen by looking now and then.
    while (!hold->released && !job.mustStop())
        g_holdChanged.wait_for(lock, std::chrono::milliseconds(50));
    // Read before the erase, which ends the iterator's life.
    const bool released = hold->released;
    g_holds.erase(hold);
    // The reply is built without the lock, so it does not delay other jobs.
    lock.unlock();
    replyCatalogResult(job, call, request, {textResultColumn("RELEASED", 1)}, {{released ? "Y" : "N"}}, reply);
}

void releaseStatement(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const std::optional<std::string> tag = positionalArgument(call, 0);
    if (call.parameters.size() != 1 || !tag) {
        replyWrongArguments(call, request, reply);
        return;
    }
    int64_t released = 0;
    {
        std::lock_guard<std::mutex> lock(g_holdLock);
        // Each waiting statement with the tag is let go. One already marked but not yet off the
        // list is not counted again.
        for (Hold& h : g_holds)
            if (h.user == job.user && h.tag == *tag && !h.released) {
                h.released = true;
                ++released;
            }
    }
    // All holders share one condition, so each is woken and checks its own flag.
    g_holdChanged.notify_all();
    replyCatalogResult(job, call, request, {integerResultColumn("RELEASED")}, {{released}}, reply);
}

} // namespace kvhost
