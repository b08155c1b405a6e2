/*
 * Fills a new job's table of server values from its configuration, user, text settings and
 * libraries. Each value is filed under the upper-case catalogue text of its id. The job's user and
 * libraries are read as they stand at the call, so they have to be set first.
 */
#include "server_values.h"

#include "job.h"
#include "kvo_texts.h"

namespace kvhost {

namespace {

std::string nameOf(int id)
{
    const char* text = KvoTextById(id);
    return text ? upper(text) : std::string();
}

void shortValue(Job& job, int id, int32_t value)
{
    std::string name = nameOf(id);
    // An id without text is skipped, and a value already present wins, so a second call refreshes
    // nothing.
    if (!name.empty() && !job.values.count(name))
        job.values[name] = {ServerValue::Short, value, {}, 2};
}

void textValue(Job& job, int id, const std::string& value, uint16_t width)
{
    std::string name = nameOf(id);
    if (!name.empty() && !job.values.count(name))
        job.values[name] = {ServerValue::Text, 0, value, width};
}

} // namespace

void seedServerValues(Job& job)
{
    using namespace kvotext;
    shortValue(job, ValueCommitmentLevel, 0);
    textValue(job, ValueServerLevel, "3.01", 10);
    textValue(job, ValueRdbName, job.config().systemName, 18);
    textValue(job, ValueDatabaseName, job.config().systemName, 18);
    shortValue(job, ValueAutoCommit, 1);
    textValue(job, ValueDefaultCollection, job.user, 10);
    shortValue(job, ValueHostCcsid, static_cast<int32_t>(job.text().ccsid()));
    shortValue(job, ValueCompression, 0);
    shortValue(job, ValueLockTimeout, 3);
    shortValue(job, ValueQueryOptimizeGoal, 0);
    shortValue(job, ValueBlockInsert, 0);
    textValue(job, ValueUserName, job.user, 10);
    textValue(job, ValueServerJob, job.jobName(), 26);
    // Names are joined with single blanks and none at either end: QGPL and QTEMP give "QGPL
    // QTEMP", and no libraries give an empty value.
    std::string libraries;
    for (const std::string& lib : job.store().libraries())
        libraries += (libraries.empty() ? "" : " ") + lib;
    textValue(job, ValueLibraryList, libraries, 276);
}

} // namespace kvhost
