// The registration members that write one value of the class's desktop entry: the
// commands and exchange entries of its open and close verbs, servers, verbs and icon.
#include "DulShellServer.h"

#include "ShellRegistry.h"

#include <cctype>
#include <string>

namespace {

// Turns each registration call into one key in one group of the class's desktop entry, written
// through SetEntryValue. The command type picks the group, the main one for opening and the close
// action for closing, while the protocol type picks a key or a group prefix. RegisterKnownClose
// differs: it takes an existing entry, fills in its close action and saves the whole entry itself.
const char* Verb(DulShellServer::CommandType type)
{
    return type == DulShellServer::kOpenCommand ? "Desktop Entry" : "Desktop Action close";
}

// The verb becomes part of a group name, where a bracket or line break would spoil the header, so
// letters, digits and hyphens alone pass. Null and empty verbs are refused.
bool IsPlainVerb(const char* verb)
{
    if (!verb || !*verb)
        return false;
    for (const char* c = verb; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '-')
            return false;
    return true;
}

}  // namespace

BOOL DulShellServer::RegisterCommand(const char* command, CommandType type)
{
    return SetEntryValue(Verb(type), "Exec", command);
}

BOOL DulShellServer::RegisterDdeExec(const char* command, CommandType type)
{
    // In the close group, this is the value GetDdeCloseCommand looks for before it falls back on a
    // known command.
    return SetEntryValue(Verb(type), "X-Kestrova-DdeExec", command);
}

BOOL DulShellServer::RegisterDdeApplication(const char* name, CommandType type)
{
    return SetEntryValue(Verb(type), "X-Kestrova-DdeApplication", name);
}

BOOL DulShellServer::RegisterDdeTopic(const char* name, CommandType type)
{
    return SetEntryValue(Verb(type), "X-Kestrova-DdeTopic", name);
}

BOOL DulShellServer::RegisterDdeIfexec(const char* command, CommandType type)
{
    return SetEntryValue(Verb(type), "X-Kestrova-DdeIfExec", command);
}

BOOL DulShellServer::RegisterServer(const char* path, ProtocolType type)
{
    return SetEntryValue("Desktop Entry",
                         type == kShellVerb ? "X-Kestrova-Server" : "X-Kestrova-EditServer", path);
}

BOOL DulShellServer::RegisterHandler(const char* path, ProtocolType type)
{
    return SetEntryValue("Desktop Entry",
                         type == kShellVerb ? "X-Kestrova-Handler" : "X-Kestrova-EditHandler",
                         path);
}

BOOL DulShellServer::RegisterVerb(const char* verb, const char* command, ProtocolType type)
{
    if (!IsPlainVerb(verb))
        return 0;
    // For example, "print" as a shell verb gives the group "Desktop Action print".
    std::string group = (type == kShellVerb ? "Desktop Action " : "X-Kestrova Edit Verb ");
    return SetEntryValue((group + verb).c_str(), "Exec", command);
}

BOOL DulShellServer::RegisterVerb(int verb, const char* command, ProtocolType type)
{
    // The number becomes the verb's name, so 3 is stored under "3"; a negative number passes too,
    // as the hyphen is allowed.
    return RegisterVerb(std::to_string(verb).c_str(), command, type);
}

BOOL DulShellServer::RegisterIcon(const char* path, int index)
{
    // Path and index are joined by a comma, "app.png" and 2 giving "app.png,2"; a null path counts
    // as empty.
    return RegisterIcon((std::string(path ? path : "") + "," + std::to_string(index)).c_str());
}

BOOL DulShellServer::RegisterKnownClose(const char* className, KnownClose kind)
{
    if (kind != kExcelClose && kind != kLotusClose)
        return 0;
    kvshell::DesktopEntry entry;
    std::string id;
    CString application, topic;
    // All three lookups must succeed before anything is changed. The close command will go to the
    // same application and topic as the open command.
    if (!kvshell::FindEntryFor(className ? className : "", entry, &id) ||
        !GetOpenApplicationName(className, application) || !GetOpenTopicName(className, topic))
        return 0;
    // The user's own copy of the entry overrides the system's.
    const char* close = "Desktop Action close";
    // Values are escaped for the entry file; GetDdeCloseCommand unescapes this one when it reads
    // it.
    entry.Set(close, "X-Kestrova-DdeExec", kvshell::Escape(KnownCloseCommand(kind)));
    entry.Set(close, "X-Kestrova-DdeApplication",
              kvshell::Escape(static_cast<const char*>(application)));
    entry.Set(close, "X-Kestrova-DdeTopic", kvshell::Escape(static_cast<const char*>(topic)));
    return kvshell::SaveEntry(kvshell::DataHome() + "/applications/" + id, entry);
}
