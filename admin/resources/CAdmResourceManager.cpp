/*
 * Builds its tables from one source, the AdmResKeywords table, and relies on that table's order
 * throughout. GetObject creates the manager on first use, fills the keyword items and headings,
 * then registers it with the manager set. The "*DEFAULT" row waits until GetDefaultRows is first
 * called, and GetDefaultSettings copies raw defaults rather than display texts.
 */
#include "CAdmResourceManager.h"

#include "AdmResChecks.h"
#include "AdmResKeywords.h"
#include "AdmResTexts.h"

#include <KvlInfoManager.h>

CAdmResourceManager* CAdmResourceManager::s_self = nullptr;

CAdmResourceListItem::CAdmResourceListItem(const char* keyword, const char* type, const char* defaultValue)
    : KvlStringListItem(keyword), m_type(type), m_default(defaultValue) {}

CAdmResourceDefaultListItem::CAdmResourceDefaultListItem() : KvlStringListItem("*DEFAULT") { SetResource(16912); }

CAdmResourceManager* CAdmResourceManager::GetObject() {
  if (s_self == nullptr) {
    s_self = new CAdmResourceManager;
    s_self->InitColumnHeadings();
    KvlInfoManagerSet::AddManager(s_self);
  }
  return s_self;
}

CAdmResourceManager::~CAdmResourceManager() {
  if (s_self == this) s_self = nullptr;
  for (int i = 0; i < m_defaults.GetSize(); ++i) delete m_defaults[i];
}

UINT CAdmResourceManager::GetWaitTextId() { return kAdmResWaitText; }

void CAdmResourceManager::InitColumnHeadings() {
  // The keyword items must exist before the headings, since the heading loop below counts them.
  // Both guards make a repeated call harmless.
  if (m_defaults.GetSize() == 0)
    for (const AdmResKeyword& keyword : AdmResKeywords())
      m_defaults.Add(new CAdmResourceListItem(keyword.name, keyword.type, keyword.defaultValue));
  if (m_headings.GetSize() > 0) return;
  KvlAddColumnHeading(m_headings, kAdmResProfileHeading, "Profile", 0, 1, 30, 1);
  for (int i = 0; i < m_defaults.GetSize(); ++i) {
    // Column 0 is the profile, so keyword i lands in column i + 1, the order in which UpdateItem
    // adds its values.
    KvlAddColumnHeading(m_headings, kAdmResFirstKeywordHeading + i, AdmResKeywords()[i].name, i + 1, 1, 0, 1);
  }
}

CObArray& CAdmResourceManager::GetDefaultRows() {
  if (m_defaultRow != nullptr) return m_defaultRows;
  m_defaultRow = std::make_unique<CAdmResourceDefaultListItem>();
  for (const AdmResKeyword& keyword : AdmResKeywords()) {
    const CString name = keyword.name;
    if (name == "RUNTIME_ACCESS_ONLY")
      m_defaultRow->m_values.Add(AdmResText(kAdmResFlagOff));
    else if (name == "QUERY_TYPES_ALLOWED")
      m_defaultRow->m_values.Add(AdmResText(kAdmResQueryTypes3));
    else if (name == "BATCH_RESULTS_FILED" || name.Left(6) == "ALLOW_")
      m_defaultRow->m_values.Add(AdmResText(kAdmResFlagOn));
    else
      m_defaultRow->m_values.Add(keyword.defaultValue);
  }
  // The array only borrows the row; m_defaultRow owns it.
  m_defaultRows.Add(m_defaultRow.get());
  return m_defaultRows;
}

void CAdmResourceManager::GetDefaultSettings(AdmResSettings& settings) const {
  for (const AdmResKeyword& keyword : AdmResKeywords()) settings[keyword.name] = keyword.defaultValue;
}
