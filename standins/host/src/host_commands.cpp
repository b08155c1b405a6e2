/*
 * Runs command lines sent by a client and reports each outcome as a host message. runHostCommand
 * decodes the request's text and hands it to runCommandText, which parses it and picks the handler
 * by verb. Library commands are carried out here against the job's library store, while user
 * profiles and user spaces are passed on to their own functions. A handler returns an outcome,
 * success or refusal with its message, from which the reply is built.
 */
#include "commands.h"
#include "library_objects.h"
#include "profile_catalog.h"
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

    // The keyword form wins over the position, and a parameter given in neither way is "", so
    // callers cannot tell it from an empty one.
    std::string parameter(const std::string& key, size_t position) const
    {
        auto it = keywords.find(key);
        if (it != keywords.end())
            return it->second;
        return position < positional.size() ? positional[position] : std::string();
    }
};

// Verb and keywords are put in upper case, values stay as typed: "crtlib lib(Test)" gives the verb
// CRTLIB and LIB = "Test". A keyword given twice keeps its last value.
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
            // The first closing parenthesis ends the value, so values cannot nest; without one the
            // value runs to the end of the text.
            size_t close = text.find(')', i);
            if (close == std::string::npos)
                close = text.size();
            line.keywords[upper(word)] = text.substr(i + 1, close - i - 1);
            // May land one past the end of the text, which the >= test at the top of the loop
            // allows for.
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
    // Only an existing library is checked for authority; a missing one goes on to remove, whose
    // failure is then reported as CPF2110.
    if (!create && job.store().exists(library) && !mayDeleteLibrary(job, library))
        return refused("CPF2182", "Not authorized to library " + library + ".");
    std::string why;
    bool made = create ? job.store().create(library, why) : job.store().remove(library, why);
    // A bad name is told apart first, since create and remove can both fail for it.
    if (!made)
        return refused(!LibraryStore::validName(library) ? "CPD0078" : create ? "CPF2111" : "CPF2110", why);
    // Done only after a successful change, so that the job's view of its libraries follows the
    // store.
    job.refreshLibraries();
    return done(create ? "CPC2102" : "CPC2194", "Library " + library + (create ? " created." : " deleted."));
}

} // namespace

// The verb has to match exactly, which parseCommand's upper case makes possible for any spelling.
// An empty text has an empty verb and is refused like an unknown command.
HostCommandOutcome runCommandText(Job& job, const std::string& text)
{
    CommandLine line = parseCommand(text);
    if (line.verb == "CRTLIB" || line.verb == "DLTLIB")
        return libraryCommand(job, line);
    if (line.verb == "CHGJOB")
        return done("CPC1237", "Job " + trimRight(job.jobName().substr(0, 10)) + " changed.");
    if (line.verb == "CHGUSRPRF")
        return changeUserProfile(job, text);
    if (line.verb == "DLTUSRSPC")
        return deleteUserSpace(job, line.parameter("USRSPC", 0));
    return refused("CPD0030", "Command " + line.verb + " in library *LIBL not found.");
}

void runHostCommand(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    std::string text = job.text().toPc(r.counted());
    // Tested before the command is run, so a request cut short changes nothing.
    if (r.failed()) {
        replyMalformed(reply, request.number, "a command request cut short");
        return;
    }
    const HostCommandOutcome outcome = runCommandText(job, text);
    // The message goes out for success and refusal alike, the result text only for success.
    reply.hostMessages(request.number, {outcome.message});
    if (outcome.ok)
        reply.resultText(request.number, outcome.message.text);
}

} // namespace kvhost
