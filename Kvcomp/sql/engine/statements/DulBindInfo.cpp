// DulBindInfo: one bound column's buffer, kept by a result set.
#include "DulBindInfo.h"

#include <mfc/CArchive.h>

// The 1 is the schema number stored in archives; changing what Serialize writes calls for a new
// one.
IMPLEMENT_SERIAL(DulBindInfo, CObject, 1)

DulBindInfo::DulBindInfo(long length) : m_length(static_cast<std::int32_t>(length)) {}

DulBindInfo::DulBindInfo(const DulBindInfo& other) : CObject(), m_length(other.m_length) {}

DulBindInfo& DulBindInfo::operator=(const DulBindInfo& other)
{
    // Without this test, assigning an object to itself would drop its own buffer.
    if (this != &other) {
        m_length = other.m_length;
        m_buffer.reset();
        m_indicator = 0;
    }
    return *this;
}

DulBindInfo::~DulBindInfo() = default;

DataEngineReturnStatus DulBindInfo::AllocateBuffers()
{
    // The trailing parentheses zero the buffer. A length below 1 allocates nothing and still
    // succeeds.
    if (m_length >= 1)
        m_buffer.reset(new char[static_cast<size_t>(m_length)]());
    return Success;
}

void DulBindInfo::Serialize(CArchive& archive)
{
    if (archive.IsStoring()) {
        archive << static_cast<LONG>(m_length);
    } else {
        LONG length = 0;
        archive >> length;
        m_length = static_cast<std::int32_t>(length);
        // An old buffer would no longer match the length just read, so AllocateBuffers has to be
        // called again after loading.
        m_buffer.reset();
        m_indicator = 0;
    }
}
