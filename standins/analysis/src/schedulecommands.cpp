// The schedule commands of request "91" (3100 to 4000) over the schedule
// store: a refused map or right is a status record of severity 30 with
// nothing stored; runs (3700) execute nothing but write a trace, a message
// and the last-run keys. No password reaches a trace or message.
#include "commands.h"

#include "server.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace kvanalysis {

namespace {

// The severity given to the status record of a refusal.
constexpr int kRefused = 30;

// What 3100 and 3200 carry: the identifier (3200), the two maps and the
// metadata, in the layout of the connection's server version.
struct SentInstance {
    // Filled by readSent only when the request carries an identifier; addSchedule makes its own.
    std::string id;
    Pairs schedule, variables;
    std::string metadata;
};

// The reply holds the status record alone, so a refusal carries no record of the command's own
// code.
std::string refuse(const std::string& messageId, const std::string& text)
{
    return replyOf({statusRecord(kRefused, messageId, text)});
}

bool oldLayout(const Session& session)
{
    return session.plan.version < "4.5.21";
}

// Reads the identifier when named is set, then the two maps, and last the metadata where the
// layout puts it. On false, sent may be partly filled. The callers do this before they take the
// server's lock, since it uses nothing but the session and the command.
bool readSent(const Session& session, const Command& command, bool named, SentInstance& sent)
{
    if (command.fields.empty() || command.fields[0].kind != 0)
        return false;
    const std::vector<std::string> parts = items(command.fields[0].bytes);
    size_t at = 0;
    if (named && parts.empty())
        return false;
    if (named)
        sent.id = parts[at++];
    // at runs on from one map to the next. With two schedule pairs and no variables, and no
    // identifier, the first map takes items 0 to 4 and the second takes item 5, which leaves at as
    // 6.
    if (!readPairs(parts, at, sent.schedule) || !readPairs(parts, at, sent.variables))
        return false;
    if (oldLayout(session)) {
        // The old layout leaves exactly one item after the maps, the metadata, so metadata that
        // itself holds a GS would split into more items and be refused. Empty metadata still
        // counts as an item, because the GS before it is there.
        if (command.fields.size() != 1 || parts.size() != at + 1)
            return false;
        sent.metadata = parts[at];
        return true;
    }
    // The new layout has the metadata in a second field of kind 2, so the text field must end with
    // the maps.
    if (command.fields.size() != 2 || command.fields[1].kind != 2 || parts.size() != at)
        return false;
    sent.metadata = command.fields[1].bytes;
    return true;
}

std::string lower(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF, which a plain char above 0x7F can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The file the instance runs: a .dbq (1100) or .rpt (1101) the user may read.
std::string fileFault(Server& server, const Session& session, const Pairs& schedule)
{
    // An absent INST_TYPE reads as the empty text and is refused here, so the choice of ending
    // below has just two cases.
    const std::string type = valueOf(schedule, "INST_TYPE");
    if (type != "1100" && type != "1101")
        return "INST_TYPE is neither 1100 nor 1101: " + type;
    const std::string path = valueOf(schedule, "REFOBJ_NAME");
    // resolve fills both: place is the path on disk that is tested for being a file, clean the
    // form of the name that the access check takes. The order of the tests matters, since neither
    // is used until resolve has succeeded. A wrong ending, a missing file and an unreadable one
    // get the same message, so the reply does not tell them apart.
    std::string clean;
    std::filesystem::path place;
    if (!lower(path).ends_with(type == "1100" ? ".dbq" : ".rpt") || !server.files.resolve(path, clean, place) ||
        !std::filesystem::is_regular_file(place) || !(server.files.access(clean, session.user) & kRead))
        return "REFOBJ_NAME names no file of this kind that you may read: " + path;
    return {};
}

// The form is checked first and the file is looked at only when the form has no fault. The hosts
// file is read anew here, so a change to it counts from the next save.
std::string sentFault(Server& server, const Session& session, const SentInstance& sent)
{
    const std::string form =
        scheduleFormFault(sent.schedule, sent.variables, hostNames(fixtureHosts(server.options.dataFolder)));
    return form.empty() ? fileFault(server, session, sent.schedule) : form;
}

// The creator's name was taken from the session in addSchedule and is not changed by an update, so
// an administrator who edits an instance does not become its owner.
bool canManage(Server& server, const Session& session, const ScheduleInstance& instance)
{
    return instance.creator == session.user || hasRight(server, session, "ADMIN");
}

// Returns the whole text of the first field, not split at GS; listSchedules splits it itself. A
// command with no field, or with a first field of another kind, gives the empty text, which is no
// identifier that addSchedule makes.
std::string firstItem(const Command& command)
{
    if (command.fields.empty() || command.fields[0].kind != 0)
        return {};
    return command.fields[0].bytes;
}

// The instance named by the command's only item; null with why in refusal.
ScheduleInstance* named(Server& server, const Command& command, std::string& refusal)
{
    auto found = server.schedules.instances.find(firstItem(command));
    if (found != server.schedules.instances.end())
        return &found->second;
    refusal = refuse("MSG_ID_NOTFOUND", "No schedule instance " + firstItem(command));
    return nullptr;
}

// Adds the right to manage on top of named. An unknown identifier is answered with MSG_ID_NOTFOUND
// before any right is looked at, and someone else's instance with MSG_ID_NOACCESS; in both cases
// the result is null and refusal holds the complete reply.
ScheduleInstance* managed(Server& server, const Session& session, const Command& command, std::string& refusal)
{
    ScheduleInstance* instance = named(server, command, refusal);
    if (instance != nullptr && !canManage(server, session, *instance)) {
        refusal = refuse("MSG_ID_NOACCESS", "You may not manage schedule instance " + firstItem(command));
        return nullptr;
    }
    return instance;
}

// Local time to the second, 19 characters with a four-digit year, so the buffer has room to spare.
// localtime_r writes to the caller's own struct, whereas localtime would share one between
// threads.
std::string now()
{
    const time_t at = time(nullptr);
    tm local{};
    localtime_r(&at, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d-%H.%M.%S", &local);
    return text;
}

// The text is the number of records, then for each its name and its map with a count of its own.
// One host with four pairs gives 1 + 1 + 1 + 8 = 11 items.
std::string recordList(uint32_t code, const std::vector<std::pair<std::string, Pairs>>& records)
{
    std::vector<std::string> parts{std::to_string(records.size())};
    for (const auto& [name, values] : records) {
        parts.push_back(name);
        appendPairs(parts, values);
    }
    return replyOf({record(code, 1, {{0, joinItems(parts)}})});
}

// The manager's ten columns' keys, the kind and the user's right to manage.
Pairs listed(const std::string& id, const ScheduleInstance& instance, bool manage)
{
    const Pairs& s = instance.schedule;
    const std::string freq = valueOf(s, "FREQ");
    // SCHED_ID is not stored but made from the identifier: SI000004 shows as JSI000004, or as
    // empty when FREQ is *NONE and nothing is scheduled.
    return {{"INST_NAME", valueOf(s, "INST_NAME")},   {"INST_TYPE", valueOf(s, "INST_TYPE")},
            {"REFOBJ_NAME", valueOf(s, "REFOBJ_NAME")}, {"HOST_NAME", valueOf(s, "HOST_NAME")},
            {"ENABLED", valueOf(s, "ENABLED")},         {"SCHED_ID", freq == "*NONE" ? "" : "J" + id},
            {"LAST_SUCCESS", instance.lastSuccess},     {"LAST_ATTEMPT", instance.lastAttempt},
            {"STATUS", instance.status},                {"OUTPUT_FILE", valueOf(s, "OUTPUT_FILE")},
            {"CAN_MANAGE", manage ? "1" : "0"}};
}

// The pairs must all match, and one with an empty value restricts nothing. Call this only with a
// filter that knownFilter has passed, because substr(12) throws on an ATTR_FILTER value shorter
// than that.
bool matches(const ScheduleInstance& instance, const Pairs& filter)
{
    for (const auto& [key, value] : filter) {
        if (value.empty())
            continue;
        // The 12 characters skipped are "OUTPUT_FILE=", so ATTR_FILTER compares what follows them
        // with the schedule's OUTPUT_FILE.
        if (key == "ATTR_FILTER" ? valueOf(instance.schedule, "OUTPUT_FILE") != value.substr(12)
                                 : valueOf(instance.schedule, key) != value)
            return false;
    }
    return true;
}

// An empty filter passes, and matches then takes every instance. An ATTR_FILTER must have its
// prefix even when no file name follows it.
bool knownFilter(const Pairs& filter)
{
    return std::all_of(filter.begin(), filter.end(), [](const auto& pair) {
        return pair.first == "REFOBJ_NAME" || pair.first == "INST_TYPE" || pair.first == "HOST_NAME" ||
               (pair.first == "ATTR_FILTER" && pair.second.starts_with("OUTPUT_FILE="));
    });
}

// A run as the fixture's switch says: succeeded, failed or still running.
void recordRun(Server& server, ScheduleInstance& instance)
{
    const std::string name = valueOf(instance.schedule, "INST_NAME");
    const std::string how = runSwitch(server.options.dataFolder, name);
    // Only "fail" and "running" change the outcome; an instance without a line in runs.txt, or
    // with another word there, succeeds.
    const std::string at = now(), status = how == "fail" ? "2" : how == "running" ? "3" : "1";
    const bool running = status == "3";
    const std::string note = status == "1"   ? "Ran " + valueOf(instance.schedule, "REFOBJ_NAME")
                             : status == "2" ? "The run of " + name + " failed"
                                             : "Running";
    // A run still going has a start but no end or elapsed time. The new trace goes in at the
    // front, while the message below is added at the back.
    instance.traces.insert(instance.traces.begin(), Pairs{{"START_TIME", at}, {"END_TIME", running ? "" : at},
                                                          {"ELAPSED_TIME", running ? "" : "00.00.00"},
                                                          {"STATUS", status}, {"ACTIVITY_NOTE", note}});
    // The counter belongs to the whole store, so two instances do not share a message number; the
    // messages of one instance may therefore have gaps in their sequence.
    const int sequence = server.schedules.nextMessage++;
    instance.messages.push_back({{"MSG_SEQUENCE", std::to_string(sequence)}, {"MSG_TIMESTAMP", at},
                                 {"MSG_ID", status == "2" ? "KVS2001" : "KVS1001"}, {"MSG_TEXT", note},
                                 {"MSG_HELP", "Help for message " + std::to_string(sequence) + ": " + note}});
    instance.lastAttempt = at;
    // A failed or running attempt leaves the time of the last success as it was.
    if (status == "1")
        instance.lastSuccess = at;
    instance.status = status;
}

// The names are positions counted from 1, not lasting identifiers: trace "1" is the latest run and
// moves to "2" after the next one, while message "1" is the oldest kept.
std::vector<std::pair<std::string, Pairs>> numbered(const std::vector<Pairs>& values)
{
    std::vector<std::pair<std::string, Pairs>> records;
    for (size_t i = 0; i < values.size(); ++i)
        records.emplace_back(std::to_string(i + 1), values[i]);
    return records;
}

} // namespace

std::string addSchedule(Server& server, Session& session, const Command& command)
{
    SentInstance sent;
    if (!readSent(session, command, false, sent))
        return refuse("MSG_ID_BADREQUEST", "The schedule's fields do not match this server's layout");
    // Held from the check of the right to the last assignment, so that no other request sees an
    // instance with only some of its parts filled in.
    std::lock_guard<std::mutex> hold(server.lock);
    if (!hasRight(server, session, "CRT_SQ"))
        return refuse("MSG_ID_NOACCESS", "You may not create schedule instances");
    if (const std::string fault = sentFault(server, session, sent); !fault.empty())
        return refuse("MSG_ID_BADSCHEDULE", fault);
    char id[16];
    // The number is taken after all checks, so a refused request uses none up. The first instance
    // is SI000001, and the number of a removed one is not given out again. Two letters, up to ten
    // digits and the end mark fit in the 16 bytes.
    snprintf(id, sizeof id, "SI%06d", server.schedules.nextInstance++);
    // The index makes a fresh instance with status "4" and no traces or messages, which stays so
    // until the first run.
    ScheduleInstance& made = server.schedules.instances[id];
    made.creator = session.user;
    made.schedule = std::move(sent.schedule);
    made.variables = std::move(sent.variables);
    made.metadata = std::move(sent.metadata);
    return replyOf({record(3100, 1, {{0, id}})});
}

// Replaces the two maps and the metadata as a whole; a key left out of the request is gone
// afterwards. The creator, the last-run keys, the traces and the messages stay.
std::string updateSchedule(Server& server, Session& session, const Command& command)
{
    SentInstance sent;
    if (!readSent(session, command, true, sent))
        return refuse("MSG_ID_BADREQUEST", "The schedule's fields do not match this server's layout");
    std::lock_guard<std::mutex> hold(server.lock);
    std::string refusal;
    // managed takes its identifier from a command's first field, but here that field also holds
    // the maps, so the identifier is put in a small command of its own.
    Command named{command.code, command.version, {{0, sent.id}}};
    ScheduleInstance* instance = managed(server, session, named, refusal);
    if (instance == nullptr)
        return refusal;
    // Checked before anything is moved into the instance, so a refused update leaves it as it was.
    if (const std::string fault = sentFault(server, session, sent); !fault.empty())
        return refuse("MSG_ID_BADSCHEDULE", fault);
    instance->schedule = std::move(sent.schedule);
    instance->variables = std::move(sent.variables);
    instance->metadata = std::move(sent.metadata);
    return replyOf({record(3200, 1, {})});
}

std::string removeSchedule(Server& server, Session& session, const Command& command)
{
    std::lock_guard<std::mutex> hold(server.lock);
    std::string refusal;
    if (managed(server, session, command, refusal) == nullptr)
        return refusal;
    // Erases by key, after which the pointer managed gave would dangle; that is why it is only
    // compared with null above.
    server.schedules.instances.erase(firstItem(command));
    return replyOf({record(3300, 1, {})});
}

// Uses named and not managed, so the reply does not depend on who created the instance.
std::string scheduleInfo(Server& server, Session& session, const Command& command)
{
    std::lock_guard<std::mutex> hold(server.lock);
    std::string refusal;
    const ScheduleInstance* instance = named(server, command, refusal);
    if (instance == nullptr)
        return refusal;
    std::vector<std::string> parts;
    appendPairs(parts, instance->schedule);
    appendPairs(parts, instance->variables);
    // Before 4.5.21 the metadata is the first field's last item.
    if (oldLayout(session)) {
        // The metadata goes last, after both maps, which is where readSent expects it when the
        // same connection saves the instance again.
        parts.push_back(instance->metadata);
        return replyOf({record(3400, 2, {{0, joinItems(parts)}})});
    }
    return replyOf({record(3400, 2, {{0, joinItems(parts)}, {2, instance->metadata}})});
}

// A request for all instances still needs a map with the count "0"; an empty field has no count
// and is refused. The records come in the order of their identifiers.
std::string listSchedules(Server& server, Session& session, const Command& command)
{
    const std::vector<std::string> parts = items(firstItem(command));
    size_t at = 0;
    Pairs filter;
    if (!readPairs(parts, at, filter) || at != parts.size() || !knownFilter(filter))
        return refuse("MSG_ID_BADREQUEST", "The filter is not one this server takes");
    std::lock_guard<std::mutex> hold(server.lock);
    std::vector<std::pair<std::string, Pairs>> records;
    for (const auto& [id, instance] : server.schedules.instances)
        if (matches(instance, filter))
            records.emplace_back(id, listed(id, instance, canManage(server, session, instance)));
    return recordList(3500, records);
}

// Takes no lock because it reads the hosts file and not the schedule store. Without that file the
// reply is a list with the count 0.
std::string listHosts(Server& server, Session&, const Command&)
{
    std::vector<std::pair<std::string, Pairs>> records;
    for (const Pairs& host : fixtureHosts(server.options.dataFolder))
        records.emplace_back(valueOf(host, "HOST_NAME"), host);
    return recordList(3600, records);
}

// The reply carries no result. The client learns the outcome from the list (3500), the messages
// (3800) or the traces (3900).
std::string runSchedule(Server& server, Session& session, const Command& command)
{
    std::lock_guard<std::mutex> hold(server.lock);
    std::string refusal;
    ScheduleInstance* instance = managed(server, session, command, refusal);
    if (instance == nullptr)
        return refusal;
    recordRun(server, *instance);
    return replyOf({record(3700, 1, {})});
}

std::string scheduleMessages(Server& server, Session&, const Command& command)
{
    std::lock_guard<std::mutex> hold(server.lock);
    std::string refusal;
    const ScheduleInstance* instance = named(server, command, refusal);
    return instance == nullptr ? refusal : recordList(3800, numbered(instance->messages));
}

std::string scheduleTraces(Server& server, Session&, const Command& command)
{
    std::lock_guard<std::mutex> hold(server.lock);
    std::string refusal;
    const ScheduleInstance* instance = named(server, command, refusal);
    return instance == nullptr ? refusal : recordList(3900, numbered(instance->traces));
}

// Empties both histories but keeps the status and the times of the last attempt and success, so
// the list looks the same afterwards. Message numbers go on from where they were.
std::string clearTraces(Server& server, Session& session, const Command& command)
{
    std::lock_guard<std::mutex> hold(server.lock);
    std::string refusal;
    ScheduleInstance* instance = managed(server, session, command, refusal);
    if (instance == nullptr)
        return refusal;
    instance->traces.clear();
    instance->messages.clear();
    return replyOf({record(4000, 1, {})});
}

} // namespace kvanalysis
