// The XDG folders and the shared MIME database: extension globs, type comments,
// the list of types, and compiling the user's own packages.
#include "ShellRegistry.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Answers type lookups from the text files of the shared MIME database, reading them again on each
// call and caching nothing. DataDirs sets the folder order, the user's own first. ExtensionOfType
// and CommentOfType stop at the first folder with an answer, while TypeOfExtension weighs the
// matches of all folders. RefreshMimeDatabase runs update-mime-database on the user's folder, and
// a newly written package shows up in the lookups only after that.
extern char** environ;

namespace kvshell {

namespace {

// Only an absolute path is taken; an unset, empty or relative value gives the fallback.
std::string Env(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value == '/' ? value : fallback;
}

std::string Home()
{
    const char* home = std::getenv("HOME");
    return home ? home : "/";
}

// Empty parts are dropped, so "/a::/b" gives two folders and not a blank one in between.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// Only ASCII letters change, whatever the locale, so the bytes of UTF-8 names stay intact.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string XmlText(const std::string& text)
{
    // The ampersand comes last so that nothing is decoded twice: "&amp;lt;" ends as "&lt;" and not
    // as "<".
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    std::string out = text;
    for (auto [entity, plain] : entities)
        for (size_t at = out.find(entity); at != std::string::npos; at = out.find(entity, at + 1))
            out.replace(at, std::string(entity).size(), plain);
    return out;
}

}  // namespace

std::string DataHome() { return Env("XDG_DATA_HOME", Home() + "/.local/share"); }
std::string ConfigHome() { return Env("XDG_CONFIG_HOME", Home() + "/.config"); }

std::vector<std::string> DataDirs()
{
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::vector<std::string> all{DataHome()};
    for (auto& dir : Split(dirs && *dirs ? dirs : "/usr/local/share:/usr/share", ':'))
        all.push_back(dir);
    return all;
}

std::vector<std::string> ConfigDirs()
{
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::vector<std::string> all{ConfigHome()};
    for (auto& dir : Split(dirs && *dirs ? dirs : "/etc/xdg", ':'))
        all.push_back(dir);
    return all;
}

std::string TypeOfExtension(const std::string& extension)
{
    // ".XLS" is looked up as "*.xls". The glob is compared as a whole string and not applied as a
    // pattern, so only globs of exactly this form match.
    std::string wanted = "*" + Lower(extension);
    std::string best;
    int bestWeight = -1;
    for (auto& dir : DataDirs()) {
        std::ifstream globs(dir + "/mime/globs2");
        for (std::string line; std::getline(globs, line);) {
            auto fields = Split(line, ':');  // weight:type:glob[:flags]
            // On an empty line line[0] is the terminating zero, which is allowed to be read, and
            // the field count then skips the line.
            if (line[0] == '#' || fields.size() < 3 || Lower(fields[2]) != wanted)
                continue;
            int weight = std::atoi(fields[0].c_str());
            // Only a greater weight replaces the best, so at equal weights the earlier folder
            // wins, the user's before the system's. Starting at -1 lets a weight of 0 count.
            if (weight > bestWeight)
                best = fields[1], bestWeight = weight;
        }
    }
    return best;
}

std::string ExtensionOfType(const std::string& type)
{
    for (auto& dir : DataDirs()) {
        std::ifstream globs(dir + "/mime/globs2");
        for (std::string line; std::getline(globs, line);) {
            auto fields = Split(line, ':');
            if (line[0] == '#' || fields.size() < 3 || fields[1] != type)
                continue;
            const std::string& glob = fields[2];
            // Only a glob that is a star and a literal suffix can serve as an extension:
            // "*.tar.gz" gives ".tar.gz", while "*.[ch]" is passed over. The search starts at 1 to
            // step past the leading star.
            if (glob.rfind("*.", 0) == 0 && glob.find_first_of("*?[", 1) == std::string::npos)
                return glob.substr(1);
        }
    }
    return "";
}

std::string CommentOfType(const std::string& type)
{
    // The type becomes part of a path below, so two dots in a row or a missing slash ends the
    // lookup.
    if (type.find("..") != std::string::npos || type.find('/') == std::string::npos)
        return "";
    for (auto& dir : DataDirs()) {
        std::ifstream file(dir + "/mime/" + type + ".xml");
        std::stringstream all;
        all << file.rdbuf();
        std::string text = all.str();
        // The bare tag skips translated comments, whose tags carry a language attribute. The 9
        // below is the length of this tag.
        size_t begin = text.find("<comment>");
        size_t end = text.find("</comment>", begin);
        if (begin != std::string::npos && end != std::string::npos)
            return XmlText(text.substr(begin + 9, end - begin - 9));
    }
    return "";
}

std::vector<std::string> AllTypes()
{
    std::vector<std::string> types;
    for (auto& dir : DataDirs()) {
        std::ifstream list(dir + "/mime/types");
        for (std::string line; std::getline(list, line);)
            if (!line.empty())
                types.push_back(line);
    }
    return types;
}

bool RefreshMimeDatabase()
{
    std::string folder = DataHome() + "/mime";
    const char* argv[] = {"update-mime-database", folder.c_str(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns an error number instead of -1, so any nonzero value means that no child
    // was started.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    // Blocks until the tool is done; a tool ended by a signal counts as failed, like one with a
    // nonzero exit code.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kvshell
