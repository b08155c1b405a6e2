// The stand-in's handles: instances made by EssInit (each with its message
// function and handle limit), login contexts on a server folder (the user,
// the active database and alias table, the output still to be read) and
// outline queries opened on a context.
#pragma once

#include "olap_api.h"

#include <deque>
#include <map>
#include <string>

namespace kvolap {

struct Instance {
    InitRecord init{};
};

struct Context {
    Handle instance = 0;
    std::string folder;
    std::string user; // empty for the default login
    std::string application;
    std::string database;
    std::string aliasTable = "Default";
    bool dropped = false;
    std::deque<std::string> pending;
};

class Sessions {
public:
    static Sessions& Get();

    Handle AddInstance(const InitRecord& init);
    void RemoveInstance(Handle instance);
    Instance* FindInstance(Handle instance);
    // Null when the instance already holds its limit of contexts.
    Handle AddContext(Handle instance, const std::string& folder, const std::string& user = std::string());
    void RemoveContext(Handle context);
    Context* FindContext(Handle context);
    // Every login on the server folder is lost.
    void DropContexts(const std::string& folder);
    Handle AddOutline(Handle context);
    void RemoveOutline(Handle outline);
    // The context an outline query was opened on; 0 when none.
    Handle OutlineContext(Handle outline) const;

    // Tells the instance's message function, then gives the status back.
    Status Fail(Handle instance, Status status, std::uint16_t level, const std::string& message);

private:
    std::map<Handle, Instance> m_instances;
    std::map<Handle, Context> m_contexts;
    std::map<Handle, Handle> m_outlines;
    Handle m_next = 1;
};

// Appends "FUNCTION<tab>argument..." to the root's calls.log, for tests.
void LogCall(const char* function, std::initializer_list<std::string> arguments = {});

} // namespace kvolap
