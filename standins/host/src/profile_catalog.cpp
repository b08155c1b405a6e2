// SP_LIST_PROFILES, SP_USER_PROFILE_INFO and SP_EXECUTE_COMMAND. A user sees
// their own profile and their groups; a security administrator or all-object
// profile sees and manages every one.
#include "profile_catalog.h"

#include "catalog.h"
#include "library_objects.h"
#include "user_profiles.h"

#include <algorithm>

namespace kvhost {

namespace {

// One Y in either of the first two places is enough. The length test comes first, so a shorter
// flag string counts as no authority.
bool managesProfiles(const Job& job)
{
    const std::string flags = UserProfiles::authorityFlags(job.profile.specialAuthorities);
    return flags.size() >= 2 && (flags[0] == 'Y' || flags[1] == 'Y');
}

// Tries the management right first, then the caller's own name, its group and its supplemental
// groups. The names are compared exactly, so the name must already have the stored spelling, and
// self must be the caller's own record.
bool mayRead(const Job& job, const HostProfile& self, const std::string& name)
{
    return managesProfiles(job) || name == self.name || name == self.group ||
           std::find(self.supplemental.begin(), self.supplemental.end(), name) != self.supplemental.end();
}

// Five leading places plus fifteen N fill the 20 places of the AUTHORITY column. The string
// depends on the caller alone, so in one list the stored profiles' rows all carry the same one.
std::string authorityOn(const Job& job)
{
    // Places 1 and 2 manage, 4 reads.
    return (managesProfiles(job) ? "YYNYY" : "YNNYN") + std::string(15, 'N');
}

// Joins the names in fixed steps of ten, so a reader can cut them apart without a separator: GRPA
// and GRPB give 20 characters, with GRPB starting at offset 10. Fifteen such names fill the 150
// places of SUPPLEMENTAL_GROUPS.
std::string padded(const std::vector<std::string>& names)
{
    std::string text;
    for (std::string name : names) {
        // The maximum keeps resize from cutting a name that is longer than ten.
        name.resize(std::max<size_t>(name.size(), 10), ' ');
        text += name;
    }
    return text;
}

// The ten values are matched to profileColumns by position alone, so a change of order or number
// must be made in both.
Row profileRow(const HostProfile& p, const std::map<std::string, HostProfile>& all, const std::string& authority)
{
    size_t members = 0;
    // Plain users keep a count of 0. For other kinds only the main group field is compared, so a
    // user who has this profile just as a supplemental group is not counted.
    if (p.kind != "*USRPRF")
        members = static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const auto& entry) {
            return entry.second.group == p.name;
        }));
    return {"KESTROVA", p.name, p.kind, p.text, p.group, std::to_string(members),
            p.disabled ? "*DISABLED" : "*ENABLED", authority, std::to_string(p.supplemental.size()),
            padded(p.supplemental)};
}

std::vector<Column> profileColumns()
{
    return {textResultColumn("PROFILE_QUALIFIER", 10), textResultColumn("PROFILE_NAME", 10),
            textResultColumn("PROFILE_TYPE", 10),      textResultColumn("PROFILE_TEXT", 50),
            textResultColumn("GROUP_PROFILE", 10),     textResultColumn("MEMBER_COUNT", 10),
            textResultColumn("PROFILE_STATUS", 10),    textResultColumn("AUTHORITY", 20),
            textResultColumn("SUPPLEMENTAL_COUNT", 3), textResultColumn("SUPPLEMENTAL_GROUPS", 150)};
}

// The job's user is trimmed and put in upper case to match the map's keys. A user without an entry
// gets a default profile, so the callers need no failure path.
HostProfile self(const Job& job, const std::map<std::string, HostProfile>& all)
{
    auto found = all.find(upper(trimRight(job.user)));
    return found == all.end() ? HostProfile{} : found->second;
}

} // namespace

