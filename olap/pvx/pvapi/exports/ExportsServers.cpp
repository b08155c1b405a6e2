// The exports over the user's server list as the instance's connection
// holds it: the server in use, the names, adding and removing servers.
#include "ExportCall.h"
#include "FieldText.h"
#include "ServerForm.h"

#include <algorithm>
#include <cstring>

using namespace pvapi;

namespace {

// Reads and changes the server list that the instance's connection holds, without building a coded
// request. A change is made in the list in memory first and then written through SaveServers,
// which is given the names that were taken out, or none after an addition. Every export asks
// Unknown() and then Busy() before it touches the connection. An addition passes through FirstLine
// and AddServer, which refuse a name already listed.
std::vector<std::string> Names(const ServerList& servers)
{
    std::vector<std::string> names;
    for (const ServerDefinition& server : servers)
        names.push_back(server.name);
    return names;
}

// The entry's first line, within length bytes and up to a NUL.
std::string FirstLine(const char* entry, int32_t length)
{
    if (entry == nullptr || length <= 0)
        return {};
    // strnlen keeps the search inside length bytes, so the entry need not end in a NUL. For
    // "a=b\r\nc" with length 6 the result is "a=b"; without a line break find_first_of gives npos
    // and substr keeps the whole text.
    const std::string_view text(entry, strnlen(entry, static_cast<size_t>(length)));
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

// A definition the server-definition dialog would take: a name the list can
// hold that no listed server has, and every part valid.
bool Acceptable(const ServerDefinition& server, const std::vector<std::string>& names)
{
    // The check works on text, as the dialog's fields do, so the two numbers are turned back into
    // digits for it.
    const ServerFields fields{server.name, server.address, server.port, std::to_string(server.packetSize),
                              std::to_string(server.timeout)};
    return AcceptableDefinition(fields, names);
}

int32_t AddServer(TC_IPNetwork& connection, const std::string& name, const std::string& line)
{
    const std::vector<std::string> names = Names(connection.Servers());
    ServerDefinition server;
    // The order matters: ReadServerEntry fills server from the line, and Acceptable may look at it
    // only after that succeeded. The name argument is used for the duplicate search alone; what is
    // stored comes from the line.
    if (std::find(names.begin(), names.end(), name) != names.end() || !ReadServerEntry(line, server) ||
        !Acceptable(server, names))
        return PVAPI_BAD_VALUE;
    connection.Servers().push_back(server);
    // The empty list says that no server was taken out.
    connection.SaveServers({});
    return PVAPI_OK;
}

} // namespace

extern "C" {

int32_t PVAPIGetServer(PVAPI_HANDLE handle, char* name)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    const std::optional<ServerDefinition>& server = call->Connection().ServerInUse();
    // A connection without a server in use is an answer of its own, PVAPI_NO_SERVER, and leaves
    // name untouched.
    if (!server)
        return PVAPI_NO_SERVER;
    WriteToArea(name, PVAPI_SERVER_NAME_SIZE, server->name);
    return PVAPI_OK;
}

int32_t PVAPIListServers(PVAPI_HANDLE handle, char** text, int32_t* length)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    std::string block;
    // Every name is followed by a line break, the last one too: "A" and "B" give "A\r\nB\r\n", 6
    // bytes. An empty list gives an empty block and still PVAPI_OK.
    for (const std::string& name : Names(call->Connection().Servers()))
        block += name + "\r\n";
    void* address = call->Blocks().HandOut(block);
    if (text != nullptr)
        *text = static_cast<char*>(address);
    if (length != nullptr)
        *length = static_cast<int32_t>(block.size());
    return PVAPI_OK;
}

int32_t PVAPIAddServer(PVAPI_HANDLE handle, const char* name, const char* entry, int32_t length)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    return AddServer(call->Connection(), ReadRecord(name, PVAPI_SERVER_NAME_SIZE), FirstLine(entry, length));
}

int32_t PVAPIRemoveServer(PVAPI_HANDLE handle, const char* name)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    ServerList& servers = call->Connection().Servers();
    // An own copy of the name, still needed for SaveServers after the entry has been erased. The
    // comparison below is exact, including case.
    const std::string wanted = ReadRecord(name, PVAPI_SERVER_NAME_SIZE);
    auto found = std::find_if(servers.begin(), servers.end(), [&](const auto& s) { return s.name == wanted; });
    if (found == servers.end())
        return PVAPI_BAD_VALUE;
    servers.erase(found);
    call->Connection().SaveServers({wanted});
    return PVAPI_OK;
}

int32_t PVAPIRemoveAllServers(PVAPI_HANDLE handle)
{
    ExportCall call(handle);
    if (call.Unknown())
        return PVAPI_NO_INSTANCE;
    if (call.Busy())
        return PVAPI_SEND_FAILED;
    // The names are copied before the list is cleared, because SaveServers has to be told which
    // servers went away.
    const std::vector<std::string> names = Names(call->Connection().Servers());
    call->Connection().Servers().clear();
    call->Connection().SaveServers(names);
    return PVAPI_OK;
}

} // extern "C"
