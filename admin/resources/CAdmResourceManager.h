#pragma once
// The process's one manager of query-resource result sets: the keyword
// items of the default list, the editor's column headings (the profile,
// then one per keyword) and the "*DEFAULT" row the add-profiles page offers.
#include "CAdmResourceResultData.h"

#include <KvlStringListItem.h>

#include <memory>

// One keyword of the default list.
class CAdmResourceListItem : public KvlStringListItem {
public:
  CAdmResourceListItem(const char* keyword, const char* type, const char* defaultValue);
  CString m_type;
  CString m_default;
  int m_changeAllowed = 0;
};

// The "*DEFAULT" row: one display text per keyword.
class CAdmResourceDefaultListItem : public KvlStringListItem {
public:
  CAdmResourceDefaultListItem();
  CStringArray m_values;
};

class CAdmResourceManager : public PelInfoManager {
public:
  static CAdmResourceManager* GetObject();
  ~CAdmResourceManager() override;

  PelResultData* CreateResultData() override { return new CAdmResourceResultData; }
  void InitColumnHeadings() override;
  UINT GetWaitTextId() override;
  CObArray& GetDefaultList() { return m_defaults; }
  CObArray& GetDefaultRows();
  // keyword = default for every keyword.
  void GetDefaultSettings(AdmResSettings& settings) const;

private:
  CAdmResourceManager() = default;
  static CAdmResourceManager* s_self;
  CObArray m_defaults;
  CObArray m_defaultRows;
  std::unique_ptr<CAdmResourceDefaultListItem> m_defaultRow;
};
