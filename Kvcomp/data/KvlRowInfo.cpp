/*
 * Orders rows by sort key alone, so different rows can compare equal.
 */
#include "KvlRowInfo.h"

int KvlRowInfo::Compare(const KvlRowInfo* other) const
{
    return m_strSortKey.CompareNoCase(other->m_strSortKey);
}
