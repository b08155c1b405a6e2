// EssReport: a report script read and run on the active database's cube,
// its output queued for EssGetString.
#include "calls.h"
#include "cube_cache.h"
#include "report_request.h"

#include <strings.h>

using namespace kvolap;

namespace {

// A variable of the database first, then of its application, then of the server.
VariableLookup Variables(const ServerFixture& fixture, const Context& active)
{
    // The lookup holds references to the fixture and the context, so both must outlive it. In
    // RunScript both last until the function returns.
    return [&fixture, &active](const std::string& name) -> std::optional<std::string> {
        // For application Sample and database Basic the scopes are (Sample, Basic), (Sample, none)
        // and (none, none). The first match wins, whatever the case of its letters.
        const std::pair<std::string, std::string> scopes[] = {
            {active.application, active.database}, {active.application, ""}, {"", ""}};
        for (const auto& [app, db] : scopes)
            for (const Variable& variable : fixture.Variables(app, db))
                if (strcasecmp(variable.name.c_str(), name.c_str()) == 0)
                    return variable.value;
        return std::nullopt;
    };
}

Status RunScript(Context& active, const std::string& script)
{
    const ServerFixture fixture(active.folder);
    Sessions& sessions = Sessions::Get();
    std::string why;
    const std::shared_ptr<const Cube> cube = SharedCube(fixture, active.application, active.database, why);
    if (!cube)
        return sessions.Fail(active.instance, kFixtureError, kErrorLevel, why);
    ScriptError error;
    const std::optional<ReportRequest> request = ReadScript(script, *cube, Variables(fixture, active), error);
    // A script that could not be read is not run, so error still holds the reader's refusal and
    // one check below serves both steps.
    const std::optional<std::string> output =
        request ? WriteReport(*request, *cube, active.aliasTable, error) : std::nullopt;
    if (!output)
        return sessions.Fail(active.instance, error.status, kErrorLevel, error.message);
    QueueBlocks(active, *output);
    return kOk;
}

} // namespace

KVOLAP_EXPORT Status EssReport(Handle context, std::uint16_t output, std::uint16_t, const char* script)
{
    const std::string text = script != nullptr ? script : "";
    const Call call = Enter(context, "EssReport", {text});
    if (call.status != kOk)
        return call.status;
    // Blocks of an earlier report are dropped before the active database is checked, so a report
    // refused there leaves none of them queued.
    call.context->pending.clear();
    if (const Status status = RequireActive(call); status != kOk)
        return status;
    // A replaced output is queued as it is, without reading the script.
    if (call.output) {
        QueueBlocks(*call.context, *call.output);
        return kOk;
    }
    const Status status = RunScript(*call.context, text);
    // With output 0 the script still runs in full, so its errors come back, but nothing stays
    // queued.
    if (output == 0)
        call.context->pending.clear();
    return status;
}
