// The alias lists' items: an object (or one language of it), a column, and
// a column in the attribute list.
#include "AdmAliasTexts.h"
#include "CAdmAliasResultData.h"

CAdmAliasListItem::CAdmAliasListItem(const char* name, UINT imageId, KvlRowInfo* row, CAdmAliasResultData* data)
    : PelListItem(name, imageId, row, data), m_pData(data), m_baseImage(imageId) {}

// The key is kept among the item's values: value 8 for a column, behind its headings and flags,
// and value 3 otherwise. The result data's KeyValue must give the same indexes.
CString CAdmAliasListItem::GetKey() const {
  return GetValue(m_pData->GetKind() == AdmAliasKind::kColumn ? 8 : 3);
}

// A column whose attributes alone differ counts as changed too. The cast needs the column result
// data, which AdmAliasCreateResultData picks for this kind.
int CAdmAliasColumnListItem::IsModified() {
  return CAdmAliasListItem::IsModified() ||
         static_cast<CAdmAliasColumnResultData*>(m_pData)->HasAttributeChanges(GetString());
}

// Compares with the texts of the last KeepTexts, so a flag set back to its old value is no change.
int CAdmAliasAttributeListItem::IsModified() {
  return GetValue(1).CompareNoCase(m_joinText) != 0 || GetValue(2).CompareNoCase(m_listText) != 0;
}

bool CAdmAliasAttributeListItem::IsAllowJoin() const { return GetValue(1).CompareNoCase(AdmAliasFlagText(true)) == 0; }
bool CAdmAliasAttributeListItem::IsAllowList() const { return GetValue(2).CompareNoCase(AdmAliasFlagText(true)) == 0; }
void CAdmAliasAttributeListItem::SetAllowJoin(bool allow) { SetValue(1, AdmAliasFlagText(allow)); }
void CAdmAliasAttributeListItem::SetAllowList(bool allow) { SetValue(2, AdmAliasFlagText(allow)); }

void CAdmAliasAttributeListItem::KeepTexts() {
  m_joinText = GetValue(1);
  m_listText = GetValue(2);
}
