#pragma once
// Named kernel objects (mutexes, mappings) of one user: POSIX shared memory
// objects whose name carries the user id and which only that user may open.
// An object lives while some process has it open, as a named object should;
// the last user to close it removes the name, and an object left behind by
// processes that were killed is laid out afresh by the next opener.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class DulKernelObject
{
public:
    // The system name of a user's object called name.
    static std::string SystemName(const std::string& name);

    // Opens the object called name (a user-level name, without the user id),
    // creating it with size bytes when no process has it open; initializeNew
    // runs on the zero-filled memory of a new object before any other process
    // can see it. Returns null with errno set when the object cannot be made.
    static std::unique_ptr<DulKernelObject> Open(const std::string& name, std::size_t size,
                                                 const std::function<void(void*)>& initializeNew = {});

    // Removes the user's objects that no process has open any more, as the
    // system would have when their last users ended (killed ones included).
    static void RemoveUnused();

    ~DulKernelObject();
    DulKernelObject(const DulKernelObject&) = delete;
    DulKernelObject& operator=(const DulKernelObject&) = delete;

    void* Address() const { return m_address; }
    std::size_t Size() const { return m_size; }
    bool IsNew() const { return m_isNew; }

private:
    DulKernelObject(std::string systemName, int fd, void* address, std::size_t size, bool isNew);

    std::string m_systemName;
    int m_openerPid; // a child made by fork inherits the object but is not one of its users
    int m_fd;
    void* m_address;
    std::size_t m_size;
    bool m_isNew;
};
