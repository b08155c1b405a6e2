/*
 * Runs the command lines a client sends as text and answers each with one host message.
 * runHostCommand decodes the text and hands it to runCommandText, which splits it into a verb and
 * parameters and picks a handler by verb. Library, server default and library access commands are
 * carried out here; the others go to functions elsewhere. A handler reports through a
 * HostCommandOutcome, whose flag decides whether the reply also carries the message text as a
 * result.
 */
#include "catalog_check.h"
#include "commands.h"
#include "file_members.h"
#include "library_objects.h"
#include "object_authorities.h"
#include "profile_catalog.h"
#include "profile_store.h"
#include "refusals.h"
#include "server_settings.h"
#include "transfer_commands.h"
#include "user_spaces.h"

#include <cctype>
#include <map>

namespace kvhost {

namespace {

// A command line: the verb, keyword parameters KEY(value) and positional ones.
struct CommandLine {
    std::string verb;
    std::map<std::string, std::string> keywords;
    std::vector<std::string> positional;
    bool keywordRepeated = false;  // a keyword given twice

    // The keyword form wins over the positional one. A parameter given in neither form comes back
    // empty, just like one given as KEY(), so callers cannot tell the two apart.
    std::string parameter(const std::string& key, size_t position) const
    {
        auto it = keywords.find(key);
        if (it != keywords.end())
            return it->second;
        return position < positional.size() ? positional[position] : std::string();
    }
};

// Splitting never fails; the handlers judge the result. For example, "crtlib lib(test)" gives verb
// CRTLIB and keyword LIB with value "test": names are folded to upper case, values stay as typed.
// A blank before the parenthesis breaks the pair, so "LIB (test)" becomes positional "LIB" plus a
// keyword with an empty name.
CommandLine parseCommand(const std::string& text)
{
    CommandLine line;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
    };
    skipBlanks();
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
        line.verb += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    while (true) {
        skipBlanks();
        if (i >= text.size())
            break;
        std::string word;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '(')
            word += text[i++];
        if (i < text.size() && text[i] == '(') {
            // A value ends at the first closing parenthesis, so it cannot contain one itself.
            // Without any, it runs to the end of the text and i lands one past the size, which the
            // bounds checks above accept as the end.
            size_t close = text.find(')', i);
            if (close == std::string::npos)
                close = text.size();
            // insert_or_assign keeps the last value of a repeated keyword and returns false in
            // second, the only trace that an earlier value was replaced.
            const bool fresh = line.keywords.insert_or_assign(upper(word), text.substr(i + 1, close - i - 1)).second;
            line.keywordRepeated = line.keywordRepeated || !fresh;
            i = close + 1;
        } else {
            line.positional.push_back(word);
        }
    }
    return line;
}

} // namespace

namespace {

HostCommandOutcome done(const std::string& id, const std::string& text)
{
    return {true, {id, 0, text, ""}};
}

HostCommandOutcome refused(const std::string& id, const std::string& text)
{
    return {false, {id, 40, text, ""}};
}

HostCommandOutcome libraryCommand(Job& job, const CommandLine& line)
{
    std::string library = upper(trimRight(line.parameter("LIB", 0)));
    bool create = line.verb == "CRTLIB";
    // The right to delete is asked only for a library that exists; a missing one goes on to the
    // store, whose failure becomes CPF2110.
    if (!create && job.store().exists(library) && !mayDeleteLibrary(job, library))
        return refused("CPF2182", notAuthorizedToLibrary(library));
    std::string why;
    bool made = create ? job.store().create(library, why) : job.store().remove(library, why);
    // An invalid name is reported as CPD0078 for both verbs, before the verb chooses the message.
    if (!made)
        return refused(!LibraryStore::validName(library) ? "CPD0078" : create ? "CPF2111" : "CPF2110", why);
    noteLibraryOwner(job, library, create);
    // Lets the job's connection drop a library that was just deleted; one that cannot be detached
    // yet is tried again later.
    job.refreshLibraries();
    return done(create ? "CPC2102" : "CPC2194", "Library " + library + (create ? " created." : " deleted."));
}

// CHGSRVRDFT DFTLIBAUT(*ALL|*EXCLUDE) DFTFILAUT(*ALL|*EXCLUDE) ENFKVALL(*YES|*NO):
// each keyword at most once, all of them taken or none.
HostCommandOutcome changeServerDefaults(Job& job, const CommandLine& line)
{
    // Maps each keyword to its setting and the stored form of its values. The digits are not
    // uniform: *ALL is "0" for libraries but "1" for files.
    static const std::map<std::string, std::pair<std::string, std::map<std::string, std::string>>> keywords = {
        {"DFTLIBAUT", {"DEFAULT_LIB_AUTHORITY", {{"*ALL", "0"}, {"*EXCLUDE", "1"}}}},
        {"DFTFILAUT", {"DEFAULT_FILE_AUTHORITY", {{"*ALL", "1"}, {"*EXCLUDE", "0"}}}},
        {"ENFKVALL", {"ENF_SCSEC_ALLOBJ", {{"*YES", "1"}, {"*NO", "0"}}}}};
    const HostCommandOutcome error = refused("CPF0001", "Error found on CHGSRVRDFT command.");
    if (!line.positional.empty() || line.keywords.empty() || line.keywordRepeated)
        return error;
    // Values are gathered here and written in one call after the loop, so an unknown keyword or
    // value returns before anything is stored.
    std::map<std::string, std::string> values;
    for (const auto& [key, given] : line.keywords) {
        auto known = keywords.find(key);
        if (known == keywords.end())
            return error;
        auto value = known->second.second.find(upper(trimRight(given)));
        if (value == known->second.second.end())
            return error;
        values[known->second.first] = value->second;
    }
    // Checked after the syntax, so a malformed command gets CPF0001 whoever sends it.
    if (!administersServer(job))
        return refused("CPF2189", "Not authorized to change the server defaults.");
    std::string why;
    if (!writeServerSettings(job, values, why))
        return refused("CPF9898", "The server defaults were not changed: " + why);
    return done("CPC9801", "Server defaults changed.");
}

// SETLIBACC LIBACC(*ALL|*LIBL); a run may refuse it (--refuse-setlibacc).
HostCommandOutcome setLibraryAccess(Job& job, const CommandLine& line)
{
    std::string value = upper(trimRight(line.parameter("LIBACC", 0)));
    value.erase(0, value.find_first_not_of(' '));
    // The keyword must be written out: "SETLIBACC *ALL" fills value by position but is refused
    // here.
    if (line.keywords.size() != 1 || line.keywords.count("LIBACC") != 1 || line.keywordRepeated ||
        (value != "*ALL" && value != "*LIBL"))
        return refused("CPF0001", "Error found on SETLIBACC command.");
    if (job.config().refuseSetLibraryAccess)
        return refused("CPF9899", "SETLIBACC is not allowed on this server.");
    if (!administersServer(job))
        return refused("CPF2189", "Not authorized to change the library access.");
    std::string why;
    if (!writeServerSettings(job, {{"LIBRARY_ACCESS", value}}, why))
        return refused("CPF9898", "The library access was not changed: " + why);
    return done("CPC9802", "Library access changed.");
}

} // namespace

