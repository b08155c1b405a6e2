/*
 * Turns the command line into the server's options, and a plan file into the settings of a
 * connection. Both go through the same loop over the arguments, which hands each name and value to
 * a function that checks and stores it; a plan may set only the part that concerns a connection.
 * The first error stops the parsing and leaves its text in why. Values stored before the error
 * stay in the options, so a caller must not use them after a failure.
 */
#include "options.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

namespace kvanalysis {

const char* const kUsage =
    "usage: kvanalysis --data DIR [--port N] [--user NAME:PASSWORD]... [--user-file F|-]\n"
    "                  [--grant NAME:CRT_SQ,CRT_MOD,ADMIN] [--version TEXT] [--no-scramble] [--key-field TEXT]\n"
    "                  [--write-size N] [--fault NAME --reply N] [--record FILE] [--plan FILE]\n";

namespace {

const char* const kFaults[] = {"close", "stall", "long", "short", "item", "item-top", "code",
                               "not-understood", "status", "fields", "extra", "no-greeting",
                               "record-count", "record-field", "record-code", "ask-again", "long-text",
                               "cut-pairs"};

bool fail(std::string& why, const std::string& text)
{
    why = text;
    return false;
}

// Signs, blanks and an empty text are refused, as only digits pass. The limit of nine digits keeps
// the value at 999999999 or less, so stoul cannot overflow and throw.
bool number(const std::string& text, unsigned long max, unsigned long& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return false;
    value = std::stoul(text);
    return value <= max;
}

// Splits at the first colon, so a password may hold more of them: "u:a:b" is user u with password
// "a:b". The name may not be empty but the password may, and a name given again takes the later
// password.
bool addUser(const std::string& line, Options& options, std::string& why)
{
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos)
        return fail(why, "a user is NAME:PASSWORD");
    options.users[line.substr(0, colon)] = line.substr(colon + 1);
    return true;
}

bool userFile(const std::string& path, Options& options, std::string& why)
{
    std::ifstream file;
    if (path != "-")
        file.open(path);
    // For "-" the file stays unopened and standard input is read instead; the test below then
    // covers either source. Blank lines are skipped, and the first bad line ends the reading.
    std::istream& in = path == "-" ? std::cin : file;
    if (!in)
        return fail(why, "cannot read " + path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && !addUser(line, options, why))
            return false;
    return true;
}

bool grant(const std::string& text, Options& options, std::string& why)
{
    const size_t colon = text.find(':');
    if (colon == 0 || colon == std::string::npos)
        return fail(why, "a grant is NAME:RIGHT,RIGHT");
    std::stringstream rights(text.substr(colon + 1));
    for (std::string right; std::getline(rights, right, ',');) {
        if (right != "CRT_SQ" && right != "CRT_MOD" && right != "ADMIN")
            return fail(why, "unknown right " + right);
        // Rights add up over repeated grants to one name. A name with nothing after its colon
        // passes and is granted nothing.
        options.grants[text.substr(0, colon)].insert(right);
    }
    return true;
}

// The options a connection's plan may hold.
bool planOption(const std::string& arg, const std::string& value, ConnectionPlan& plan, std::string& why)
{
    // A value that fails its check makes its branch false and falls through to the last else, so a
    // bad value and an unknown option end in the same message. Zero is refused for both numbers.
    unsigned long n = 0;
    if (arg == "--key-field")
        plan.keyField = value;
    else if (arg == "--write-size" && number(value, 1u << 20, n) && n > 0)
        plan.writeSize = n;
    else if (arg == "--fault" && isFault(value))
        plan.fault = value;
    else if (arg == "--reply" && number(value, 1000000, n) && n > 0)
        plan.faultReply = static_cast<unsigned>(n);
    else if (arg == "--version" && !value.empty())
        plan.version = value;
    else
        return fail(why, "bad value for " + arg + ": " + value);
    return true;
}

bool valueOption(const std::string& arg, const std::string& value, Options& options, std::string& why)
{
    unsigned long n = 0;
    // Names not known here go on to planOption, so the command line takes the plan's options too
    // and they become the default for connections.
    if (arg == "--data")
        options.dataFolder = value;
    else if (arg == "--port")
        return number(value, 65535, n) ? (options.port = static_cast<uint16_t>(n), true) : fail(why, "bad port");
    else if (arg == "--user")
        return addUser(value, options, why);
    else if (arg == "--user-file")
        return userFile(value, options, why);
    else if (arg == "--grant")
        return grant(value, options, why);
    else if (arg == "--record")
        options.recordFile = value;
    else if (arg == "--plan")
        options.planFile = value;
    else
        return planOption(arg, value, options.plan, why);
    return true;
}

// With planOnly set, options such as --data or --user are refused as bad values; --no-scramble
// works in either case, as it is handled before the choice.
bool parseInto(const std::vector<std::string>& args, Options& options, bool planOnly, std::string& why)
{
    static const char* const flags[] = {"--no-scramble"};
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == flags[0]) {
            options.plan.scramble = false;
            continue;
        }
        if (i + 1 >= args.size())
            return fail(why, args[i] + " needs a value");
        const std::string& arg = args[i];
        // Steps over the value, so whatever follows an option is taken as its value, even when it
        // starts with dashes.
        const std::string& value = args[++i];
        bool ok = planOnly ? planOption(arg, value, options.plan, why) : valueOption(arg, value, options, why);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool isFault(const std::string& name)
{
    return std::find(std::begin(kFaults), std::end(kFaults), name) != std::end(kFaults);
}

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& why)
{
    if (!parseInto(args, options, false, why))
        return false;
    if (options.dataFolder.empty())
        return fail(why, "--data is required");
    // --reply does not accept 0, so 0 here means that none was given. The order of --fault and
    // --reply does not matter, because this runs after all arguments are read.
    if (!options.plan.fault.empty() && options.plan.fault != "no-greeting" && options.plan.faultReply == 0)
        return fail(why, "--fault needs --reply");
    return true;
}

// Reads the plan file afresh on each call, so a change to it counts from the next call on. Only
// the first line is used, split at white space, which means a value in it cannot contain blanks.
ConnectionPlan connectionPlan(const Options& options)
{
    if (options.planFile.empty())
        return options.plan;
    std::ifstream file(options.planFile);
    std::string line;
    std::getline(file, line);
    std::vector<std::string> words;
    std::stringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    Options planned;
    // Starting from the command line's plan lets the file override single settings and keep the
    // others. A missing or empty file gives no words and so changes nothing.
    planned.plan = options.plan;
    std::string why;
    if (!parseInto(words, planned, true, why)) {
        std::cerr << "kvanalysis: plan file: " << why << "\n";
        // A plan with an error is dropped whole, including the options before the error, since
        // they went only into the copy.
        return options.plan;
    }
    return planned.plan;
}

} // namespace kvanalysis
