/*
 * Takes the binary command record out of a "91" request, finds the handler for its number and
 * returns the handler's bytes as the reply's one binary item. A request of the wrong shape is
 * refused with a message reply. Later refusals travel as an error record inside an ordinary "91"
 * reply, whose text field is "0" either way.
 */
#include "commands.h"

#include "metadata.h"
#include "server.h"

#include <filesystem>
#include <map>

namespace kvanalysis {

namespace {

// Any other code is answered as an unknown command.
const std::map<uint32_t, CommandHandler> kCommands = {
    {1000, listFolder},     {1100, createFolder},  {1200, renamePath},     {1300, deletePath},
    {1400, setSecurity},    {1500, getSecurity},   {1600, pathExists},     {1700, environment},
    {2100, openFile},       {2200, saveFile},      {3100, addSchedule},    {3200, updateSchedule},
    {3300, removeSchedule}, {3400, scheduleInfo},  {3500, listSchedules},  {3600, listHosts},
    {3700, runSchedule},    {3800, scheduleMessages}, {3900, scheduleTraces}, {4000, clearTraces},
    {4200, getMetadata},    {4300, updateMetadata},
};

} // namespace

// Passes through replyOf so that an error has the same record form as a handler's answer.
std::string errorReply(const std::string& messageId, const std::string& text)
{
    return replyOf({statusRecord(2, messageId, text)});
}

Reply runCommand(Server& server, Session& session, const Request& request)
{
    // The comparison demands exactly one field, the text "300".
    if (!request.composite || request.fields != std::vector<std::string>{"300"} || request.binaries.size() != 1)
        return messageReply("91", 2, 3001, "91 takes the text 300 and one command record");
    Reply reply;
    reply.kind = '?';
    reply.code = "91";
    reply.fields = {"0"};
    Command command;
    if (!readCommand(request.binaries[0], command)) {
        reply.binaries.push_back(errorReply("MSG_ID_BADREQUEST", "The command record cannot be read"));
        return reply;
    }
    auto handler = kCommands.find(command.code);
    if (handler == kCommands.end()) {
        reply.binaries.push_back(errorReply("MSG_ID_UNKNOWNCOMMAND",
                                            "Command " + std::to_string(command.code) + " is not provided here"));
        return reply;
    }
    // A path the file system refuses (a name too long for it) is a refusal, not the server's end.
    try {
        // The item is added only after the handler has returned, so if it throws, the one added in
        // the catch is still the only one. Other kinds of exception are not caught here.
        reply.binaries.push_back(handler->second(server, session, command));
    } catch (const std::filesystem::filesystem_error& error) {
        reply.binaries.push_back(errorReply("MSG_ID_BADREQUEST", error.code().message()));
    }
    return reply;
}

} // namespace kvanalysis
