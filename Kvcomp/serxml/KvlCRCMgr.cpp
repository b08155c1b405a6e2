#include "KvlCRCMgr.h"

std::unique_ptr<KvlCRCMgr> KvlCRCMgr::s_Self;

KvlCRCMgr::KvlCRCMgr()
{
    GenerateTable();
}

KvlCRCMgr& KvlCRCMgr::Instance()
{
    if (!s_Self)
        s_Self.reset(new KvlCRCMgr);
    return *s_Self;
}

void KvlCRCMgr::GenerateTable()
{
    for (unsigned int n = 0; n < 256; ++n) {
        unsigned int c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        m_table[n] = c;
    }
}

unsigned long KvlCRCMgr::StartCRC(const void* data, int length) const
{
    return UpdateCRC(0xFFFFFFFFul, data, length);
}

unsigned long KvlCRCMgr::UpdateCRC(unsigned long crc, const void* data, int length) const
{
    if (length < 1)
        return crc;
    unsigned int reg = static_cast<unsigned int>(crc);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (int i = 0; i < length; ++i)
        reg = (reg >> 8) ^ m_table[(reg ^ bytes[i]) & 0xFF];
    return reg;
}

unsigned long KvlCRCMgr::FinishCRC(unsigned long crc) const
{
    return ~static_cast<unsigned int>(crc);
}
