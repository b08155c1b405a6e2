// The standard CRC-32 (reflected, polynomial 0xEDB88320, as in zlib and PNG),
// computed in steps: StartCRC or UpdateCRC from 0xFFFFFFFF, then FinishCRC.
#pragma once

#include <memory>

class KvlCRCMgr
{
public:
    virtual ~KvlCRCMgr() = default;

    // The single instance, made with its table on the first call.
    static KvlCRCMgr& Instance();

    // The register after length bytes from the start value; the start value
    // itself when length < 1.
    unsigned long StartCRC(const void* data, int length) const;
    // Continues crc over length more bytes; crc unchanged when length < 1.
    unsigned long UpdateCRC(unsigned long crc, const void* data, int length) const;
    unsigned long FinishCRC(unsigned long crc) const;

protected:
    KvlCRCMgr();
    void GenerateTable();

    unsigned int m_table[256];
    // m_slices[k][n]: the register change of byte n followed by k + 1 zero
    // bytes, so that eight bytes are taken in one step.
    unsigned int m_slices[7][256];

    static std::unique_ptr<KvlCRCMgr> s_Self;
};
