/*
 * Turns kvhost's command line into a HostOptions and then applies it to the data folder.
 * parseHostOptions walks the arguments once and hands those that take a value to valueOption,
 * which checks and stores them or passes them to a helper for users, authorities, limits or query
 * resources. prepareDataFolder must run after it, since it makes the folder, profiles and
 * libraries from the filled structure. Both stop at the first failure and return false with the
 * reason in why. User names are upper-cased while parsing, so bob and BOB are one user.
 */
#include "host_options.h"

#include "attribute_list.h"
#include "demo_library.h"
#include "file_members.h"
#include "library_store.h"
#include "product_library.h"
#include "rdb_directory.h"
#include "user_profiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace kvhost {

namespace {

bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

// Accepts text only when strtol consumes all of it and the result lies between low and high, both
// included: "80" passes for a port, "80x" stops at the x and fails. Empty text needs its own test
// because end then points at the terminating zero. out is written even on failure, so callers use
// it only after true.
bool number(const std::string& text, long low, long high, long& out)
{
    char* end = nullptr;
    // strtol reports overflow through errno but never clears it, so a value left by an earlier
    // call would make a good number fail.
    errno = 0;
    out = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && !text.empty() && *end == '\0' && out >= low && out <= high;
}

// "NAME:VALUE" split at the first ':'; the name upper-cased and checked.
bool userAndValue(const std::string& text, std::pair<std::string, std::string>& out, std::string& why)
{
    // Only the first ':' divides, so "bob:a:b" gives BOB and "a:b", and a password may contain a
    // colon. Without one, substr takes the whole text as the name and the test below refuses it.
    size_t colon = text.find(':');
    out.first = upper(text.substr(0, colon));
    out.second = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    if (colon == std::string::npos || !UserProfiles::validUser(out.first)) {
        why = "\"" + text + "\" does not start with a user name (1 to 10 of A-Z, 0-9, _, #, @, $) and ':'";
        return false;
    }
    return true;
}

bool userOption(const std::string& text, HostOptions& options, std::string& why)
{
    std::pair<std::string, std::string> user;
    if (!userAndValue(text, user, why))
        return false;
    // The client sends at most 10 characters of a password.
    if (!UserProfiles::validPassword(user.second)) {
        why = "the password of user " + user.first + " must be 1 to 10 characters";
        return false;
    }
    options.users.push_back(user);
    return true;
}

// "NAME:PASSWORD" lines of a file, or of standard input for "-", each as a
// --user option: a password on the command line is seen by every local user.
bool userFileOption(const std::string& path, HostOptions& options, std::string& why)
{
    std::ifstream file;
    if (path != "-")
        file.open(path);
    std::istream& in = path == "-" ? std::cin : file;
    if (!in)
        return fail(why, "the user file " + path + " cannot be read");
    // Blank lines are counted although they are skipped, so the number in the message is the
    // line's real place in the file.
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // A file with CRLF line ends leaves the '\r' on the line, where it would become the last
        // character of the password.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The line itself is not shown: it holds a password.
        if (!line.empty() && !userOption(line, options, why))
            return fail(why, "line " + std::to_string(number) + " of " + path +
                                 " is not NAME:PASSWORD (a user name, ':' and 1 to 10 characters)");
    }
    return true;
}

// normalAuthorities checks the part after the colon and fills list; that result, not the typed
// text, goes into the options.
bool authorityOption(const std::string& text, HostOptions& options, std::string& why)
{
    std::pair<std::string, std::string> user;
    if (!userAndValue(text, user, why))
        return false;
    std::string list;
    if (!UserProfiles::normalAuthorities(user.second, list))
        return fail(why, "unknown special authority in \"" + user.second +
                             "\" (*ALLOBJ, *SECADM, *JOBCTL, *SPLCTL, *SAVSYS, *SERVICE, *AUDIT, *IOSYSCFG or *NONE)");
    options.authorities.emplace_back(user.first, list);
    return true;
}

