// SqlReference: construction from texts and the null-aware comparison.
#include "SqlReference.h"

// Builds a catalog name record from six texts and compares two records field by field, with null
// as a value of its own.
SqlReference::SqlReference(const char* qualifier, const char* owner, const char* table, const char* member,
                           const char* column, const char* userId)
    : m_qualifier(qualifier), m_owner(owner), m_table(table), m_member(member), m_column(column),
      m_userId(userId)
{
}

bool SqlReference::operator==(const SqlReference& other) const
{
    // A null owner and an empty owner make two records differ; the chain stops at the first
    // difference.
    return m_qualifier.CompareWithNull(other.m_qualifier) == 0 && m_owner.CompareWithNull(other.m_owner) == 0 &&
           m_table.CompareWithNull(other.m_table) == 0 && m_member.CompareWithNull(other.m_member) == 0 &&
           m_column.CompareWithNull(other.m_column) == 0 && m_userId.CompareWithNull(other.m_userId) == 0;
}
