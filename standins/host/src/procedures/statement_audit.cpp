/*
 * Keeps the statement audit's state in a small text file in the data folder and answers the
 * procedures that show, start and end it. No state is held in memory: each call reads the file,
 * and start and end change the copy and write it back before they reply with success. The state's
 * timestamps and the QDATE and QTIME values come from one clock, which the configuration can fix.
 * The audit counts as running while the types line is not empty.
 */
#include "statement_audit.h"

#include "catalog.h"
#include "codepage.h"
#include "job.h"
#include "library_objects.h"
#include "server_settings.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace kvhost {

namespace {

// Stands for "no time" in the same 26-character layout as real timestamps, so the result columns
// need no null.
constexpr char kNone[] = "1900-01-01-00.00.00.000000";

// The file holds these four fields one to a line in this order; readState and writeState must
// change together.
struct AuditState {
    std::string types;  // "*SQLSTMT" while it runs
    std::string start = kNone;
    std::string end = kNone;
    std::string size = "0";
};

std::string statePath(const Job& job) { return job.config().dataFolder + "/audit_state"; }

AuditState readState(const Job& job)
{
    // If the file cannot be opened, getline leaves the strings as they are and the defaults above
    // stand: no audit, no times, size 0.
    AuditState state;
    std::ifstream file(statePath(job));
    std::getline(file, state.types);
    std::getline(file, state.start);
    std::getline(file, state.end);
    std::getline(file, state.size);
    // A line that is there but blank does overwrite the default, so the empty times are put back
    // to the placeholder.
    if (state.start.empty())
        state.start = kNone;
    if (state.end.empty())
        state.end = kNone;
    return state;
}

// Written whole to a new file that then replaces the old one.
bool writeState(const Job& job, const AuditState& state)
{
    const std::string path = statePath(job), fresh = path + ".new";
    {
        // The inner block ends the stream, and so writes out what it still buffers, before the
        // rename.
        std::ofstream file(fresh, std::ios::trunc);
        file << state.types << '\n' << state.start << '\n' << state.end << '\n' << state.size << '\n';
        if (!file)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(fresh, path, error);
    return !error;
}

std::tm hostClock(const Job& job)
{
    std::tm when{};
    const std::string& fixed = job.config().fixedClock;
    // "2024-03-05-14.30" fills all five fields, and the seconds stay 0. A setting that gives fewer
    // than five falls through to the real local time, which overwrites whatever was filled in.
    if (!fixed.empty() &&
        std::sscanf(fixed.c_str(), "%4d-%2d-%2d-%2d.%2d", &when.tm_year, &when.tm_mon, &when.tm_mday, &when.tm_hour,
                    &when.tm_min) == 5) {
        // tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
        when.tm_year -= 1900;
        when.tm_mon -= 1;
        return when;
    }
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &when);
    return when;
}

std::string timestamp(const std::tm& when)
{
    char text[96];  // room for any int in each field, which the compiler cannot rule out
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d.%02d.%02d.000000", when.tm_year + 1900, when.tm_mon + 1,
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    return text;
}

bool allDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// '' or a whole number from 1 to 1000000000.
bool validSize(const std::string& size)
{
    // The length is tested before stoll, so a long run of digits cannot overflow the conversion;
    // the upper limit itself has ten digits.
    return size.empty() || (allDigits(size) && size.size() <= 10 && std::stoll(size) >= 1 && std::stoll(size) <= 1000000000);
}

// '' or YYYY-MM-DD-HH.MM.SS.ffffff with digits where they belong.
bool validTimestamp(const std::string& text)
{
    if (text.empty())
        return true;
    if (text.size() != 26)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Gives the character wanted at each position: hyphens at 4, 7 and 10, points at 13, 16
        // and 19, and '0' elsewhere, which means any digit.
        const char expected = i == 4 || i == 7 || i == 10 ? '-' : i == 13 || i == 16 || i == 19 ? '.' : '0';
        if (expected == '0' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != expected)
            return false;
    }
    return true;
}