HostCommandOutcome runCommandText(Job& job, const std::string& text)
{
    CommandLine line = parseCommand(text);
    // A command may be named with its library: LIB/CHGSRVRDFT.
    std::string qualifier;
    // "MYLIB/SBMRX" becomes qualifier MYLIB and verb SBMRX. Only submitTransfer receives the
    // qualifier; for the other verbs it has no effect on the choice of handler.
    if (const size_t slash = line.verb.find('/'); slash != std::string::npos) {
        qualifier = line.verb.substr(0, slash);
        line.verb.erase(0, slash + 1);
    }
    const bool malformed = line.keywordRepeated || !line.positional.empty();
    if (line.verb == "SBMRX")
        return submitTransfer(job, qualifier, line.keywords, malformed);
    if (line.verb == "CLRPFM")
        return clearFile(job, line.keywords, malformed);
    if (line.verb == "CHGSRVRDFT")
        return changeServerDefaults(job, line);
    if (line.verb == "SETLIBACC")
        return setLibraryAccess(job, line);
    if (line.verb == "CHKSRVRCAT")
        return line.keywords.size() == 1 && line.keywords.count("DLTORPHAN") == 1
                   ? checkServerCatalog(job, line.keywords.at("DLTORPHAN"))
                   : refused("CPF0001", "Error found on CHKSRVRCAT command.");
    if (line.verb == "CRTLIB" || line.verb == "DLTLIB")
        return libraryCommand(job, line);
    // The parameters are not examined; the reply names the job by the first field, 10 characters
    // wide, of its qualified name.
    if (line.verb == "CHGJOB")
        return done("CPC1237", "Job " + trimRight(job.jobName().substr(0, 10)) + " changed.");
    // Profile commands get the original text, qualifier included, rather than the parsed line.
    if (line.verb == "CRTUSRPRF" || line.verb == "CHGUSRPRF" || line.verb == "DLTUSRPRF")
        return runProfileCommand(job, text);
    if (line.verb == "ADDPFM")
        return addFileMember(job, line.parameter("FILE", 0), line.parameter("MBR", 1), line.parameter("TEXT", 2));
    if (line.verb == "DLTUSRSPC")
        return deleteUserSpace(job, line.parameter("USRSPC", 0));
    if (line.verb == "GRTOBJAUT" || line.verb == "RVKOBJAUT")
        return changeObjectAuthority(job, line.verb, line.keywords, line.keywordRepeated || !line.positional.empty());
    // Also reached by empty or blank text, whose verb is empty.
    return refused("CPD0030", "Command " + line.verb + " in library *LIBL not found.");
}

void runHostCommand(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    std::string text = job.text().toPc(r.counted());
    // Checked before the text is used, so a command whose counted length overruns the request is
    // never run, even in part.
    if (r.failed()) {
        replyMalformed(reply, request.number, "a command request cut short");
        return;
    }
    const HostCommandOutcome outcome = runCommandText(job, text);
    reply.hostMessages(request.number, {outcome.message});
    if (outcome.ok)
        reply.resultText(request.number, outcome.message.text);
}

} // namespace kvhost
