// The library-list procedures of the connect sequence: the library lists a
// user may choose from, the change of the job's library list, and the
// listing of libraries by pattern.
#include "procedures.h"

#include "kvo_texts.h"
#include "server_values.h"

#include <sstream>

namespace kvhost {

namespace {

// Matches names without regard to case or trailing blanks. A parameter that is absent, null or
// blank gives the same empty string, so callers cannot tell these apart.
std::string parameter(const ProcedureCall& call, int nameId)
{
    const char* name = KvoTextById(nameId);
    for (const auto& [given, value] : call.parameters)
        if (name && upper(trimRight(given)) == upper(name))
            return value ? trimRight(*value) : std::string();
    return {};
}

Column textColumn(const std::string& name, uint16_t length)
{
    Column c;
    c.name = name;
    c.type = kVarchar | 1;
    c.length = length;
    return c;
}

// With no rows, neither a record format nor data is sent, just the OK with a count of 0.
void replyRows(uint32_t request, const std::vector<Column>& columns, const std::vector<Row>& rows, ReplyMessage& reply)
{
    if (!rows.empty()) {
        reply.recordFormat(request, columns);
        reply.rows(request, columns, rows);
    }
    replySqlOk(reply, request, static_cast<uint32_t>(rows.size()));
}

// SQL LIKE over upper-case names: '%' any run, '_' one character. A
// mismatch goes back to the last '%' only, so long patterns stay linear.
bool likeMatch(const std::string& pattern, const std::string& text)
{
    // `star` is the place of the last '%' in the pattern and `mark` the text position its run
    // currently ends at. For Q%S against QSYS, the S first matches the second character, the
    // pattern is then used up with text left, and the retries move `mark` to 2 and 3, where the
    // final S matches.
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '%') {
            star = p++;
            mark = t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // A '%' left over at the end matches an empty run, so A% accepts A.
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

// The libraries of a list given as names separated by blanks or commas.
std::vector<std::string> splitLibraries(const std::string& list)
{
    // Reading words from the stream skips runs of blanks, so "a, b" gives A and B with no empty
    // name between them.
    std::string spaced = list;
    for (char& c : spaced)
        if (c == ',')
            c = ' ';
    std::istringstream words(spaced);
    std::vector<std::string> libraries;
    for (std::string word; words >> word;)
        libraries.push_back(upper(word));
    return libraries;
}

} // namespace

void offeredLibraryLists(Job& job, const ProcedureCall&, uint32_t request, ReplyMessage& reply)
{
    std::vector<Row> rows;
    if (!job.profile.libraryList.empty())
        rows.push_back({job.profile.libraryList, "Library list of user " + job.user});
    replyRows(request, {textColumn("LIBRARY_LIST", 131), textColumn("DESCRIPTION", 255)}, rows, reply);
}

void changeLibraryList(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() != 1 || !call.parameters[0].second) {
        replySqlError(reply, request, -440, "42884", "Procedure " + call.name + " takes the library list as its one parameter.");
        return;
    }
    // The new list is gathered completely before it is set: one unknown library ends the call with
    // a message and the job keeps the list it had. For "a,b" the value set is "A B".
    std::string list;
    for (const std::string& library : splitLibraries(*call.parameters[0].second)) {
        if (!job.store().exists(library)) {
            reply.hostMessages(request, {{"CPF2110", 40, "Library " + library + " not found.", ""}});
            return;
        }
        list += (list.empty() ? "" : " ") + library;
    }
    setLibraryListValue(job, list);
    replySqlOk(reply, request);
}

void listLibraries(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    // Any non-blank value here is refused rather than ignored, since the reply can hold nothing
    // but libraries.
    if (!parameter(call, kvotext::ProcParamKind).empty()) {
        replySqlError(reply, request, -440, "42884", "Procedure " + call.name + " lists libraries only.");
        return;
    }
    std::string pattern = upper(parameter(call, kvotext::ProcParamPattern));
    // A missing or blank pattern lists every library.
    if (pattern.empty())
        pattern = "%";
    std::vector<Row> rows;
    for (const std::string& library : job.store().libraries())
        if (likeMatch(pattern, library))
            rows.push_back({job.config().systemName, library, Value{}, "LIBRARY", Value{}, library, "*LIB", library});
    // The cells of each row above stand in the order of these columns; change both together.
    replyRows(request,
              {textColumn("TABLE_QUALIFIER", 18), textColumn("TABLE_OWNER", 128), textColumn("TABLE_NAME", 128),
               textColumn("TABLE_TYPE", 18), textColumn("REMARKS", 254), textColumn("SYSTEM_TABLE_NAME", 10),
               textColumn("OBJECT_TYPE", 10), textColumn("SYSTEM_OWNER", 10)},
              rows, reply);
}

} // namespace kvhost
