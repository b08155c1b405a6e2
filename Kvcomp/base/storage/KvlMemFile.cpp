/*
 * Chooses how far a memory file's buffer grows, then leaves the allocation to CMemFile. The
 * setters only store the rule; GrowFile reads it when a longer length is asked for, so a change
 * affects later growth and not the present buffer. Compare works on the two buffers directly and
 * leaves both files as they were.
 */
#include "KvlMemFile.h"

#include <algorithm>
#include <cstring>

KvlMemFile::KvlMemFile() : KvlMemFile(1024, 0, 1, 1, 104857600UL) {}

KvlMemFile::KvlMemFile(UINT growStep, UINT initialSize, UINT multiplierNumerator, UINT multiplierDenominator,
                       unsigned long largestStep)
    : CMemFile(1024)
{
    SetGrowParameters(growStep, initialSize, multiplierNumerator, multiplierDenominator, largestStep);
}

void KvlMemFile::SetInitialSize(UINT size)
{
    m_initialSize = size;
}

void KvlMemFile::SetGrowSize(UINT step)
{
    if (m_initialSize == 0)
        m_initialSize = step;
    m_growStep = step;
    m_numerator = 1;
    m_denominator = 1;
}

void KvlMemFile::SetGrowMax(unsigned long largestStep)
{
    m_largestStep = largestStep;
}

void KvlMemFile::SetGrowMultiplier(UINT numerator, UINT denominator)
{
    // With no fixed step the growth is purely by the ratio: 3 / 2 takes 1024 to 1536.
    m_growStep = 0;
    m_numerator = numerator;
    m_denominator = denominator;
}

void KvlMemFile::SetGrowParameters(UINT step, UINT initialSize, UINT numerator, UINT denominator,
                                   unsigned long largestStep)
{
    m_growStep = step;
    m_initialSize = initialSize == 0 ? step : initialSize;
    m_numerator = numerator;
    m_denominator = denominator;
    m_largestStep = largestStep;
}

void KvlMemFile::GrowFile(DWORD dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    // Before the first allocation the rule starts from the initial size. With the defaults, a
    // request for 3000 goes 1024, 2048, 3072.
    unsigned long long size = m_lpBuffer ? m_nBufferSize : m_initialSize;
    while (size < dwNewLen && m_denominator != 0) {
        const unsigned long long next = size * m_numerator / m_denominator + m_growStep;
        if (next <= size)
            break; // parameters that do not grow: take just what is asked
        size = next;
    }
    // The cap applies only to an existing buffer, and the request overrides it: 1000 bytes
    // doubling to 2000 under a cap of 100 gives 1100, but a request for 1500 still gets 1500.
    if (m_lpBuffer)
        size = std::min<unsigned long long>(size, static_cast<unsigned long long>(m_nBufferSize) + m_largestStep);
    size = std::max<unsigned long long>(size, dwNewLen);
    m_nGrowBytes = static_cast<UINT>(size - m_nBufferSize);
    CMemFile::GrowFile(dwNewLen);
}

int KvlMemFile::Compare(KvlMemFile* other)
{
    const DWORD mine = m_nFileSize;
    const DWORD theirs = other->m_nFileSize;
    // With nothing in common memcmp is skipped, as an empty file may have no buffer; the lengths
    // then decide.
    const DWORD common = std::min(mine, theirs);
    const int bytes = common == 0 ? 0 : std::memcmp(m_lpBuffer, other->m_lpBuffer, common);
    if (bytes != 0)
        return bytes < 0 ? -1 : 1;
    if (mine == theirs)
        return 0;
    return mine < theirs ? -1 : 1;
}
