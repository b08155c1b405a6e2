/*
 * Moves bytes between the stream coder and memory or a temporary file. The memory classes keep
 * references, so their strings must outlive them. TempFile has one position for reading and
 * writing, so written data can be read back only after Rewind.
 */
#include "ByteStreams.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace pvapi {

size_t MemorySource::Read(uint8_t* data, size_t size)
{
    const size_t n = std::min(size, m_bytes.size() - m_at);
    std::memcpy(data, m_bytes.data() + m_at, n);
    m_at += n;
    return n;
}

bool MemoryTarget::Write(const uint8_t* data, size_t size)
{
    m_bytes.append(reinterpret_cast<const char*>(data), size);
    return true;
}

TempFile::TempFile()
{
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/TMPXXXXXX";
    // mkstemp replaces the six X in place, hence the writable buffer. The unlinked file lives on
    // until its descriptor is closed.
    m_fd = mkstemp(name.data());
    if (m_fd >= 0)
        unlink(name.c_str());
}

TempFile::~TempFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool TempFile::Rewind()
{
    return m_fd >= 0 && lseek(m_fd, 0, SEEK_SET) == 0;
}

size_t TempFile::Read(uint8_t* data, size_t size)
{
    for (;;) {
        const ssize_t n = read(m_fd, data, size);
        if (n >= 0)
            return static_cast<size_t>(n);
        // EINTR only means a signal came first, so the read is repeated; other errors give 0 like
        // the end, and m_failed tells the two apart.
        if (errno != EINTR) {
            m_failed = true;
            return 0;
        }
    }
}

bool TempFile::Write(const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(m_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace pvapi
