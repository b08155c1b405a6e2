/*
 * Picks a member's display text and searches or compares member lists by name, ignoring case.
 */
#include "EssbaseMember.h"

// Name "100" with alias "Sales" shows as "Sales 100" for kEssShowAliasName; without an alias the
// name stands alone, with no stray blank.
CString EssbaseMember::GetDisplayText(int descriptionFormat) const
{
    switch (descriptionFormat) {
    case kEssShowAlias:
        return m_strAlias.IsEmpty() ? m_strName : m_strAlias;
    case kEssShowAliasName:
        return m_strAlias.IsEmpty() ? m_strName : m_strAlias + " " + m_strName;
    case kEssShowNameAlias:
        return m_strAlias.IsEmpty() ? m_strName : m_strName + " " + m_strAlias;
    default:
        return m_strName;
    }
}

int EssbaseMemberList::Find(const char* name) const
{
    for (std::size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i].GetName().CompareNoCase(name) == 0)
            return static_cast<int>(i);
    return -1;
}

// Aliases and numbers are not compared, so lists that differ only there are equal.
bool EssbaseMemberList::IsEqual(const EssbaseMemberList& other) const
{
    if (m_members.size() != other.m_members.size())
        return false;
    for (std::size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i].GetName().CompareNoCase(other.m_members[i].GetName()) != 0)
            return false;
    return true;
}
