#include "sessions.h"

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
    std::erase_if(m_contexts, [instance](const auto& entry) { return entry.second.instance == instance; });
    m_instances.erase(instance);
}

Instance* Sessions::FindInstance(Handle instance)
{
    const auto found = m_instances.find(instance);
    return found != m_instances.end() ? &found->second : nullptr;
}

Handle Sessions::AddContext(Handle instance, const std::string& folder)
{
    size_t held = 0;
    for (const auto& entry : m_contexts)
        held += entry.second.instance == instance ? 1 : 0;
    if (held >= m_instances[instance].init.maxHandles)
        return 0;
    const Handle handle = m_next++;
    m_contexts[handle] = Context{instance, folder, {}, {}, {}};
    return handle;
}

void Sessions::RemoveContext(Handle context) { m_contexts.erase(context); }

Context* Sessions::FindContext(Handle context)
{
    const auto found = m_contexts.find(context);
    return found != m_contexts.end() ? &found->second : nullptr;
}

Status Sessions::Fail(Handle instance, Status status, std::uint16_t level, const std::string& message)
{
    const Instance* found = FindInstance(instance);
    if (found != nullptr && found->init.messageFunction != nullptr)
        found->init.messageFunction(found->init.userContext, status, level, "OLAP stand-in", message.c_str());
    return status;
}

} // namespace kvolap
