#include "server_values.h"

#include "server_settings.h"

#include "job.h"
#include "kvo_texts.h"
#include "product_library.h"
#include "user_profiles.h"

namespace kvhost {

namespace {

// Values the catalogue header does not name yet, by catalogue id.
constexpr int kValueHostCcsidInUse = 222;
constexpr int kValueServerCcsid = 232;
constexpr int kValueServerName = 234;
constexpr int kValueServerFlagFirst = 235;  // 235, 236 and 237
constexpr int kValueCatalogSuffix = 240;
constexpr int kValueAccessMode = 480;
constexpr int kValueCommitMode = 483;
constexpr int kValueMaxRecords = 485;
constexpr int kValueForceTranslation = 486;
constexpr int kValueTrimBlanks = 487;
constexpr int kValueExtendedMetadata = 549;
constexpr int kValueLazyClose = 555;

std::string nameOf(int id)
{
    const char* text = KvoTextById(id);
    return text ? upper(text) : std::string();
}

void put(Job& job, const std::string& name, const ServerValue& value, bool replace)
{
    if (!name.empty() && (replace || !job.values.count(name)))
        job.values[name] = value;
}

void shortValue(Job& job, int id, int32_t value) { put(job, nameOf(id), {ServerValue::Short, value, {}, 2}, false); }
void longValue(Job& job, int id, int32_t value) { put(job, nameOf(id), {ServerValue::Long, value, {}, 4}, false); }

void textValue(Job& job, int id, const std::string& value, uint16_t width)
{
    put(job, nameOf(id), {ServerValue::Text, 0, value, width}, false);
}

void seedSessionValues(Job& job)
{
    using namespace kvotext;
    shortValue(job, ValueCommitmentLevel, 0);
    shortValue(job, ValueAutoCommit, 1);
    shortValue(job, ValueHostCcsid, static_cast<int32_t>(job.text().ccsid()));
    longValue(job, kValueHostCcsidInUse, static_cast<int32_t>(job.text().ccsid()));
    shortValue(job, kValueServerCcsid, static_cast<int32_t>(job.text().ccsid()));
    shortValue(job, ValueCompression, 0);
    shortValue(job, ValueLockTimeout, 3);
    shortValue(job, ValueQueryOptimizeGoal, 0);
    shortValue(job, ValueBlockInsert, 0);
    shortValue(job, kValueAccessMode, 0);
    textValue(job, kValueCommitMode, "", 20);
    shortValue(job, kValueMaxRecords, 0);
    shortValue(job, kValueForceTranslation, 0);
    shortValue(job, kValueTrimBlanks, 0);
    shortValue(job, kValueExtendedMetadata, 0);
    shortValue(job, kValueLazyClose, 0);
}

void seedServerDescription(Job& job)
{
    using namespace kvotext;
    textValue(job, ValueServerLevel, job.config().serverLevel, 10);
    textValue(job, ValueRdbName, job.config().systemName, 18);
    textValue(job, ValueDatabaseName, job.config().systemName, 18);
    textValue(job, kValueServerName, job.config().systemName, 32);
    textValue(job, ValueServerJob, job.jobName(), 26);
    textValue(job, kValueCatalogSuffix, "", 3);
    // 235 and 236 on: the server has the product's catalog and clients
    // resolve names through it.
    for (int i = 0; i < 3; ++i)
        shortValue(job, kValueServerFlagFirst + i, job.config().catalogNames && i < 2 ? 1 : 0);
    put(job, upper("ValueAddedEnvType"), {ServerValue::Short, 0, {}, 2}, false);
    put(job, upper("AllowDML"), {ServerValue::Short, 1, {}, 2}, false);
    // The server product's version (its library comes with the attribute list).
    put(job, "HOSTVERSION", {ServerValue::Text, 0, job.config().hostVersion, 10}, false);
    // The host extension the data engine asks for (SELECT @@HOST_EXT_VERSION),
    // installed with the product: the same version.
    put(job, "HOST_EXT_VERSION", {ServerValue::Text, 0, job.config().hostVersion, 10}, false);
}

} // namespace

bool readServerValue(const Job& job, const std::string& name, ServerValue& value)
{
    // Clients read the job's current library as CURLIB and its user as USERNAME.
    const std::string key = name == "CURLIB"     ? nameOf(kvotext::ValueDefaultCollection)
                            : name == "USERNAME" ? nameOf(kvotext::ValueUserName)
                                                 : name;
    // The server-wide settings are read where every job reads them.
    if (isServerSetting(key)) {
        const std::optional<std::string> setting = readServerSetting(job, key);
        if (!setting)
            return false;
        value = {ServerValue::Text, 0, *setting, 10};
        return true;
    }
    // The job's CCSID and its user's library list, as the transfer editor asks.
    if (name == "JOBCCSID") {
        value = {ServerValue::Short, static_cast<int32_t>(job.text().ccsid()), {}, 2};
        return true;
    }
    if (name == "USRLIBL")
        return readServerValue(job, nameOf(kvotext::ValueLibraryList), value);
    auto it = job.values.find(key);
    if (it == job.values.end())
        return false;
    value = it->second;
    // A job without a current library names the system's default one.
    if (name == "CURLIB" && value.text.empty())
        value.text = "*CRTDFT";
    return true;
}

std::string userCollection(const Job& job)
{
    return job.profile.currentLibrary.empty() ? job.user : job.profile.currentLibrary;
}

void seedServerValues(Job& job)
{
    seedSessionValues(job);
    seedServerDescription(job);
}

void setLibraryListValue(Job& job, const std::string& libraries)
{
    put(job, nameOf(kvotext::ValueLibraryList), {ServerValue::Text, 0, libraries, 276}, true);
}

void setUserValues(Job& job)
{
    using namespace kvotext;
    put(job, nameOf(ValueUserName), {ServerValue::Text, 0, job.user, 10}, true);
    put(job, nameOf(ValueDefaultCollection), {ServerValue::Text, 0, userCollection(job), 10}, true);
    put(job, "SPECIALAUTHORITY",
        {ServerValue::Text, 0, UserProfiles::authorityFlags(job.profile.specialAuthorities), 8}, true);
    // A profile with a library list of its own makes the job resolve names
    // through library lists.
    bool ownList = !job.profile.libraryList.empty();
    put(job, nameOf(ValueLibraryListMode), {ServerValue::Short, ownList ? 1 : 0, {}, 2}, true);
    std::string libraries = job.profile.libraryList;
    if (!ownList)
        for (const std::string& lib : job.store().libraries())
            libraries += (libraries.empty() ? "" : " ") + lib;
    setLibraryListValue(job, libraries);
    setProductValues(job);
}

} // namespace kvhost
