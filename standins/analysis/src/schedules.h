// The stand-in's schedule instances (commands 3100 to 4000): each kept with
// its maps and metadata as sent, its creator, its last-run keys, traces and
// messages; the rules a schedule map must keep; the fixture's execution hosts
// (DIR/hosts.txt) and run switches (DIR/runs.txt), read at every request.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvanalysis {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct ScheduleInstance {
    std::string creator;
    Pairs schedule, variables; // in the order sent
    std::string metadata;
    std::string lastSuccess, lastAttempt, status = "4";
    std::vector<Pairs> traces;   // newest first
    std::vector<Pairs> messages; // oldest first
};

struct ScheduleStore {
    std::map<std::string, ScheduleInstance> instances; // by identifier
    int nextInstance = 1;
    int nextMessage = 1;
};

// The value of key, or the empty text.
std::string valueOf(const Pairs& pairs, const std::string& key);

// Reads a map stream's items from items[at]: a decimal count, then that many
// key/value pairs with no key twice; false when malformed.
bool readPairs(const std::vector<std::string>& items, size_t& at, Pairs& pairs);
// The items of a map stream: the count, then keys and values.
void appendPairs(std::vector<std::string>& items, const Pairs& pairs);

// Why a schedule map breaks the server's forms ("" when it keeps them):
// control characters in either map, FREQ, DATE, TIME, DAY_OF_WEEK,
// DAY_OF_MONTH and HOST_NAME (one of hosts, or empty).
std::string scheduleFormFault(const Pairs& schedule, const Pairs& variables, const std::vector<std::string>& hosts);

// DIR/hosts.txt: "NAME<TAB>DESCRIPTION<TAB>TYPE<TAB>SERVICE" per host.
std::vector<Pairs> fixtureHosts(const std::string& dataFolder);
std::vector<std::string> hostNames(const std::vector<Pairs>& hosts);
// DIR/runs.txt: "INSTANCE NAME<TAB>fail" or "<TAB>running"; "" when not named.
std::string runSwitch(const std::string& dataFolder, const std::string& instanceName);

} // namespace kvanalysis
