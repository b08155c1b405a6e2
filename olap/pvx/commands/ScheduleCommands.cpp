// The schedule and published-metadata commands of a connection, and the
// server's root metadata kept for the session's user.
#include "KvlPVXControlServer.h"

#include "CommandRun.h"
#include "PVAPIKeys.h"

#include <cstring>

using kvpvx::CommandRecord;
using kvpvx::ReplyPlaces;
using kvpvx::RunCommand;

namespace {

// Serves the commands whose one argument is a name. The empty places mean that nothing but the
// result code comes back to the caller.
int RunNamed(int32_t instance, uint32_t code, const CString& name)
{
    CommandRecord record(code);
    record.Item(name);
    return RunCommand(instance, record, {});
}

// Like RunNamed, but the reply's records go to the caller's list. The command code alone tells
// hosts, messages and traces apart.
int RunList(int32_t instance, uint32_t code, const CString& text, CPtrList& list)
{
    CommandRecord record(code);
    record.Item(text);
    ReplyPlaces places;
    places.records = &list;
    return RunCommand(instance, record, places);
}

// The document: the first field's last item before 4.5.21, else a field of its own.
void AddDocument(CommandRecord& record, bool old, const char* document)
{
    // A null document is still added in the newer layout, as a field of length 0, so strlen is
    // never called on null. The length leaves out the terminator.
    if (old)
        record.Item(document);
    else
        record.Field(2, document, document != nullptr ? std::strlen(document) : 0);
}

} // namespace

// The name is purely a result here: it is not sent, and the reply's text is directed into it. The
// document has to be added after both maps, because in the old layout it is the last item of the
// field they share.
int KvlPVXControlServer::AddScheduleInstance(CString& name, const CMapStringToString& schedule,
                                             const CMapStringToString& variables, const char* metadata)
{
    CommandRecord record(3100);
    record.MapStream(schedule).MapStream(variables);
    AddDocument(record, OldLayout(), metadata);
    ReplyPlaces places;
    places.text = &name;
    return RunCommand(fInstance, record, places);
}

// Unlike AddScheduleInstance, this sends the name, ahead of the maps, and asks for no text back.
// The order of the parts is otherwise the same.
int KvlPVXControlServer::UpdateScheduleInstance(const CString& name, const CMapStringToString& schedule,
                                                const CMapStringToString& variables, const char* metadata)
{
    CommandRecord record(3200);
    record.Item(name).MapStream(schedule).MapStream(variables);
    AddDocument(record, OldLayout(), metadata);
    return RunCommand(fInstance, record, {});
}

int KvlPVXControlServer::RemoveScheduleInstance(const CString& name)
{
    return RunNamed(fInstance, 3300, name);
}

// One reply fills three places. Each must be set before RunCommand, which is given the places
// together with the record.
int KvlPVXControlServer::GetInstanceInfo(const CString& name, CMapStringToString& schedule,
                                         CMapStringToString& variables, CString& metadata)
{
    CommandRecord record(3400);
    record.Item(name);
    ReplyPlaces places;
    places.schedule = &schedule;
    places.variables = &variables;
    places.metadata = &metadata;
    return RunCommand(fInstance, record, places);
}

// The filter goes out as a map stream and not as a single text, so RunList cannot be used here.
int KvlPVXControlServer::ListScheduleInstances(const CMapStringToString& filter, CPtrList& instances)
{
    CommandRecord record(3500);
    record.MapStream(filter);
    ReplyPlaces places;
    places.records = &instances;
    return RunCommand(fInstance, record, places);
}

int KvlPVXControlServer::ListScheduleHosts(const CString& text, CPtrList& hosts)
{
    return RunList(fInstance, 3600, text, hosts);
}

int KvlPVXControlServer::ExecuteScheduleInstance(const CString& name)
{
    return RunNamed(fInstance, 3700, name);
}

int KvlPVXControlServer::GetInstanceMessages(const CString& name, CPtrList& messages)
{
    return RunList(fInstance, 3800, name, messages);
}

int KvlPVXControlServer::GetInstanceTraces(const CString& name, CPtrList& traces)
{
    return RunList(fInstance, 3900, name, traces);
}

int KvlPVXControlServer::ClearInstanceTraces(const CString& name)
{
    return RunNamed(fInstance, 4000, name);
}

// The names are part of the request, after the path; only text receives something from the reply.
int KvlPVXControlServer::GetMetadata(const char* path, CString& text, CStringArray& names)
{
    CommandRecord record(4200);
    record.Item(path).ArrayStream(names);
    ReplyPlaces places;
    places.text = &text;
    return RunCommand(fInstance, record, places);
}

int KvlPVXControlServer::UpdateMetadata(const char* path, int flag, const char* text)
{
    CommandRecord record(4300);
    // The flag is reduced to two values: 5 or -1 is sent as "1", and only 0 as "0".
    record.Item(path).Item(flag != 0 ? "1" : "0");
    AddDocument(record, OldLayout(), text);
    return RunCommand(fInstance, record, {});
}

// Logging in comes before the look at fMetadata because LoginEx empties it when the user changes;
// tested earlier, it could give one user's metadata to another.
bool KvlPVXControlServer::GetRootMetadata(CString& text, CStringArray* names)
{
    if (!IsConnected() && Login(nullptr, nullptr) != 0)
        return false;
    // A kept text is returned without a call to the server, and names is not looked at then. An
    // empty text counts as not kept, so the next call asks again.
    if (!fMetadata.IsEmpty()) {
        text = fMetadata;
        return true;
    }
    // These names are requested when the caller passes no array of its own.
    CStringArray defaults;
    for (const char* name : {PVAPIKeys::SMUG_TEMPLATELIST_ELEM, PVAPIKeys::SMUG_ALLGROUP_ELEM,
                             PVAPIKeys::SMUG_ALLKEYWORDS_ELEM, PVAPIKeys::SMUG_DEFLANG_ELEM,
                             PVAPIKeys::SMUG_WORLD_GROUP})
        defaults.Add(name);
    const int result = GetMetadata("/", text, names != nullptr ? *names : defaults);
    fMetadata = text;
    return result == 0;
}