// A null and an empty argument look the same to the callers. The index is not checked, so the
// parameter count must be tested first.
std::string argument(const ProcedureCall& call, size_t i)
{
    return call.parameters[i].second ? trimRight(*call.parameters[i].second) : std::string();
}

void refuse(ReplyMessage& reply, uint32_t request, const std::string& text)
{
    replySqlError(reply, request, -443, "38501", text);
}

} // namespace

std::optional<std::string> clockValue(const Job& job, const std::string& name)
{
    const std::tm when = hostClock(job);
    char text[64];  // room for any int in each field, which the compiler cannot rule out
    // The leading digit is the century: 2024-03-05 has tm_year 124 and gives 1240305, while
    // 1999-12-31 gives 0991231.
    if (name == "QDATE")
        std::snprintf(text, sizeof text, "%d%02d%02d%02d", when.tm_year >= 100 ? 1 : 0, when.tm_year % 100,
                      when.tm_mon + 1, when.tm_mday);
    else if (name == "QTIME")
        std::snprintf(text, sizeof text, "%02d%02d%02d", when.tm_hour, when.tm_min, when.tm_sec);
    else
        return std::nullopt;
    return std::string(text);
}

// Reading the state needs no administrator, unlike starting or ending the audit.
void auditStatus(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (!call.parameters.empty()) {
        replyWrongArguments(call, request, reply);
        return;
    }
    const AuditState state = readState(job);
    const std::vector<Column> columns{textResultColumn("AUDIT_TYPES", 40), textResultColumn("START_TIME", 26),
                                      textResultColumn("END_TIME", 26), textResultColumn("AUDIT_SIZE", 12)};
    replyCatalogResult(job, call, request, columns, {Row{state.types, state.start, state.end, state.size}}, reply);
}

void auditStart(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() != 4) {
        replyWrongArguments(call, request, reply);
        return;
    }
    const std::string type = upper(argument(call, 0)), size = argument(call, 1), end = argument(call, 2),
                      option = argument(call, 3);
    if (type != "*SQLSTMT" || !validSize(size) || !validTimestamp(end) || (option != "0" && option != "1")) {
        refuse(reply, request, "SP_AUDIT_START: the arguments are not valid.");
        return;
    }
    if (!administersServer(job)) {
        refuse(reply, request, "Not authorized to start the statement audit.");
        return;
    }
    // This refusal comes before the state is touched, so an audit already running keeps its times.
    if (option == "1" && job.config().refuseAuditResultData) {
        // The text names its id, as the host's messages reach a client.
        reply.hostMessages(request, {{kRefusedResultDataId, 40,
                                      std::string(kRefusedResultDataId) + " - Result data of statements is not audited on this server.", ""}});
        return;
    }
    AuditState state = readState(job);
    state.types = "*SQLSTMT";
    state.start = timestamp(hostClock(job));
    // An end time given by the caller is stored as it came; without one the placeholder shows that
    // none is set.
    state.end = end.empty() ? kNone : end;
    state.size = "0";
    if (!writeState(job, state)) {
        refuse(reply, request, "The audit state could not be written.");
        return;
    }
    replySqlOk(reply, request);
}

void auditEnd(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // The count is tested first, which keeps argument from reading past an empty list.
    if (call.parameters.size() != 1 || upper(argument(call, 0)) != "*SQLSTMT") {
        replyWrongArguments(call, request, reply);
        return;
    }
    if (!administersServer(job)) {
        refuse(reply, request, "Not authorized to end the statement audit.");
        return;
    }
    AuditState state = readState(job);
    // Emptying the types is what ends the audit. The start time stays, so the status still shows
    // when the last one began, and any planned end is replaced by the present time.
    state.types.clear();
    state.end = timestamp(hostClock(job));
    if (!writeState(job, state)) {
        refuse(reply, request, "The audit state could not be written.");
        return;
    }
    replySqlOk(reply, request);
}

} // namespace kvhost
