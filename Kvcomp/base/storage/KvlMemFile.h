#pragma once
// A memory file whose buffer grows by a configurable rule (linear steps or a
// multiplier, with a cap on one step), and which compares its contents.
#include <mfc/afx.h>

class KvlMemFile : public CMemFile
{
public:
    KvlMemFile();
    KvlMemFile(UINT growStep, UINT initialSize, UINT multiplierNumerator, UINT multiplierDenominator,
               unsigned long largestStep);

    void SetInitialSize(UINT size);
    // Linear growth by step bytes.
    void SetGrowSize(UINT step);
    void SetGrowMax(unsigned long largestStep);
    // Geometric growth by numerator / denominator.
    void SetGrowMultiplier(UINT numerator, UINT denominator);
    void SetGrowParameters(UINT step, UINT initialSize, UINT numerator, UINT denominator,
                           unsigned long largestStep);

    // -1, 0 or 1 by the contents as unsigned bytes; a prefix is less.
    int Compare(KvlMemFile* other);

protected:
    void GrowFile(DWORD dwNewLen) override;

private:
    UINT m_growStep;
    UINT m_initialSize;
    UINT m_numerator;
    UINT m_denominator;
    unsigned long m_largestStep;
};
