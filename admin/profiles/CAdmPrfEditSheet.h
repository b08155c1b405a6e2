#pragma once
// The profile editor: a modal sheet over one user or group profile of a data
// source. Save runs one CRTUSRPRF or CHGUSRPRF command and keeps the sheet
// open; the cached profile list follows each successful save.
#include "AdmPrfRecord.h"
#include "CAdmPrfPages.h"

#include <KvlDatasource.h>
#include <PelDataSheets.h>

#include <memory>

class KvlDatasourceListItem;
class KvlProfileInfoList;
class KvlProfileListItem;

class CAdmPrfEditSheet : public PelDataPropertySheet {
public:
  CAdmPrfEditSheet(UINT captionId, QWidget* parent, BOOL group, BOOL existing, BOOL promote);
  ~CAdmPrfEditSheet() override;

  // 0 when the host has no information on the profile (nothing is loaded).
  BOOL LoadProfile(KvlDatasourceListItem* datasourceItem, KvlProfileListItem* profile, const char* name);
  BOOL Save();
  void UpdateOkButton();
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void SetProfileName(const CString& name);
  BOOL IsModified() const { return m_profile.IsModified(); }
  BOOL IsSecAdmin() const;
  BOOL ShowPasswordFields() const;
  // Cancel or closing: asks about unsaved changes; TRUE closes.
  BOOL QueryClose();
  AdmPrfProfile& Profile() { return m_profile; }
  KvlDatasource& Datasource() { return m_datasource; }
  CAdmPrfValuesPage& Page(int page) { return *m_pages[page]; }

private:
  void OnSave();
  // The command and the cache; FALSE when the host refused.
  BOOL Execute(const CString& command, CStringArray& messages);
  void UpdateCache(const CString& oldGroup, BOOL groupIsUser);
  void AdjustCount(const char* group, int by);
  CString Title(UINT captionId) const;

  AdmPrfProfile m_profile;
  std::unique_ptr<CAdmPrfValuesPage> m_pages[5];
  UINT m_captionId;
  KvlDatasource m_datasource;
  KvlDatasourceListItem* m_pDatasourceItem = nullptr;
  KvlProfileInfoList* m_pInfoList = nullptr;
};
