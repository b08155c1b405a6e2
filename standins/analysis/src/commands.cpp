#include "commands.h"

#include "metadata.h"
#include "server.h"

#include <map>

namespace kvanalysis {

namespace {

// Schedules (3100 to 4000) belong to the analysis services, which this
// server does not run: they are answered as unknown commands.
const std::map<uint32_t, CommandHandler> kCommands = {
    {1000, listFolder},  {1100, createFolder}, {1200, renamePath}, {1300, deletePath}, {1400, setSecurity},
    {1500, getSecurity}, {1600, pathExists},   {1700, environment}, {2100, openFile},  {2200, saveFile},
    {4200, getMetadata}, {4300, updateMetadata},
};

} // namespace

std::string errorReply(const std::string& messageId, const std::string& text)
{
    return replyOf({statusRecord(2, messageId, text)});
}

Reply runCommand(Server& server, Session& session, const Request& request)
{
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
    reply.binaries.push_back(handler != kCommands.end()
                                 ? handler->second(server, session, command)
                                 : errorReply("MSG_ID_UNKNOWNCOMMAND",
                                              "Command " + std::to_string(command.code) + " is not provided here"));
    return reply;
}

} // namespace kvanalysis
