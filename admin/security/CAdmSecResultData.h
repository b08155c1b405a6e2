#pragma once
// The security editors' result sets: the privilege rows of the chosen
// objects of one kind, one item per profile holding its rows in object
// order, the Read, Manage and Exclude summaries, the level changes the
// editor makes, and the save that sends them.
#include "AdmSecRules.h"

#include <PelResultData.h>

#include <vector>

class CAdmSecResultData : public PelResultData {
public:
  explicit CAdmSecResultData(AdmSecKind kind);
  ~CAdmSecResultData() override;
  AdmSecKind GetKind() const { return m_kind; }

  void OnOpened(KvlDatasource* datasource) override;
  void UpdateItem(const char* key, PelData* item, int flag) override;
  void UpdateAllItems();
  void SetColumnHeadings(KvlDisplayColumnArray&) override {}
  CString GetItemKey(KvlListItem* item) override;
  CString GetRowKey() override;
  void GetRowSortKey(CString& text) override { text = GetRowObjectKey(); }
  int SetKeyFields(const char* profile, const char* objectKey) override;
  void IndexItems(const CObArray* items) override;
  int GetSecondKeyColumn() override { return GetObjectColumn(); }
  int GetThirdKeyColumn() override { return GetAuthorityColumn(); }
  KvlListItem* CreateListItem(const char* key, KvlRowInfo* firstRow) override;
  BOOL SaveChanges() override;
  // Both rebuild the items: applied deletions and removed additions leave no row behind.
  BOOL ApplyChanges() override;
  BOOL RemoveChanges() override;
  BOOL GetExportHeader(CString& line) override;
  BOOL GetExportLine(CString& line) override;

  // The row's key within its profile, built from the row: the object key form.
  CString GetRowObjectKey();
  int GetProfileColumn() const;
  int GetObjectColumn() const;
  int GetAuthorityColumn() const;

  void AddProfile(const char* profile, int level);
  void SetProfileLevel(const char* profile, int level);
  void SetProfileRead(const char* profile) { SetProfileLevel(profile, kAdmSecRead); }
  void SetProfileManage(const char* profile) { SetProfileLevel(profile, kAdmSecManage); }
  void SetProfileExclude(const char* profile) { SetProfileLevel(profile, kAdmSecExclude); }
  void SetLevel(const char* objectKey, const char* profile, int level);
  BOOL GetLevel(const char* objectKey, const char* profile, int& level);
  BOOL IsRowModified(const char* objectKey, const char* profile);
  BOOL IsRowDeleted(const char* objectKey, const char* profile);
  // Per summary 0 when empty, 1 when set, 2 when set for some objects only.
  void GetAuthorityState(const char* profile, int& read, int& manage, int& exclude);
  // Field 1 the change status, 666 to 668 the summaries, below 666 the
  // column of the profile's last row; FALSE when the profile has no item.
  BOOL GetItemField(const char* profile, int field, CString& out);
  // The selected objects' keys in map order.
  std::vector<CString> GetObjectKeys();
  void SetOwnsObjects(bool owns) { m_ownsObjects = owns; }
  // Moves the warnings of export lines whose values held a tab or line break to out.
  void TakeExportWarnings(CStringArray& out);

  // The profile's image, or its changed variant while it has pending changes.
  UINT GetItemImage(const char* profile);

  // The statements that read the selected objects' rows on a server and on the suite's demo source.
  virtual void BuildServerSQL(CStringArray& statements) = 0;
  virtual void BuildDemoSQL(CStringArray& statements) = 0;

protected:
  // Each kind's object key of a catalog item; empty for an item it does not secure.
  virtual CString ObjectKeyOf(KvlListItem* item) = 0;
  void BuildSQL(KvlDatasource* datasource, CStringArray& statements) override;
  // Fills the edit buffer of a new row beyond its keys; it runs before they are set.
  virtual void FillNewRow(const char* objectKey) {}
  virtual BOOL SaveApplicationChanges() { return FALSE; }

private:
  struct Summary {
    int reads = 0, manages = 0, excludes = 0;
    bool deleted = false;
  };
  Summary Summarise(PelData* item);
  // The level's text, with the partial mark when not every object has it.
  CString SummaryText(int count, unsigned text);
  BOOL FindProfileRow(PelData* item, const char* objectKey, int& position);
  // Adds a row for the pair; the profile's item is made when it has none.
  void AddRow(const char* profile, const char* objectKey, int level);
  // Sets an existing row's level; a deleted row is undeleted first.
  void ChangeRow(PelData* item, int position, int level);
  void Refresh(const char* profile);
  BOOL SavePrivileges();

  AdmSecKind m_kind;
  bool m_ownsObjects = false;
  CStringArray m_exportWarnings;
};

// One profile in a security editor list.
class CAdmSecListItem : public PelListItem {
public:
  CAdmSecListItem(const char* name, UINT imageId, KvlRowInfo* row, CAdmSecResultData* data);
  BOOL GetField(long n, CString& value) const override;
  using PelListItem::GetField;
  void SetRead();
  void SetManage();
  void SetExclude();

private:
  CAdmSecResultData* m_pData;
};

CAdmSecResultData* AdmSecCreateResultData(AdmSecKind kind);
