// SP_LIST_PROFILES, SP_USER_PROFILE_INFO and SP_EXECUTE_COMMAND. A user sees
// their own profile and their groups; a security administrator or all-object
// profile sees and manages every one.
#include "profile_catalog.h"

#include "catalog.h"
#include "library_objects.h"
#include "profile_command_reader.h"
#include "refusals.h"
#include "user_profiles.h"

#include <algorithm>

namespace kvhost {

namespace {

// Either of the first two authority flags is enough. The size test must come first, since the
// flags are then indexed directly.
bool managesProfiles(const Job& job)
{
    const std::string flags = UserProfiles::authorityFlags(job.profile.specialAuthorities);
    return flags.size() >= 2 && (flags[0] == 'Y' || flags[1] == 'Y');
}

// `self` is the caller's own profile, not the one asked for. When the caller is not in the catalog
// it is a blank profile whose empty name and group match no named profile, so only a managing
// authority lets such a caller read.
bool mayRead(const Job& job, const HostProfile& self, const std::string& name)
{
    return managesProfiles(job) || name == self.name || name == self.group ||
           std::find(self.supplemental.begin(), self.supplemental.end(), name) != self.supplemental.end();
}

std::string authorityOn(const Job& job)
{
    // Places 1 and 2 manage, 4 reads.
    return (managesProfiles(job) ? "YYNYY" : "YNNYN") + std::string(15, 'N');
}

// Joins the names in fields of ten places with no separator, so a reader finds name n at place 10
// * n. A shorter name is filled with blanks; a longer one is kept whole and would shift those
// after it.
std::string padded(const std::vector<std::string>& names)
{
    std::string text;
    for (std::string name : names) {
        name.resize(std::max<size_t>(name.size(), 10), ' ');
        text += name;
    }
    return text;
}

// Members are counted by main group only; a profile that has this one as a supplemental group is
// not included. `all` serves just this count, which is why the *PUBLIC row can pass an empty map.
Row profileRow(const HostProfile& p, const std::map<std::string, HostProfile>& all, const std::string& authority)
{
    size_t members = 0;
    if (p.kind != "*USRPRF")
        members = static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const auto& entry) {
            return entry.second.group == p.name;
        }));
    // The values stand in the order of profileColumns; a change to one needs the same change in
    // the other.
    return {"KESTROVA", p.name, p.kind, p.text, p.group, std::to_string(members),
            p.disabled ? "*DISABLED" : "*ENABLED", authority, std::to_string(p.supplemental.size()),
            padded(p.supplemental)};
}

std::vector<Column> profileColumns()
{
    // SUPPLEMENTAL_GROUPS has room for 15 names of 10 places, the most that the command reader
    // accepts for SUPGRPPRF.
    return {textResultColumn("PROFILE_QUALIFIER", 10), textResultColumn("PROFILE_NAME", 10),
            textResultColumn("PROFILE_TYPE", 10),      textResultColumn("PROFILE_TEXT", 50),
            textResultColumn("GROUP_PROFILE", 10),     textResultColumn("MEMBER_COUNT", 10),
            textResultColumn("PROFILE_STATUS", 10),    textResultColumn("AUTHORITY", 20),
            textResultColumn("SUPPLEMENTAL_COUNT", 3), textResultColumn("SUPPLEMENTAL_GROUPS", 150)};
}

// A job user without a profile gets a default one, not an error; mayRead relies on its empty name.
HostProfile self(const Job& job, const std::map<std::string, HostProfile>& all)
{
    auto found = all.find(upper(trimRight(job.user)));
    return found == all.end() ? HostProfile{} : found->second;
}

} // namespace

