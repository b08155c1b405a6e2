// Any text as the profile list and as the assignment list of
// sp_update_application_ini: the reader either refuses it with a reason or
// gives names and values that hold what the lists allow.
#include "query_resource_lists.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<kvhost::ResourceAssignment> assignments;
    std::vector<std::string> profiles;
    std::string why;
    if (kvhost::readResourceProfiles(text, profiles, why)) {
        for (const std::string& profile : profiles)
            if (profile.empty() || profile.size() > 10 || profile.find(' ') != std::string::npos)
                std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    why.clear();
    if (kvhost::readResourceAssignments(text, assignments, why)) {
        for (const auto& a : assignments) {
            if (a.keyword.empty() || (a.value && a.value->find('"') != std::string::npos))
                std::abort();
            kvhost::queryResourceTakes(a.keyword, a.value.value_or(""));
        }
    } else if (why.empty()) {
        std::abort();
    }
    return 0;
}
