#include "kvshm/SharedObject.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Byte 0 of every object is its guard (held while a process opens or closes
// it); byte 1 is its user mark, held shared by each opener. Open-file-description
// locks go away with the process, so a killed user stops counting by itself.
constexpr off_t kGuardByte = 0;
constexpr off_t kUserByte = 1;

bool SetLock(int fd, off_t byte, short type, bool wait)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Whether some process holds the object's user mark, asked without taking
// any lock: a sweep passes over objects in use at the cost of one call.
bool UserMarkHeld(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kUserByte;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Refuses an object that another account made or opened up to others.
bool IsOwnPrivateObject(const struct stat& st)
{
    return st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Takes the guard and the user mark of an opened object, sizing it afresh
// when nobody uses it: whatever it holds was left by ended processes.
// Returns 0 (guard still held), ERESTART when the name went away meanwhile,
// or the error.
int JoinUsers(int fd, std::size_t size, bool& isNew)
{
    if (!SetLock(fd, kGuardByte, F_WRLCK, true))
        return errno;
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return errno;
    if (st.st_nlink == 0)
        return ERESTART;
    if (!IsOwnPrivateObject(st))
        return EACCES;
    isNew = SetLock(fd, kUserByte, F_WRLCK, false);
    if (isNew) {
        if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0)
            return errno;
    } else if (static_cast<std::size_t>(st.st_size) < size) {
        return EINVAL;
    }
    return SetLock(fd, kUserByte, F_RDLCK, true) ? 0 : errno;
}

} // namespace

namespace kvshm {

std::string SharedObject::SystemName(const std::string& name)
{
    std::string result = "/kv" + std::to_string(geteuid()) + ".";
    for (char c : name)
        result += (c == '/') ? '\\' : c;
    return result;
}

std::unique_ptr<SharedObject> SharedObject::Open(const std::string& name, std::size_t size,
                                                 const std::function<void(void*)>& initializeNew)
{
    const std::string systemName = SystemName(name);
    if (size == 0)
        size = 1;
    for (;;) {
        const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return nullptr;
        bool isNew = false;
        const int error = JoinUsers(fd, size, isNew);
        if (error == ERESTART) {
            // The last user removed the name while we waited: open it again.
            close(fd);
            continue;
        }
        void* address = error ? MAP_FAILED : mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (address == MAP_FAILED) {
            const int cause = error ? error : errno;
            close(fd);
            errno = cause;
            return nullptr;
        }
        if (isNew && initializeNew)
            initializeNew(address);
        SetLock(fd, kGuardByte, F_UNLCK, false);
        return std::unique_ptr<SharedObject>(new SharedObject(systemName, fd, address, size, isNew));
    }
}

void SharedObject::RemoveUnused()
{
    // POSIX shared memory objects are the files of this folder on Linux.
    DIR* folder = opendir("/dev/shm");
    if (!folder)
        return;
    const std::string prefix = SystemName("").substr(1);
    while (const dirent* entry = readdir(folder)) {
        if (std::string(entry->d_name).rfind(prefix, 0) != 0)
            continue;
        const std::string systemName = std::string("/") + entry->d_name;
        const int fd = shm_open(systemName.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0)
            continue;
        struct stat st {};
        if (!UserMarkHeld(fd) && SetLock(fd, kGuardByte, F_WRLCK, false) && fstat(fd, &st) == 0 && st.st_nlink > 0
            && IsOwnPrivateObject(st) && SetLock(fd, kUserByte, F_WRLCK, false))
            shm_unlink(systemName.c_str());
        close(fd);
    }
    closedir(folder);
}

SharedObject::SharedObject(std::string systemName, int fd, void* address, std::size_t size, bool isNew)
    : m_systemName(std::move(systemName)), m_openerPid(getpid()), m_fd(fd), m_address(address), m_size(size), m_isNew(isNew)
{
}

bool SharedObject::Close()
{
    if (m_closed)
        return false;
    m_closed = true;
    munmap(m_address, m_size);
    if (getpid() != m_openerPid) {
        close(m_fd);
        return false;
    }
    SetLock(m_fd, kGuardByte, F_WRLCK, true);
    const bool last = SetLock(m_fd, kUserByte, F_WRLCK, false);
    if (last)
        shm_unlink(m_systemName.c_str());
    close(m_fd);
    return last;
}

SharedObject::~SharedObject()
{
    Close();
}

} // namespace kvshm