// Six parameters are required although only the first is read here. A name that is unknown or not
// readable simply yields no row beyond *PUBLIC, where userProfileInfo answers with an error.
void listProfiles(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() != 6) {
        replyWrongArguments(call, request, reply);
        return;
    }
    const std::map<std::string, HostProfile> all = readProfiles(job.config().dataFolder);
    const HostProfile me = self(job, all);
    std::vector<Row> rows;
    HostProfile everyone;
    everyone.name = "*PUBLIC";
    everyone.kind = "*SPECIAL";
    everyone.text = "All users without a group";
    rows.push_back(profileRow(everyone, {}, "YNNNY" + std::string(15, 'N')));
    // A name in the first parameter lists that profile alone (after *PUBLIC).
    const std::optional<std::string> given = positionalArgument(call, 0);
    // A null or empty name leaves `wanted` empty, which turns the filter off and lists every
    // profile the caller may read.
    const std::string wanted = given ? upper(*given) : std::string();
    for (const auto& [name, profile] : all)
        if ((wanted.empty() || name == wanted) && mayRead(job, me, name))
            rows.push_back(profileRow(profile, all, authorityOn(job)));
    replyCatalogResult(job, call, request, profileColumns(), rows, reply);
}

namespace {

// Where a parameter's value goes in the information row, and its default.
struct InfoColumn {
    const char* keyword;
    int column;
    const char* fallback;
};

const InfoColumn kInfoColumns[] = {
    {"STATUS", 3, "*ENABLED"},  {"USRCLS", 10, "*USER"},     {"OWNER", 13, "*USRPRF"},
    {"GRPAUT", 14, "*NONE"},     {"ASTLVL", 15, "*SYSVAL"},   {"LMTCPB", 21, "*NO"},
    {"DSPSGNINF", 23, "*SYSVAL"}, {"LMTDEVSSN", 24, "*SYSVAL"}, {"KBDBUF", 25, "*SYSVAL"},
    {"PTYLMT", 28, "3"},         {"ACGCDE", 31, ""},          {"DLVRY", 34, "*NOTIFY"},
    {"SEV", 35, "0"},            {"PRTDEV", 38, "*WRKSTN"},   {"SPCENV", 39, "*SYSVAL"},
    {"LANGID", 42, "*SYSVAL"},   {"CNTRYID", 43, "*SYSVAL"},
};

// Name and library of a qualified parameter: columns, default name and library.
struct InfoPair {
    const char* keyword;
    int nameColumn;
    const char* name;
    const char* library;
};

// The library goes in the column right after the name, so nameColumn + 1 must stay free in
// kInfoColumns and in the direct assignments of informationRow.
const InfoPair kInfoPairs[] = {
    {"INLMNU", 17, "MAIN", "*LIBL"}, {"INLPGM", 19, "*NONE", ""},     {"JOBD", 29, "QDFTJOBD", "QGPL"},
    {"MSGQ", 32, "*USRPRF", ""},     {"OUTQ", 36, "*WRKSTN", ""},    {"ATNPGM", 40, "*SYSVAL", ""},
    {"SRTSEQ", 46, "*HEX", ""},
};

// The order is part of the result: optionFlags gives one flag for each entry, at the entry's
// position.
const char* const kUserOptions[] = {"*CLKWD", "*EXPERT", "*HLPFULL", "*STSMSG", "*NOSTSMSG", "*ROLLKEY", "*PRTMSG"};

// A setting stored empty counts as not given, because the command reader accepts KEY() as a
// request for the default.
std::string profileSetting(const HostProfile& p, const char* keyword, const std::string& fallback)
{
    const auto found = p.settings.find(keyword);
    return found == p.settings.end() || found->second.empty() ? fallback : found->second;
}

// The host's codes of the numbers' keywords.
std::string hostCode(const std::string& value, const char* sysval, const char* nomax)
{
    // A null code means that the keyword has no number here and passes through unchanged, as plain
    // numbers do.
    if (value == "*SYSVAL" && sysval)
        return sysval;
    if (value == "*NOMAX" && nomax)
        return nomax;
    return value;
}

// The order of the words in the list does not matter: "*PRTMSG *CLKWD" gives "YNNNNNY".
std::string optionFlags(const std::string& list)
{
    const std::vector<std::string> words = profileWords(list);
    std::string flags;
    for (const char* option : kUserOptions)
        flags += std::find(words.begin(), words.end(), option) != words.end() ? 'Y' : 'N';
    return flags;
}

// The information row: column 0 the name, the others where the profile editor reads them.
Row informationRow(const HostProfile& p)
{
    // Columns 0 to 50, matching informationColumns. Those not assigned below go out as empty text,
    // so the row keeps its width.
    Row row(51, std::string());
    row[0] = p.name;
    for (const InfoColumn& c : kInfoColumns)
        row[c.column] = profileSetting(p, c.keyword, c.fallback);
    for (const InfoPair& pair : kInfoPairs) {
        const std::string value = profileSetting(p, pair.keyword, "");
        const size_t slash = value.find('/');
        // "QGPL/QDFTJOBD" splits into name QDFTJOBD and library QGPL. A value without a slash is
        // all name with a blank library, and only an empty value takes both defaults from the
        // table.
        row[pair.nameColumn] = value.empty() ? pair.name : slash == std::string::npos ? value : value.substr(slash + 1);
        row[pair.nameColumn + 1] = value.empty() ? pair.library : slash == std::string::npos ? "" : value.substr(0, slash);
    }
    // Must come after the loop over kInfoColumns, which fills column 3 from the STATUS setting;
    // the disabled flag then overrides it.
    if (p.disabled)
        row[3] = "*DISABLED";
    // No value and *SYSVAL both give 0, *NOMAX gives -1, and a number such as 30 stays as it is.
    row[6] = hostCode(profileSetting(p, "PWDEXPITV", "0"), "0", "-1");
    row[9] = p.expired ? "Y" : "N";
    // A profile that signs on carries its authorities in its own field; for others the value of
    // the last command is used. Column 16 chooses the current library the same way.
    const std::string authorities = p.signOn ? p.specialAuthorities : profileSetting(p, "SPCAUT", "*NONE");
    row[11] = UserProfiles::authorityFlags(authorities);
    row[12] = p.group.empty() ? "*NONE" : p.group;
    row[16] = p.signOn ? (p.currentLibrary.empty() ? "*CRTDFT" : p.currentLibrary) : profileSetting(p, "CURLIB", "*CRTDFT");
    row[22] = p.text.empty() ? "*BLANK" : p.text;
    row[26] = hostCode(profileSetting(p, "MAXSTG", "*NOMAX"), nullptr, "-1");
    row[44] = hostCode(profileSetting(p, "CCSID", "*SYSVAL"), "-2", nullptr);
    row[45] = optionFlags(profileSetting(p, "USROPT", ""));
    return row;
}

std::vector<Column> informationColumns()
{
    std::vector<Column> columns{textResultColumn("PROFILE_NAME", 10)};
    for (int i = 1; i <= 50; ++i)
        columns.push_back(textResultColumn("C" + std::to_string(i), 50));
    return columns;
}

} // namespace

// '*NEW' skips both the lookup and the authority check: the reply is a row of defaults under that
// name, built from a blank profile.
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
    if (name != "*NEW") {
        const std::map<std::string, HostProfile> all = readProfiles(job.config().dataFolder);
        const auto found = all.find(name);
        // An unknown name and one the caller may not read get the same refusal, so the reply does
        // not tell them apart.
        if (found == all.end() || !mayRead(job, self(job, all), name)) {
            replySqlError(reply, request, -551, "42501", notAuthorizedToObject(name, "QSYS", "*USRPRF"));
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
    // A failed command is answered with its own message; the return keeps the OK reply from
    // following it.
    if (!outcome.ok) {
        reply.hostMessages(request, {outcome.message});
        return;
    }
    replySqlOk(reply, request);
}

} // namespace kvhost