void listProfiles(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // Only the number of arguments is checked; their values are not used.
    if (call.parameters.size() != 6) {
        replyWrongArguments(call, request, reply);
        return;
    }
    // One read serves the caller's own record, the rows and the member counts, so they agree with
    // each other.
    const std::map<std::string, HostProfile> all = readProfiles(job.config().dataFolder);
    const HostProfile me = self(job, all);
    std::vector<Row> rows;
    HostProfile everyone;
    everyone.name = "*PUBLIC";
    everyone.kind = "*SPECIAL";
    everyone.text = "All users without a group";
    // This row is added without asking mayRead, so it heads the list even when no other row
    // follows. The empty map makes its member count 0.
    rows.push_back(profileRow(everyone, {}, "YNNNY" + std::string(15, 'N')));
    // Rows come out in the map's name order. The whole map is passed on, so a member count
    // includes users whose own rows the caller may not see.
    for (const auto& [name, profile] : all)
        if (mayRead(job, me, name))
            rows.push_back(profileRow(profile, all, authorityOn(job)));
    replyCatalogResult(job, call, request, profileColumns(), rows, reply);
}

namespace {

// The information row: column 0 the name, the others where the profile editor reads them.
Row informationRow(const HostProfile& p)
{
    // The 51 cells stand for the name and C1 to C50, so cell n goes out as column Cn; the profile
    // text in row[22] arrives as C22. Cells not set below stay empty strings.
    Row row(51, std::string());
    row[0] = p.name;
    row[3] = p.disabled ? "*DISABLED" : "*ENABLED";
    row[6] = "0";
    row[9] = p.expired ? "Y" : "N";
    row[10] = "*USER";
    row[11] = UserProfiles::authorityFlags(p.specialAuthorities);
    // An empty group is shown as a special value; changeUserProfile does the reverse and stores
    // *NONE as an empty group.
    row[12] = p.group.empty() ? "*NONE" : p.group;
    row[13] = "*USRPRF";
    row[16] = p.currentLibrary.empty() ? "*CRTDFT" : p.currentLibrary;
    row[22] = p.text.empty() ? "*BLANK" : p.text;
    row[44] = "-2";
    return row;
}

// Must give exactly as many columns as informationRow has cells: the name and fifty more.
std::vector<Column> informationColumns()
{
    std::vector<Column> columns{textResultColumn("PROFILE_NAME", 10)};
    for (int i = 1; i <= 50; ++i)
        columns.push_back(textResultColumn("C" + std::to_string(i), 50));
    return columns;
}

} // namespace

void userProfileInfo(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const std::optional<std::string> argument = call.parameters.size() == 1 ? positionalArgument(call, 0) : std::nullopt;
    if (!argument) {
        replyWrongArguments(call, request, reply);
        return;
    }
    const std::string name = upper(*argument);
    HostProfile profile;
    profile.name = "*NEW";
    // *NEW skips both the store and the authority check, because its row is built from a default
    // profile and shows nobody's data.
    if (name != "*NEW") {
        const std::map<std::string, HostProfile> all = readProfiles(job.config().dataFolder);
        const auto found = all.find(name);
        // An unknown profile and one the caller may not read get the same answer, so the reply
        // does not tell which names exist.
        if (found == all.end() || !mayRead(job, self(job, all), name)) {
            replySqlError(reply, request, -551, "42501", "Not authorized to object " + name + " in QSYS type *USRPRF.");
            return;
        }
        profile = found->second;
    }
    replyCatalogResult(job, call, request, informationColumns(), {informationRow(profile)}, reply);
}

void executeCommand(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    const std::optional<std::string> text = call.parameters.size() == 1 ? call.parameters[0].second : std::nullopt;
    if (!text) {
        replyWrongArguments(call, request, reply);
        return;
    }
    const HostCommandOutcome outcome = runCommandText(job, *text);
    // A refused command goes back as a host message rather than an SQL error. After a success the
    // outcome's message is dropped and only the SQL reply is sent.
    if (!outcome.ok) {
        reply.hostMessages(request, {outcome.message});
        return;
    }
    replySqlOk(reply, request);
}

} // namespace kvhost
