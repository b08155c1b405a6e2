/*
 * Computes a CRC from lookup tables filled in the constructor, taking eight bytes per step and the
 * remainder singly. The running register is passed in and returned, so the shared instance keeps
 * none of it between calls.
 */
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
    // For 128, seven shifts leave 1 and the eighth step gives 0xEDB88320.
    for (unsigned int n = 0; n < 256; ++n) {
        unsigned int c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        m_table[n] = c;
    }
    // Needs the finished m_table, as each round pushes one more zero byte through it.
    for (unsigned int n = 0; n < 256; ++n) {
        unsigned int c = m_table[n];
        for (int k = 0; k < 7; ++k) {
            c = (c >> 8) ^ m_table[c & 0xFF];
            m_slices[k][n] = c;
        }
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
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        const unsigned char* b = bytes + i;
        // Combining bytes by shifts makes the result independent of the machine's byte order.
        // Seven bytes follow b[0], hence m_slices[6].
        const unsigned int low = reg ^ (b[0] | b[1] << 8 | b[2] << 16 | static_cast<unsigned int>(b[3]) << 24);
        reg = m_slices[6][low & 0xFF] ^ m_slices[5][(low >> 8) & 0xFF] ^ m_slices[4][(low >> 16) & 0xFF]
              ^ m_slices[3][low >> 24] ^ m_slices[2][b[4]] ^ m_slices[1][b[5]] ^ m_slices[0][b[6]] ^ m_table[b[7]];
    }
    for (; i < length; ++i)
        reg = (reg >> 8) ^ m_table[(reg ^ bytes[i]) & 0xFF];
    return reg;
}

unsigned long KvlCRCMgr::FinishCRC(unsigned long crc) const
{
    return ~static_cast<unsigned int>(crc);
}