// "NAME:KEYWORD=VALUE": one query resource of a user.
bool queryResourceOption(const std::string& text, HostOptions& options, std::string& why)
{
    std::pair<std::string, std::string> user;
    if (!userAndValue(text, user, why))
        return false;
    size_t equals = user.second.find('=');
    std::string keyword = upper(user.second.substr(0, equals));
    const auto& known = queryResourceDefaults();
    // Only the keywords of queryResourceDefaults are accepted, because attributeListValues sends
    // no query resource outside that list.
    bool isKnown = std::any_of(known.begin(), known.end(), [&](const auto& k) { return k.first == keyword; });
    if (equals == std::string::npos || !isKnown)
        return fail(why, "\"" + user.second + "\" does not start with a query-resource keyword and '='");
    // Reached only when '=' was found: with npos, equals + 1 would wrap to 0 and take the whole
    // text as the value.
    std::string value = user.second.substr(equals + 1);
    if (value.size() > 130)
        return fail(why, "the value of " + keyword + " is longer than 130 characters");
    // "bob:save_dbq=0" stores "0" under BOB and SAVE_DBQ; a later option for the same pair
    // replaces it.
    options.config.queryResources[user.first][keyword] = value;
    return true;
}

// Seconds, with a fraction if wanted, as whole milliseconds: more than 0, at most a day.
bool milliseconds(const std::string& text, int& out)
{
    char* end = nullptr;
    errno = 0;
    double seconds = std::strtod(text.c_str(), &end);
    // Written as !(seconds > 0) so that NaN, which strtod reads from "nan", is refused too. out
    // keeps its earlier value on a refusal.
    if (errno != 0 || text.empty() || *end != '\0' || !(seconds > 0) || seconds > 86400)
        return false;
    // "1.5" becomes 1500, while "0.0004" would truncate to 0 and is raised to 1. The largest
    // input, 86400 seconds, gives 86400000, which fits an int.
    out = std::max(1, static_cast<int>(seconds * 1000));
    return true;
}

// valueOption sends these names to limitOption. A new one must also stand in withValue of
// parseHostOptions and needs a branch in limitOption, whose last branch would otherwise store it
// as the read timeout.
constexpr const char* kLimitOptions[] = {"--max-sign-on-attempts", "--max-connections", "--max-user-connections",
                                         "--idle-timeout", "--read-timeout", "--lock-wait", "--job-memory", "--job-temp-space"};

// The bounds on what one client may hold: sign-on attempts, connections,
// timeouts, job memory.
bool limitOption(const std::string& arg, const std::string& value, HostConfig& config, std::string& why)
{
    long n = 0;
    if (arg == "--max-sign-on-attempts") {
        // The host's QMAXSIGN: 1 to 25, or *NOMAX.
        if (upper(value) != "*NOMAX" && !number(value, 1, 25, n))
            return fail(why, "the sign-on attempts must be a number from 1 to 25 or *NOMAX");
        // For *NOMAX the check above does not call number, so n is still 0 and 0 is stored.
        config.maxSignOnAttempts = static_cast<int>(n);
    } else if (arg == "--max-connections") {
        if (!number(value, 1, 10000, n))
            return fail(why, "the connection limit must be a number from 1 to 10000");
        config.maxConnections = static_cast<size_t>(n);
    } else if (arg == "--max-user-connections") {
        if (!number(value, 1, 10000, n))
            return fail(why, "the connection limit of a user must be a number from 1 to 10000");
        config.maxUserConnections = static_cast<size_t>(n);
    } else if (arg == "--job-memory") {
        // 1L << 40 is 1099511627776, so this bound and that of the temporary space need a long of
        // 64 bits.
        if (!number(value, 65536, 1L << 40, n))
            return fail(why, "the job memory must be a number of bytes from 65536");
        config.jobMemory = static_cast<size_t>(n);
    } else if (arg == "--job-temp-space") {
        if (!number(value, 1L << 20, 1L << 40, n))
            return fail(why, "the job temporary space must be a number of bytes from 1048576");
        config.jobTempSpace = static_cast<size_t>(n);
    } else if (!milliseconds(value, arg == "--idle-timeout"  ? config.idleTimeoutMs
                                    : arg == "--lock-wait" ? config.lockWaitMs
                                                           : config.readTimeoutMs)) {
        return fail(why, arg.substr(2) + " must be a number of seconds above 0, at most 86400");
    }
    return true;
}

