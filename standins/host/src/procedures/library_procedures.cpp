// The library-list procedures of the connect sequence: the library lists a
// user may choose from and the change of the job's library list.
#include "procedures.h"

#include "kvo_texts.h"
#include "server_values.h"

#include <sstream>

namespace kvhost {

namespace {

Column textColumn(const std::string& name, uint16_t length)
{
    Column c;
    c.name = name;
    c.type = kVarchar | 1;
    c.length = length;
    return c;
}

// The libraries of a list given as names separated by blanks or commas.
std::vector<std::string> splitLibraries(const std::string& list)
{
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

void offeredLibraryLists(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    std::vector<Row> rows;
    if (!job.profile.libraryList.empty())
        rows.push_back({job.profile.libraryList, "Library list of user " + job.user});
    if (rows.empty())
        replySqlOk(reply, request);
    else
        replyWholeResult(call.kind, request, {textColumn("LIBRARY_LIST", 131), textColumn("DESCRIPTION", 255)}, rows,
                         reply);
}

void changeLibraryList(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply)
{
    if (call.parameters.size() != 1 || !call.parameters[0].second) {
        replySqlError(reply, request, -440, "42884", "Procedure " + call.name + " takes the library list as its one parameter.");
        return;
    }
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

} // namespace kvhost
