// The byte streams the LZ stream coder reads and writes: memory and open
// files, and a private temporary file that is gone from its folder from the
// moment it is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pvapi {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to size bytes; 0 at the end (or on a read error, then Failed()).
    virtual size_t Read(uint8_t* data, size_t size) = 0;
    virtual bool Failed() const { return false; }
};

class ByteTarget {
public:
    virtual ~ByteTarget() = default;
    virtual bool Write(const uint8_t* data, size_t size) = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(const std::string& bytes) : m_bytes(bytes) {}
    size_t Read(uint8_t* data, size_t size) override;

private:
    const std::string& m_bytes;
    size_t m_at = 0;
};

class MemoryTarget : public ByteTarget {
public:
    explicit MemoryTarget(std::string& bytes) : m_bytes(bytes) {}
    bool Write(const uint8_t* data, size_t size) override;

private:
    std::string& m_bytes;
};

// A file made by mkstemp in the system's temporary folder (TMPDIR, else
// /tmp) with the prefix "TMP", readable by its owner only, and unlinked at
// once: no other user can plant or read it, and no road leaves it behind.
class TempFile : public ByteSource, public ByteTarget {
public:
    TempFile();
    ~TempFile() override;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Back to the start, for reading what was written.
    bool Rewind();
    size_t Read(uint8_t* data, size_t size) override;
    bool Failed() const override { return m_failed; }
    bool Write(const uint8_t* data, size_t size) override;

private:
    int m_fd = -1;
    bool m_failed = false;
};

} // namespace pvapi
