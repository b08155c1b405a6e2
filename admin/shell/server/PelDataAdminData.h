#pragma once
// The data administrators of one data source: the profiles that hold a row of
// the server product's application settings (KVAPLINI, application
// *KESTROVA), their pending additions and removals, and the save that sends
// one sp_update_application_ini call per changed row.
#include "PelExport.h"

#include <KvlListItem.h>
#include <KvlDatasource.h>

#include <map>
#include <memory>
#include <vector>

// One settings row: application, profile, keyword, value, type, change allowed.
struct PelDataAdminRow {
  enum State : int { kUnchanged = 0, kAdded = 1, kDeleted = 2 };
  CString fields[6];
  State state = kUnchanged;
};

class PEL_EXPORT PelDataAdminListItem : public KvlListItem {
public:
  PelDataAdminListItem(UINT imageId, PelDataAdminRow* row);
  const CString& GetString() const override { return m_name; }
  void GetString(CString& text) const override { text = m_name; }
  const CString& GetField(long column) override;
  BOOL GetField(const char* name, CString& value) const override;
  BOOL GetField(long column, CString& value) const override;
  bool IsModified() const { return m_row->state != PelDataAdminRow::kUnchanged; }
  bool IsDeleted() const { return m_row->state == PelDataAdminRow::kDeleted; }
  PelDataAdminRow* Row() const { return m_row; }

private:
  CString m_name;
  PelDataAdminRow* m_row;
};

class PEL_EXPORT PelDataAdminResultData {
public:
  enum : UINT {
    kImageUser = 16912, kImageGroup = 16911, kImageKindA = 16938, kImageKindB = 16939,
    kImageRemoved = 15000
  };
  PelDataAdminResultData();
  ~PelDataAdminResultData();
  PelDataAdminResultData(const PelDataAdminResultData&) = delete;
  PelDataAdminResultData& operator=(const PelDataAdminResultData&) = delete;

  // The profiles' kinds (their catalog image ids) by name; a name missing
  // here counts as a user profile.
  void SetProfileKinds(std::map<CString, UINT> kinds) { m_kinds = std::move(kinds); }
  // Reads the settings rows of the application; false when they could not be read.
  bool Load(KvlDatasource& datasource);
  // The new item, or none when the profile is already there (a removed one
  // comes back unchanged).
  PelDataAdminListItem* AddProfile(const CString& name);
  // True when the item was dropped entirely (it was added since the last save).
  bool RemoveProfile(const CString& name);
  // 1 when every call succeeded; the attached data source is the caller's.
  int SaveChanges(KvlDatasource& datasource);
  // The calls a save sends, in row order.
  std::vector<CString> BuildCalls() const;
  // After a successful save: added rows are the server's, removed ones go.
  void ApplyChanges();
  bool HasChanges() const;
  // The image a row's item shows now.
  UINT ImageOf(const PelDataAdminRow& row) const;
  PelDataAdminListItem* FindItem(const CString& name) const;
  const std::vector<PelDataAdminListItem*>& Items() const { return m_items; }
  const CStringArray& Errors() const { return m_errors; }
  const CString& Application() const { return m_application; }
  bool IsDemo() const { return m_demo; }

private:
  UINT KindOf(const CString& name) const;
  void RebuildItems();

  CString m_application = "*KESTROVA";
  bool m_demo = false;
  std::map<CString, UINT> m_kinds;
  std::vector<std::unique_ptr<PelDataAdminRow>> m_rows;
  std::vector<PelDataAdminListItem*> m_items;
  CStringArray m_errors;
};
