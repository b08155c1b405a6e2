// DulBindInfo: the buffer and length/indicator word of one bound result
// column. Archives keep only the buffer length; buffers are made anew.
#pragma once

#include "DataEngineReturnStatus.h"
#include "KvsqlExport.h"

#include <mfc/CObject.h>

#include <cstdint>
#include <memory>

class KVSQL_EXPORT DulBindInfo : public CObject {
    DECLARE_SERIAL(DulBindInfo)
public:
    explicit DulBindInfo(long length = 0);
    // Copies take the length only: no buffer, indicator 0.
    DulBindInfo(const DulBindInfo& other);
    DulBindInfo& operator=(const DulBindInfo& other);
    ~DulBindInfo() override;

    // A buffer of the length's size (none for a length below 1); called once.
    DataEngineReturnStatus AllocateBuffers();
    long BindBufferLength() const { return m_length; }
    void* DataBuffer() const { return m_buffer.get(); }
    // The driver writes an SQLLEN here, so the word is as wide as a long.
    long* IndicatorBuffer() { return &m_indicator; }
    long IndicatorValue() const { return m_indicator; }

    void Serialize(CArchive& archive) override;

private:
    std::int32_t m_length;
    std::unique_ptr<char[]> m_buffer;
    long m_indicator = 0;
};