// Checks and stores one option with its value. The last branch has no test of its own: it takes
// what is left of the withValue list, which is --library-list, so a new name in that list needs a
// branch before it.
bool valueOption(const std::string& arg, const std::string& value, HostOptions& options, std::string& why)
{
    HostConfig& config = options.config;
    long n = 0;
    if (arg == "--data") {
        config.dataFolder = value;
    } else if (arg == "--port") {
        if (!number(value, 0, 65535, n))
            return fail(why, "the port must be a number from 0 to 65535");
        options.port = static_cast<uint16_t>(n);
    } else if (arg == "--ccsid") {
        // The range is tested first, so codePageName is asked only about 1 to 65534; an empty name
        // means an unknown CCSID.
        if (!number(value, 1, 65534, n) || codePageName(static_cast<int>(n)).empty())
            return fail(why, "unknown CCSID " + value);
        config.ccsid = static_cast<int>(n);
    } else if (arg == "--user") {
        return userOption(value, options, why);
    } else if (arg == "--user-file") {
        return userFileOption(value, options, why);
    } else if (arg == "--expire") {
        options.expired.push_back(upper(value));
    } else if (std::find(std::begin(kLimitOptions), std::end(kLimitOptions), arg) != std::end(kLimitOptions)) {
        return limitOption(arg, value, config, why);
    } else if (arg == "--server-level") {
        if (value.empty() || value.size() > 10)
            return fail(why, "the server level must be 1 to 10 characters");
        config.serverLevel = value;
    } else if (arg == "--host-version") {
        // Empty as a host without the product's version announces none.
        if (value.size() > 10)
            return fail(why, "the host version must be at most 10 characters");
        config.hostVersion = value;
    } else if (arg == "--host-library") {
        if (value.empty() || value.size() > 128)
            return fail(why, "the host library must be 1 to 128 characters");
        config.hostLibrary = value;
    } else if (arg == "--enforce-all-object") {
        if (value != "0" && value != "1")
            return fail(why, "--enforce-all-object takes 0 or 1");
        config.enforceAllObject = value;
    } else if (arg == "--fixed-clock") {
        if (value.size() != 16)
            return fail(why, "--fixed-clock takes YYYY-MM-DD-HH.MM");
        config.fixedClock = value;
    } else if (arg == "--record-values") {
        config.valueRecordFile = value;
    } else if (arg == "--rdb-directory") {
        if (!isRdbName(upper(value)))
            return fail(why, "a relational database name is 1 to 18 of A-Z, 0-9 and _");
        config.rdbDirectory.push_back(upper(value));
    } else if (arg == "--demo-sqlite") {
        if (value.empty() || value.size() > 128)
            return fail(why, "the demo's SQLite file must be 1 to 128 characters");
        options.demoSqlite = value;
    } else if (arg == "--special-authority") {
        return authorityOption(value, options, why);
    } else if (arg == "--query-resource") {
        return queryResourceOption(value, options, why);
    } else {
        std::pair<std::string, std::string> list;
        if (!userAndValue(value, list, why))
            return false;
        options.libraryLists.emplace_back(list.first, upper(list.second));
    }
    return true;
}

bool splitOption(const std::string& arg, HostConfig& config, std::string& why)
{
    long n = 0;
    // "--split=" has 8 characters, so "--split=4096" leaves "4096" to be read. "--split=" alone
    // leaves an empty text, which number refuses, and a bare --split keeps the splitSize already
    // in the config.
    if (arg != "--split" && !number(arg.substr(8), 1, 32000, n))
        return fail(why, "the split size must be a number from 1 to 32000");
    config.blocks.split = true;
    if (arg != "--split")
        config.blocks.splitSize = static_cast<size_t>(n);
    return true;
}

} // namespace

bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& why)
{
    static const char* const withValue[] = {"--data", "--port", "--ccsid", "--user", "--expire", "--library-list",
                                             "--server-level", "--host-version", "--host-library", "--enforce-all-object",
                                             "--record-values", "--special-authority", "--fixed-clock",
                                             "--query-resource", "--user-file", "--max-sign-on-attempts",
                                             "--max-connections", "--max-user-connections", "--idle-timeout",
                                             "--read-timeout", "--lock-wait", "--job-memory", "--job-temp-space", "--rdb-directory",
                                             "--demo-sqlite"};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool takesValue = std::find(std::begin(withValue), std::end(withValue), arg) != std::end(withValue);
        if (takesValue && i + 1 >= args.size())
            return fail(why, arg + " needs a value");
        // ++i consumes the value whatever it looks like: "--data --port" makes "--port" the
        // folder. For the flags the assignment is both the effect and the result, as it yields
        // true.
        bool ok = takesValue                                           ? valueOption(arg, args[++i], options, why)
                  : arg == "--split" || arg.rfind("--split=", 0) == 0 ? splitOption(arg, options.config, why)
                  : arg == "--catalog-names"                          ? (options.config.catalogNames = true)
                  : arg == "--whole-catalog-results"                  ? (options.config.wholeCatalogResults = true)
                  : arg == "--demo-catalog"                           ? (options.demoCatalog = true)
                  : arg == "--refuse-setlibacc"                       ? (options.config.refuseSetLibraryAccess = true)
                  : arg == "--refuse-audit-result-data"               ? (options.config.refuseAuditResultData = true)
                  : arg == "--refuse-sp-db2-dbn"                      ? (options.config.refuseRdbDirectoryProcedure = true)
                  : arg == "--refuse-dependency-list"                 ? (options.config.refuseDependencyList = true)
                  : arg == "--for-tests"                              ? (options.config.forTests = true)
                  : arg == "--erp-environment"                        ? (options.config.erpEnvironment = true)
                                                                       : fail(why, "unknown argument " + arg);
        if (!ok)
            return false;
    }
    // Tested after the loop because --data may stand anywhere among the arguments; an empty value
    // counts as none given.
    if (options.config.dataFolder.empty())
        return fail(why, "no data folder given");
    return true;
}

bool prepareDataFolder(const HostOptions& options, std::string& why)
{
    const std::string& folder = options.config.dataFolder;
    std::error_code ec;
    // The error code is not looked at here because is_directory gives the verdict, and it also
    // holds for a folder that already existed.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec))
        return fail(why, "the data folder " + folder + " cannot be made");
    UserProfiles profiles(folder);
    LibraryStore store(folder);
    bool firstRun = false;
    // open reports a new folder through firstRun, so the demo library is made only then, while the
    // system library and the RDB directory are dealt with at every start. The || chain stops at
    // the first step that fails.
    if (!profiles.open(firstRun, why) || (firstRun && !createDemoLibrary(store, why)) ||
        !createSystemLibrary(store, why) ||
        !fillRdbDirectory(store, options.config.systemName, options.config.rdbDirectory, why))
        return false;
    // Users are saved before the three loops below, so that an expiry, a library list or
    // authorities can apply to a profile made by the same command line.
    for (const auto& [user, password] : options.users)
        if (!profiles.save(user, password, why))
            return false;
    for (const std::string& user : options.expired)
        if (!profiles.expire(user, why))
            return false;
    for (const auto& [user, libraries] : options.libraryLists)
        if (!profiles.setLibraryList(user, libraries, why))
            return false;
    for (const auto& [user, list] : options.authorities)
        if (!profiles.setSpecialAuthorities(user, list, why))
            return false;
    std::vector<std::string> users;
    for (const auto& [user, password] : options.users)
        users.push_back(user);
    // The mapping of --demo-sqlite comes after this return, so that option has an effect only
    // together with --demo-catalog.
    if (!options.demoCatalog)
        return true;
    return createDemoCatalog(folder, store, users, why) &&
           (options.demoSqlite.empty() || mapDemoSqlite(store, options.demoSqlite, why));
}

} // namespace kvhost
