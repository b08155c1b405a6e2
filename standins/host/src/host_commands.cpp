#include "commands.h"
#include "library_objects.h"

#include <cctype>
#include <map>

namespace kvhost {

namespace {

// A command line: the verb, keyword parameters KEY(value) and positional ones.
struct CommandLine {
    std::string verb;
    std::map<std::string, std::string> keywords;
    std::vector<std::string> positional;

    std::string parameter(const std::string& key, size_t position) const
    {
        auto it = keywords.find(key);
        if (it != keywords.end())
            return it->second;
        return position < positional.size() ? positional[position] : std::string();
    }
};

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
            size_t close = text.find(')', i);
            if (close == std::string::npos)
                close = text.size();
            line.keywords[upper(word)] = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            line.positional.push_back(word);
        }
    }
    return line;
}

void completion(ReplyMessage& reply, uint32_t number, const std::string& id, const std::string& text)
{
    reply.hostMessages(number, {{id, 0, text, ""}});
    reply.resultText(number, text);
}

} // namespace

namespace {

void libraryCommand(Job& job, const CommandLine& line, uint32_t number, ReplyMessage& reply)
{
    std::string library = upper(trimRight(line.parameter("LIB", 0)));
    bool create = line.verb == "CRTLIB";
    if (!create && job.store().exists(library) && !mayDeleteLibrary(job, library)) {
        reply.hostMessages(number, {{"CPF2182", 40, "Not authorized to library " + library + ".", ""}});
        return;
    }
    std::string why;
    bool done = create ? job.store().create(library, why) : job.store().remove(library, why);
    if (!done) {
        std::string id = !LibraryStore::validName(library) ? "CPD0078" : create ? "CPF2111" : "CPF2110";
        reply.hostMessages(number, {{id, 40, why, ""}});
        return;
    }
    job.refreshLibraries();
    completion(reply, number, create ? "CPC2102" : "CPC2194",
               "Library " + library + (create ? " created." : " deleted."));
}

} // namespace

void runHostCommand(Job& job, Request& request, ReplyMessage& reply)
{
    WireReader& r = request.body;
    std::string text = job.text().toPc(r.counted());
    if (r.failed()) {
        replyMalformed(reply, request.number, "a command request cut short");
        return;
    }
    CommandLine line = parseCommand(text);
    if (line.verb == "CRTLIB" || line.verb == "DLTLIB") {
        libraryCommand(job, line, request.number, reply);
        return;
    }
    if (line.verb == "CHGJOB") {
        completion(reply, request.number, "CPC1237", "Job " + trimRight(job.jobName().substr(0, 10)) + " changed.");
        return;
    }
    reply.hostMessages(request.number,
                       {{"CPD0030", 40, "Command " + line.verb + " in library *LIBL not found.", ""}});
}

} // namespace kvhost
