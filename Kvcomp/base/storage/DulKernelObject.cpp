#include "DulKernelObject.h"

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

// Refuses an object that another account made or opened up to others.
bool IsOwnPrivateObject(const struct stat& st)
{
    return st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

std::string DulKernelObject::SystemName(const std::string& name)
{
    std::string result = "/kv" + std::to_string(geteuid()) + ".";
    for (char c : name)
        result += (c == '/') ? '\\' : c;
    return result;
}

std::unique_ptr<DulKernelObject> DulKernelObject::Open(const std::string& name, std::size_t size,
                                                       const std::function<void(void*)>& initializeNew)
{
    const std::string systemName = SystemName(name);
    if (size == 0)
        size = 1;
    for (;;) {
        int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return nullptr;
        auto fail = [fd](int error) {
            close(fd);
            errno = error;
            return nullptr;
        };
        if (!SetLock(fd, kGuardByte, F_WRLCK, true))
            return fail(errno);
        struct stat st {};
        if (fstat(fd, &st) != 0)
            return fail(errno);
        if (st.st_nlink == 0) {
            // The last user removed the name while we waited: open it again.
            close(fd);
            continue;
        }
        if (!IsOwnPrivateObject(st))
            return fail(EACCES);

        const bool isNew = SetLock(fd, kUserByte, F_WRLCK, false);
        if (isNew) {
            // Nobody uses it: whatever it holds was left by ended processes.
            if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0)
                return fail(errno);
        } else if (static_cast<std::size_t>(st.st_size) < size) {
            return fail(EINVAL);
        }
        if (!SetLock(fd, kUserByte, F_RDLCK, true))
            return fail(errno);
        void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (address == MAP_FAILED)
            return fail(errno);
        if (isNew && initializeNew)
            initializeNew(address);
        SetLock(fd, kGuardByte, F_UNLCK, false);
        return std::unique_ptr<DulKernelObject>(new DulKernelObject(systemName, fd, address, size, isNew));
    }
}

void DulKernelObject::RemoveUnused()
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
        if (SetLock(fd, kGuardByte, F_WRLCK, false) && fstat(fd, &st) == 0 && st.st_nlink > 0
            && IsOwnPrivateObject(st) && SetLock(fd, kUserByte, F_WRLCK, false))
            shm_unlink(systemName.c_str());
        close(fd);
    }
    closedir(folder);
}

DulKernelObject::DulKernelObject(std::string systemName, int fd, void* address, std::size_t size, bool isNew)
    : m_systemName(std::move(systemName)), m_openerPid(getpid()), m_fd(fd), m_address(address), m_size(size), m_isNew(isNew)
{
}

DulKernelObject::~DulKernelObject()
{
    munmap(m_address, m_size);
    if (getpid() != m_openerPid) {
        close(m_fd);
        return;
    }
    SetLock(m_fd, kGuardByte, F_WRLCK, true);
    if (SetLock(m_fd, kUserByte, F_WRLCK, false))
        shm_unlink(m_systemName.c_str());
    close(m_fd);
}
