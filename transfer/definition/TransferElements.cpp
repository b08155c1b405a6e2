/*
 * Gives target columns their ids and lets column lists be searched, compared and relabelled.
 * Copying a column or a list keeps the ids, so a column can be found again in a copy whose order
 * has changed. Positions are checked before use, and a failed lookup leaves the caller's output as
 * it was.
 */
#include "TransferElements.h"

namespace {

short g_nextColumnId = 0;

}  // namespace

// The counter is raised before use, so the first column built gets id 1.
CTargetColumn::CTargetColumn() : m_nColumnId(++g_nextColumnId) {}

// The default keeps its case because it may be a literal: 'a' and 'A' are different values, while
// the names Amount and AMOUNT are equal. Ids and alteration marks are not compared.
bool CTargetColumn::IsEqual(const CTargetColumn& other) const {
  return m_strName.CompareNoCase(other.m_strName) == 0 && m_strSystemName.CompareNoCase(other.m_strSystemName) == 0 &&
         m_strDescription.CompareNoCase(other.m_strDescription) == 0 &&
         m_strHeading1.CompareNoCase(other.m_strHeading1) == 0 &&
         m_strHeading2.CompareNoCase(other.m_strHeading2) == 0 && m_strDefault == other.m_strDefault &&
         m_nSqlType == other.m_nSqlType && m_nPrecision == other.m_nPrecision && m_nScale == other.m_nScale &&
         IsNullable() == other.IsNullable() && m_nCcsid == other.m_nCcsid;
}

BOOL CTargetColumnArray::GetColumnId(int position, short& id) const {
  if (position < 0 || position >= GetSize()) return FALSE;
  id = GetAt(position)->m_nColumnId;
  return TRUE;
}

BOOL CTargetColumnArray::GetColumnName(int position, CString& name) const {
  if (position < 0 || position >= GetSize()) return FALSE;
  name = GetAt(position)->m_strName;
  return TRUE;
}

int CTargetColumnArray::FindColumnId(short id) const {
  for (int i = 0; i < GetSize(); ++i)
    if (GetAt(i)->m_nColumnId == id) return i;
  return -1;
}

// An unknown id becomes position -1, which GetColumnName refuses.
BOOL CTargetColumnArray::GetNameOfId(short id, CString& name) const { return GetColumnName(FindColumnId(id), name); }

BOOL CTargetColumnArray::IsEqual(const CTargetColumnArray& other) const {
  if (GetSize() != other.GetSize()) return FALSE;
  for (int i = 0; i < GetSize(); ++i)
    if (!GetAt(i)->IsEqual(*other.GetAt(i))) return FALSE;
  return TRUE;
}

// Columns are paired by position. In mode 1 or 2 an empty source text leaves the column its
// present name.
void CTargetColumnArray::SetLabelsFrom(const CTargetColumnArray& source, int mode) {
  for (int i = 0; i < GetSize() && i < source.GetSize(); ++i) {
    CTargetColumn& column = *GetAt(i);
    const CTargetColumn& from = *source.GetAt(i);
    if (mode == 1 && !from.m_strSystemName.IsEmpty()) column.m_strName = from.m_strSystemName;
    else if (mode == 2 && !from.m_strDescription.IsEmpty()) column.m_strName = from.m_strDescription;
    else if (mode != 1 && mode != 2) column.m_strName.Empty();
    if (column.m_strName.IsEmpty()) column.m_strName = from.m_strName;
  }
}
