/*
 * Keeps task pointers in the order they were added, refusing a second task with a listed id, and
 * looks them up by linear search.
 */
#include "DulTaskManager.h"

#include <algorithm>

int DulTaskManager::AddTask(DulTask* task)
{
    if (task == nullptr || FindTask(task->TaskId()) != nullptr)
        return 0;
    m_tasks.push_back(task);
    return 1;
}

DulTask* DulTaskManager::RemoveTask(DulTask* task)
{
    // Compares pointers, not ids, so another task object with an equal id is not taken out.
    auto entry = std::find(m_tasks.begin(), m_tasks.end(), task);
    if (entry == m_tasks.end())
        return nullptr;
    m_tasks.erase(entry);
    return task;
}

DulTask* DulTaskManager::RemoveTask(void* id)
{
    DulTask* task = FindTask(id);
    return task != nullptr ? RemoveTask(task) : nullptr;
}

void DulTaskManager::CancelTask(void* id)
{
    if (DulTask* task = FindTask(id))
        task->Cancel();
}

DulTask* DulTaskManager::FindTask(void* id) const
{
    for (DulTask* task : m_tasks)
        if (task->TaskId() == id)
            return task;
    return nullptr;
}

void DulTaskManager::ExecuteTasks()
{
    // The size is read again each turn, so a task appended by Execute runs in the same pass.
    for (size_t i = 0; i < m_tasks.size(); ++i)
        m_tasks[i]->Execute();
}
