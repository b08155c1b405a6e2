// DulTask and DulTaskManager: pending pieces of work, each known by an id of
// its own, run or cancelled on request. A caller derives its tasks; the
// manager neither makes nor deletes them.
#pragma once

#include "KvsqlExport.h"

#include <vector>

class KVSQL_EXPORT DulTask {
public:
    explicit DulTask(void* id) : m_id(id) {}
    DulTask(const DulTask&) = default;
    DulTask& operator=(const DulTask&) = default;
    virtual ~DulTask() = default;

    // 1 when the other task has this task's id.
    virtual int operator==(const DulTask& other) const { return other.TaskId() == m_id ? 1 : 0; }
    virtual void* TaskId() const { return m_id; }
    virtual void Execute() = 0;
    virtual void Cancel() = 0;

private:
    void* m_id;
};

class KVSQL_EXPORT DulTaskManager {
public:
    DulTaskManager() = default;
    DulTaskManager(const DulTaskManager&) = delete;
    DulTaskManager& operator=(const DulTaskManager&) = delete;
    virtual ~DulTaskManager() = default;

    virtual int TotalTasks() const { return static_cast<int>(m_tasks.size()); }
    // 0 without adding when a task of that id is listed, else 1.
    virtual int AddTask(DulTask* task);
    // Takes that very task out; null when it is not listed.
    virtual DulTask* RemoveTask(DulTask* task);
    // Takes the first task of that id out; null when there is none.
    virtual DulTask* RemoveTask(void* id);
    // Cancels the task of that id; it stays listed.
    virtual void CancelTask(void* id);
    virtual DulTask* FindTask(void* id) const;
    // Executes every listed task in order; a task may add or remove tasks.
    virtual void ExecuteTasks();

private:
    std::vector<DulTask*> m_tasks;
};
