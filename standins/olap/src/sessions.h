// The stand-in's handles: instances made by EssInit (each with its message
// function and handle limit) and login contexts on a server folder, with the
// active database and the texts of the last member query still to be read.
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
    std::string application;
    std::string database;
    std::deque<std::string> pending;
};

class Sessions {
public:
    static Sessions& Get();

    Handle AddInstance(const InitRecord& init);
    void RemoveInstance(Handle instance);
    Instance* FindInstance(Handle instance);
    // Null when the instance already holds its limit of contexts.
    Handle AddContext(Handle instance, const std::string& folder);
    void RemoveContext(Handle context);
    Context* FindContext(Handle context);

    // Tells the instance's message function, then gives the status back.
    Status Fail(Handle instance, Status status, std::uint16_t level, const std::string& message);

private:
    std::map<Handle, Instance> m_instances;
    std::map<Handle, Context> m_contexts;
    Handle m_next = 1;
};

} // namespace kvolap
