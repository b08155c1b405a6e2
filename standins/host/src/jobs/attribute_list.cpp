/*
 * Builds the list of named values that describes a job to its client: code page, job name, server
 * level and authorities, followed by the user's query resources. attributeListValues reads the
 * job, its profile and its configuration and changes none of them. queryResourceDefaults fixes
 * which resource keywords exist and in what order they are sent, and the option parser checks
 * against the same table.
 */
#include "attribute_list.h"

#include "job.h"
#include "query_resources.h"
#include "user_profiles.h"

namespace kvhost {

namespace {

constexpr char kLanguageId[] = "ENU";

// The spaces put around both texts make only whole words match, so "*ALL" is not found in
// "*ALLOBJ", and the first and last entries match like the others.
bool hasAuthority(const std::string& list, const std::string& authority)
{
    return (" " + list + " ").find(" " + authority + " ") != std::string::npos;
}

} // namespace

const std::vector<std::pair<std::string, std::string>>& queryResourceDefaults()
{
    static const std::vector<std::pair<std::string, std::string>> defaults = {
        {"RUNTIME_ACCESS_ONLY", "0"}, {"SAVE_DBQ", "1"},           {"SAVE_DATAVIEW", "0"},
        {"SAVE_PVXDB", "0"},          {"QUERY_TYPES_ALLOWED", "3"}, {"INTER_QUERY_LIMIT", "*SYSVAL"},
        {"INTER_JOB_PRIORITY", "*SAME"}, {"BATCH_QUERY_LIMIT", "*SYSVAL"}, {"BATCH_JOB_PRIORITY", "*SAME"},
        {"BATCH_RESULTS_FILED", "1"}, {"BATCH_RESULTS_LIB", ""},    {"BATCH_RESULTS_AUTH", ""},
        {"BATCH_JOBD", ""},           {"BATCH_JOBD_LIB", ""},       {"ALLOW_DISKETTE_SAVE", "1"},
        {"ALLOW_PRINT", "1"},         {"ALLOW_VIEWER_CHG", "1"},    {"ALLOW_LINK", "1"},
        {"ALLOW_VIEW_DBN", "1"},
    };
    return defaults;
}

std::vector<NamedValue> attributeListValues(const Job& job)
{
    const std::string ccsid = std::to_string(job.text().ccsid());
    const std::string& authorities = job.profile.specialAuthorities;
    // A security administrator may administer the product.
    const bool administrator = hasAuthority(authorities, "*SECADM") || hasAuthority(authorities, "*ALLOBJ");
    std::vector<NamedValue> values = {
        {"CODEPAGE", false, ccsid},
        {"CHRID", false, ccsid},
        {"JOBNAME", false, job.jobName()},
        {"DBMSVER", false, job.config().serverLevel},
        {"SECURITYTYPE", false, administrator ? "1" : "0"},
        {"LanguageId", false, kLanguageId},
        {"HostLibrary", false, job.config().hostLibrary},
        {"SPECIALAUTHORITY", false, UserProfiles::authorityFlags(authorities)},
    };
    if (job.config().erpEnvironment)
        values.push_back({"ERP_ENVIRONMENT", false, "1"});
    // --query-resource overrides the rows of KVAPLINI, which override the defaults.
    auto own = job.config().queryResources.find(job.user);
    const std::map<std::string, std::string> stored =
        storedQueryResources(job.config().dataFolder, upper(trimRight(job.user)));
    // Walking the defaults means that a stored row with a keyword outside them is not sent, and
    // that each keyword appears once whichever source supplies its value.
    for (const auto& [keyword, value] : queryResourceDefaults()) {
        std::string text = value;
        if (own != job.config().queryResources.end() && own->second.count(keyword))
            text = own->second.at(keyword);
        else if (stored.count(keyword))
            text = stored.at(keyword);
        values.push_back({keyword, false, text});
    }
    return values;
}

} // namespace kvhost
