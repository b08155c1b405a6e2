// The session's questions to the server: version, alias tables, dimension
// information, time-series members, member queries, substitution variables
// and report runs, whose output is read into lines.
#include "EssbaseSession.h"

#include "EssBinding.h"
#include "EssSessionCalls.h"
#include "EssMessages.h"
#include "EssRecords.h"
#include "EssRptTexts.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The level field of a member line: a decimal integer, 0 when it is none.
int LevelNumber(const CString& text)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || value < INT_MIN || value > INT_MAX)
        return 0;
    return static_cast<int>(value);
}

// The name goes into a field of the variable request, which holds at most
// size - 1 characters and its terminator.
bool Fits(const char* name, std::size_t size) { return std::strlen(name) < size; }

} // namespace

CString EssbaseSession::GetServerVersion()
{
    std::int32_t release = 0, version = 0, revision = 0;
    if (m_hContext == 0 || !EssBinding::IsReady() ||
        EssApiEntries().getVersion(m_hContext, &release, &version, &revision) != 0) {
        EssMessages::TakeClass();
        EssMessages::TakeText();
        return CString();
    }
    CString text;
    text.Format("%d.%d.%d", release & 0xFFFF, version & 0xFFFF, revision & 0xFFFF);
    return text;
}

bool EssbaseSession::GetAliasTables(CStringArray& tables)
{
    if (!RequireLogin())
        return false;
    std::uint16_t count = 0;
    void* list = nullptr;
    if (EssApiEntries().listAliases(m_hContext, &count, &list) != 0) {
        RecordFailure();
        return false;
    }
    EssRecords::Names(list, count, EssLayout::kAliasName, tables);
    Free(list);
    return true;
}

bool EssbaseSession::IsTimeDimension(const char* dimension, bool& isTime)
{
    isTime = false;
    if (!RequireLogin())
        return false;
    std::uint16_t count = 0;
    void* records = nullptr;
    if (EssApiEntries().getDimensionInfo(m_hContext, EssText(dimension), &count, &records) != 0) {
        RecordFailure();
        return false;
    }
    isTime = EssRecords::IsTimeDimension(records, count);
    Free(records);
    return true;
}

bool EssbaseSession::GetTimeSeriesMembers(EssbaseMemberList& members)
{
    if (!RequireLogin())
        return false;
    // Any failing call fails, whatever the level of its messages.
    const EssObjectRecord object = {};
    EssHandle outline = 0;
    bool failed = EssApiEntries().otlOpenOutlineQuery(m_hContext, &object, &outline) != 0;
    if (!failed) {
        std::uint16_t count = 0;
        void* list = nullptr;
        failed = EssApiEntries().otlGetEnabledDTSMembers(outline, &count, &list) != 0;
        if (!failed)
            EssRecords::TimeSeriesMembers(list, count, members);
        Free(list);
        failed = EssApiEntries().otlCloseOutline(outline) != 0 || failed;
    }
    // The module's class and text are this answer's either way: a classed
    // message fails it even after calls that all succeeded.
    m_nErrorClass = EssMessages::TakeClass();
    m_strPendingMessage = EssMessages::TakeText();
    if (failed && m_nErrorClass == kEssClassNone)
        m_nErrorClass = kEssClassOther;
    return m_nErrorClass == kEssClassNone;
}

bool EssbaseSession::QueryMembers(const char* memberQuery, EssbaseMemberList& members)
{
    if (!RequireLogin())
        return false;
    const CString query = CString("<NEWLINESEPARATED <FORMAT {MBRNAMES ALTNAMES LEVELNUMBERS} ") +
                          EssText(memberQuery) + " ";
    EssbaseLineTable lines;
    if (EssApiEntries().queryDatabaseMembers(m_hContext, query) != 0 || !ReadOutput(lines)) {
        RecordFailure();
        return false;
    }
    return ReadMemberLines(lines, members);
}

bool EssbaseSession::ReadMemberLines(const EssbaseLineTable& lines, EssbaseMemberList& members)
{
    // Every line must hold name, alias and level, not only the first.
    bool valid = lines.GetLineCount() > 0;
    for (int line = 0; valid && line < lines.GetLineCount(); ++line)
        valid = lines.GetLineFieldCount(line) > 2;
    if (!valid)
        return Fail(kInvalidMemberList, kEssClassOther);
    for (int line = 0; line < lines.GetLineCount(); ++line)
        members.Add(EssbaseMember(lines.GetField(line, 0), lines.GetField(line, 1),
                                  LevelNumber(lines.GetField(line, 2))));
    return true;
}

bool EssbaseSession::GetSubstitutionVariables(const char* server, const char* application, const char* database,
                                              EssbaseSubstitutionVariableList& variables)
{
    if (!RequireLogin())
        return false;
    // A name cut to its field could name another server's variables.
    EssVariableRequest request = {};
    const struct {
        const char* name;
        char* field;
        std::size_t size;
    } fields[] = {{EssText(server), request.server, sizeof(request.server)},
                  {EssText(application), request.application, sizeof(request.application)},
                  {EssText(database), request.database, sizeof(request.database)}};
    for (const auto& field : fields) {
        if (!Fits(field.name, field.size))
            return Fail(EssRptTexts::Format(kEssRptNameTooLong, {field.name, std::to_string(field.size - 1).c_str()}),
                        kEssClassOther);
        std::memcpy(field.field, field.name, std::strlen(field.name));
    }
    std::uint16_t count = 0;
    void* list = nullptr;
    if (EssApiEntries().listVariables(m_hContext, &request, &count, &list) != 0) {
        RecordFailure();
        return false;
    }
    EssRecords::Variables(list, count, variables);
    Free(list);
    return true;
}

bool EssbaseSession::RunReport(const char* script, EssbaseLineTable& lines)
{
    lines.RemoveAll();
    if (!RequireLogin())
        return false;
    if (EssApiEntries().report(m_hContext, 1, 0, EssText(script)) != 0 || !ReadOutput(lines)) {
        RecordFailure();
        return false;
    }
    return true;
}

bool EssbaseSession::ReadOutput(EssbaseLineTable& lines)
{
    // A read that fails mid-way fails the whole: the lines would be cut short.
    EssOutputReader reader(lines);
    for (;;) {
        char* text = nullptr;
        const EssStatus status = EssApiEntries().getString(m_hContext, &text);
        if (status != 0 || text == nullptr) {
            Free(text);
            reader.Finish();
            return status == 0;
        }
        reader.AddBlock(text);
        Free(text);
    }
}
