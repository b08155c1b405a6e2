// SP_SYSTEM_VALUES and the helpers the library-object procedures share:
// unnamed arguments, authority strings and the user's all-object authority.
#include "catalog.h"
#include "library_objects.h"
#include "product_library.h"
#include "profile_store.h"
#include "statement_audit.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <strings.h>

namespace kvhost {

namespace {

// The system values the host answers; others are not found.
std::optional<std::string> systemValue(const Job& job, const std::string& name)
{
    if (name == "QSRLNBR")
        return std::string("10KV0A1");
    if (name == "QMODEL")
        return std::string("KV01");
    if (name == "QLANGID")
        return std::string("ENU");
    if (name == "QCCSID")
        return std::to_string(job.config().ccsid);
    return clockValue(job, name);
}

} // namespace

// Tells an absent value from a blank one: a position past the end, a null and the word NULL in any
// case give nullopt, while an argument of blanks gives an empty string.
std::optional<std::string> positionalArgument(const ProcedureCall& call, size_t i)
{
    if (i >= call.parameters.size() || !call.parameters[i].second)
        return std::nullopt;
    std::string value = trimRight(*call.parameters[i].second);
    // For a text with nothing but blanks left the search gives npos, and erasing that many
    // characters empties the string.
    value.erase(0, value.find_first_not_of(' '));
    if (upper(value) == "NULL")
        return std::nullopt;
    return value;
}

// Missing, null and blank arguments become "%", the LIKE pattern that matches any name.
std::string patternArgument(const ProcedureCall& call, size_t i)
{
    std::optional<std::string> value = positionalArgument(call, i);
    return value && !value->empty() ? upper(*value) : "%";
}

std::string authorityText(const Job& job, const ObjectSetting& setting)
{
    return authorityText(hasAllObjects(job), setting.hidden, setting.mayUpdate, setting.privilege);
}

// Places 0 and 1 are the manage flags, 2 is the right to change and 3 and 4 the right to see; the
// rest stay N. A visible object that may be updated, without manage, starts "NNYYYN". The callers
// below read places 2 and 3, so moving a flag changes their answers.
std::string authorityText(bool allObjects, bool hidden, bool mayUpdate, std::optional<Privilege> privilege)
{
    // Manage needs all-object authority or a manage privilege; 20 places.
    const bool manage = allObjects || privilege == Privilege::Manage;
    std::string flags(20, 'N');
    flags[0] = flags[1] = manage ? 'Y' : 'N';
    flags[2] = allObjects || mayUpdate ? 'Y' : 'N';
    flags[3] = flags[4] = allObjects || !hidden ? 'Y' : 'N';
    return flags;
}

bool mayChangeLibrary(Job& job, const std::string& library)
{
    // The product's library is changed only by all-object or security
    // administrator profiles, whatever its settings say.
    if (refusesProductChange(job, library))
        return false;
    CatalogSettings settings(job.config().dataFolder, job.user);
    const std::string rights = authorityText(job, settings.find(library, "*LIB"));
    // Both flags count: a library hidden from the user is refused even when its setting allows
    // updates.
    return rights[2] == 'Y' && rights[3] == 'Y';
}

bool mayDeleteLibrary(Job& job, const std::string& library)
{
    if (!mayChangeLibrary(job, library))
        return false;
    const std::optional<std::string> owner = libraryOwner(job.config().dataFolder, library);
    // Without an owner result the answer is no, even with all-object authority. An empty owner
    // lets through whoever may change the library. Only the job's user is trimmed and put in upper
    // case here, so the owner must come in that form to match.
    return owner && (owner->empty() || *owner == upper(trimRight(job.user)) || hasAllObjects(job));
}

bool mayUseTable(const Job& job, const CatalogSettings& settings, const std::string& library,
                 const std::string& table, bool change)
{
    ObjectSetting setting = settings.find(library, table);
    // The copy is marked hidden when the library is, so a table can't be more visible than its
    // library; the library's own update flag isn't asked.
    setting.hidden = setting.hidden || settings.find(library, "*LIB").hidden;
    const std::string rights = authorityText(job, setting);
    return rights[3] == 'Y' && (!change || rights[2] == 'Y');
}

// Asked at every statement: the list's words are compared in place.
bool hasAllObjects(const Job& job)
{
    constexpr const char* kSpace = " \t\n\v\f\r";
    constexpr std::string_view kAllObjects = "*ALLOBJ";
    const std::string& list = job.profile.specialAuthorities;
    for (size_t at = list.find_first_not_of(kSpace); at != std::string::npos;) {
        const size_t end = std::min(list.find_first_of(kSpace, at), list.size());
        // Comparing lengths first makes this a match of the whole word. In "*SECADM *allobj" the
        // second word runs from 8 to 15, seven characters like kAllObjects, and matches without
        // regard to case.
        if (end - at == kAllObjects.size() && ::strncasecmp(list.data() + at, kAllObjects.data(), end - at) == 0)
            return true;
        at = list.find_first_not_of(kSpace, end);
    }
    return false;
}

// Takes one argument, a list of names parted by white space, and answers a row for each in the
// order given, repeats included. An empty list gives a result without rows.
void systemValues(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::optional<std::string> names = positionalArgument(call, 0);
    if (call.parameters.size() != 1 || !names) {
        replyWrongArguments(call, request, reply);
        return;
    }
    std::vector<Row> rows;
    std::istringstream words(upper(*names));
    for (std::string name; words >> name;) {
        std::optional<std::string> value = systemValue(job, name);
        if (!value) {
            // One unknown name fails the whole call; the rows gathered so far are dropped.
            replySqlError(reply, request, -443, "38501", "System value " + name + " not found.");
            return;
        }
        rows.push_back({name, *value});
    }
    replyCatalogResult(job, call, request,
                       {textResultColumn("SYSTEM_VALUE_NAME", 10), textResultColumn("SYSTEM_VALUE", 255)}, rows,
                       reply);
}

} // namespace kvhost
