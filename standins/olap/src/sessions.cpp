#include "sessions.h"

#include "server_fixture.h"

#include <fstream>

namespace kvolap {

Sessions& Sessions::Get()
{
    static Sessions sessions;
    return sessions;
}

Handle Sessions::AddInstance(const InitRecord& init)
{
    const Handle handle = m_next++;
    m_instances[handle].init = init;
    return handle;
}

void Sessions::RemoveInstance(Handle instance)
{
    // Outlines go first: an outline's instance is found through its context, which the next step
    // erases. Outlines whose context is already gone are swept out too.
    std::erase_if(m_outlines, [this, instance](const auto& entry) {
        const Context* context = FindContext(entry.second);
        return context == nullptr || context->instance == instance;
    });
    std::erase_if(m_contexts, [instance](const auto& entry) { return entry.second.instance == instance; });
    m_instances.erase(instance);
}

Instance* Sessions::FindInstance(Handle instance)
{
    const auto found = m_instances.find(instance);
    return found != m_instances.end() ? &found->second : nullptr;
}

Handle Sessions::AddContext(Handle instance, const std::string& folder, const std::string& user)
{
    size_t held = 0;
    for (const auto& entry : m_contexts)
        held += entry.second.instance == instance ? 1 : 0;
    // With a limit of 2 and two contexts held, 2 >= 2 answers 0 and uses up no handle.
    if (held >= m_instances[instance].init.maxHandles)
        return 0;
    const Handle handle = m_next++;
    Context& context = m_contexts[handle];
    context.instance = instance;
    context.folder = folder;
    context.user = user;
    return handle;
}

void Sessions::RemoveContext(Handle context)
{
    std::erase_if(m_outlines, [context](const auto& entry) { return entry.second == context; });
    m_contexts.erase(context);
}

void Sessions::DropContexts(const std::string& folder)
{
    // The contexts are only marked, so their handles can still be found until they are removed.
    for (auto& [handle, context] : m_contexts)
        if (context.folder == folder)
            context.dropped = true;
}

Handle Sessions::AddOutline(Handle context)
{
    const Handle handle = m_next++;
    m_outlines[handle] = context;
    return handle;
}

void Sessions::RemoveOutline(Handle outline) { m_outlines.erase(outline); }

Handle Sessions::OutlineContext(Handle outline) const
{
    const auto found = m_outlines.find(outline);
    return found != m_outlines.end() ? found->second : 0;
}

Context* Sessions::FindContext(Handle context)
{
    const auto found = m_contexts.find(context);
    return found != m_contexts.end() ? &found->second : nullptr;
}

Status Sessions::Fail(Handle instance, Status status, std::uint16_t level, const std::string& message)
{
    // An unknown instance, or one without a message function, still gets the status back.
    const Instance* found = FindInstance(instance);
    if (found != nullptr && found->init.messageFunction != nullptr)
        found->init.messageFunction(found->init.userContext, status, level, "OLAP stand-in", message.c_str());
    return status;
}

void LogCall(const char* function, std::initializer_list<std::string> arguments)
{
    const std::string root = RootFolder();
    if (root.empty())
        return;
    std::string line = function;
    for (const std::string& argument : arguments)
        line += "\t" + argument;
    // Opened and closed on each call, so the line is handed over before LogCall returns.
    std::ofstream(root + "/calls.log", std::ios::app) << line << "\n";
}

} // namespace kvolap
