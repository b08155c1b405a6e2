#pragma once
// Named shared memory of one user: a POSIX shared memory object called
// /kv<uid>.<name>, made with mode 0600, refused when another account owns it
// or others may open it, and removed by the last process that closes it.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace kvshm {

class SharedObject
{
public:
    // The system name of the calling user's object called name.
    static std::string SystemName(const std::string& name);

    // Opens the object called name (without the user id), creating it with
    // size bytes when no live process has it open; whatever ended (or killed)
    // users left in it is dropped then. initializeNew runs on the zero-filled
    // memory of a new object before any other process can see it. Returns
    // null with errno set (EACCES for a foreign or open object, EINVAL when
    // the live object is smaller than size).
    static std::unique_ptr<SharedObject> Open(const std::string& name, std::size_t size,
                                              const std::function<void(void*)>& initializeNew = {});

    // Removes the user's objects that no live process has open any more.
    static void RemoveUnused();

    // Unmaps and closes the object now rather than at destruction; true when
    // this process was its last user and removed its name.
    bool Close();

    ~SharedObject();
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

    void* Address() const { return m_address; }
    std::size_t Size() const { return m_size; }
    // True when this open created the object (or laid out an abandoned one anew).
    bool IsNew() const { return m_isNew; }

private:
    SharedObject(std::string systemName, int fd, void* address, std::size_t size, bool isNew);

    std::string m_systemName;
    int m_openerPid; // a child made by fork inherits the mapping but is not one of its users
    int m_fd;
    void* m_address;
    std::size_t m_size;
    bool m_isNew;
    bool m_closed = false;
};

} // namespace kvshm
