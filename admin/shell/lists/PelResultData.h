#pragma once
// The editor data contract: an editor's rows in a cached, editable result
// set, grouped into items by key (each shown as one list item), the item
// state tests, undo and delete of an item, and the messages a save collects.
#include "PelExport.h"

#include <KvlDataListItem.h>
#include <KvlDataManager.h>
#include <KvlDisplayColumns.h>
#include <KvlResultData.h>
#include <mfc/Maps.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class KvlDatasource;
class KvlProfileList;
class KvlWaitCallBackData;
class PelResultData;

// One editor item: its list item (owned) and its rows in sort-key order.
class PEL_EXPORT PelData : public CObject {
public:
  PelData(KvlListItem* listItem, KvlRowInfo* firstRow);
  ~PelData() override;
  KvlListItem* m_pListItem;
  std::vector<KvlRowInfo*> m_rows;
};

class PEL_EXPORT PelResultData : public KvlResultData {
public:
  PelResultData();
  ~PelResultData() override;

  virtual BOOL Open(KvlDatasource* datasource);
  // Reads the rows afresh on the result set's connection, with what others
  // changed since; pending changes are dropped. FALSE leaves no rows.
  BOOL Reread();
  virtual void OnOpened(KvlDatasource* datasource) {}
  virtual void OnBuildItems() {}
  virtual void UpdateItem(const char* key, PelData* item, int flag) = 0;
  virtual void SetColumnHeadings(KvlDisplayColumnArray& headings) = 0;
  virtual CString GetItemKey(KvlListItem* item) = 0;
  virtual CString GetRowKey() = 0;
  virtual void GetRowSortKey(CString& text) = 0;
  virtual int SetKeyFields(const char* first, const char* second) = 0;
  virtual void IndexItems(const CObArray* items);
  virtual BOOL HasItemKey(KvlListItem* item);
  virtual void BuildSQL(KvlDatasource* datasource, CStringArray& statements) = 0;
  virtual long GetSortColumn() { return -1; }
  virtual int GetFirstKeyColumn() { return 0; }
  virtual int GetSecondKeyColumn() = 0;
  virtual int GetThirdKeyColumn() = 0;
  virtual BOOL GetExportHeader(CString& line) { return 0; }
  virtual BOOL GetExportLine(CString& line) { return 0; }
  virtual BOOL SaveChanges() = 0;
  virtual KvlListItem* CreateListItem(const char* key, KvlRowInfo* firstRow) = 0;
  using KvlResultData::ApplyChanges;
  using KvlResultData::RemoveChanges;
  virtual BOOL RemoveChanges();
  virtual BOOL ApplyChanges();

  // The data source of the result set's connection, and the list name Open set to it.
  CString GetDatasourceName() const;
  CString* GetDatasourceText() { return &m_strListName; }
  int GetKeyCount() const { return m_keys.GetCount(); }
  CMapStringToPtr& GetKeyMap() { return m_keys; }
  const CString& GetLanguageId() const { return m_strLanguageId; }
  CStringArray* GetErrorMessages() { return &m_messages; }
  void SetProfileList(KvlProfileList* list) { m_pProfileList = list; }
  // 16912 when the profile is not known, its own image for 16912, 16938 and 16939, else 16911.
  UINT GetProfileImage(const char* name) const;
  // The catalog's profile of that name; null without a profile list or when unknown.
  KvlListItem* FindProfile(const char* name) const;
  // The items in map order.
  std::vector<KvlListItem*> GetItems() const;
  PelData* FindItem(const char* key) const;
  void BuildItems();
  void RebuildItems();
  BOOL FreeItems();
  BOOL IsItemModified(const char* key) const;
  BOOL IsItemAdded(const char* key) const;
  BOOL IsItemNew(const char* key) const;
  BOOL IsItemDeleted(const char* key) const;
  BOOL IsItemPartlyDeleted(const char* key) const;
  int UndoItemChanges(const char* key);
  int DeleteItem(const char* key);
  // The row's position in rows by sort key; TRUE when a row has an equal key.
  BOOL FindRowPosition(const char* sortKey, const std::vector<KvlRowInfo*>& rows, int& position);
  // Editors call it before sending: off the suite's driver (and off its demo
  // source) nothing can be sent, which is a failure with its message.
  BOOL CanSendChanges();
  // Whether the source is the suite's demo: saves then only apply to the cache.
  BOOL IsDemoSource() const;

protected:
  // Puts the current row into its item, making the item when it is the key's first row.
  void AddCurrentRow();
  // Enters an item without rows under the key (an object the editor shows before it has any).
  PelData* AddEmptyItem(const char* key, KvlListItem* listItem);

  CStringArray m_messages;

private:
  // Reads the rows of the statements BuildSQL makes on the source.
  BOOL ReadRows(KvlDatasource* datasource);
  void AddRowToItem(const CString& sortKey, PelData* item);
  template <typename Test>
  BOOL AnyRow(const char* key, Test test) const;
  template <typename Test>
  BOOL EveryRow(const char* key, Test test) const;
  void RemoveItem(const char* key);

  CMapStringToPtr m_keys{50};
  std::map<std::string, std::unique_ptr<PelData>> m_items;
  CString m_strLanguageId;
  KvlProfileList* m_pProfileList = nullptr;
};

// The editor's manager: it opens, holds and frees the editor's result sets
// and owns its column headings.
class PEL_EXPORT PelInfoManager : public KvlDataManager {
public:
  PelInfoManager();
  ~PelInfoManager() override;
  int GetColumnHeadings(KvlDisplayColumnArray& out) const override;
  virtual PelResultData* CreateResultData() = 0;
  virtual BOOL OpenResultData(KvlDatasource& datasource, CObArray* items, PelResultData*& result, CWnd* window,
                              KvlWaitCallBackData* wait);
  virtual CString* GetWaitText();
  virtual KvlDisplayColumnArray* GetHeadingArray() { return &m_headings; }
  virtual void InitColumnHeadings() = 0;
  virtual BOOL FreeResultData(PelResultData* data);
  virtual UINT GetWaitTextId() = 0;
  int GetResultDataCount() const { return static_cast<int>(m_results.size()); }

protected:
  KvlDisplayColumnArray m_headings;

private:
  std::vector<std::unique_ptr<PelResultData>> m_results;
  CString m_strWaitText;
};

// The base of the editors' list items: its name, its column texts, and its
// change state from the rows of its item.
class PEL_EXPORT PelListItem : public KvlDataListItem {
public:
  PelListItem(const char* name, UINT imageId, KvlRowInfo* row, PelResultData* data);
  const CString& GetString() const override { return m_strName; }
  void GetString(CString& text) const override { text = m_strName; }
  int IsModified() override;
  int IsAdd() override;
  int IsDeleted() override;
  void ClearValues() { m_values.RemoveAll(); }
  void AddValue(const char* text) { m_values.Add(text); }
  void SetValue(int index, const char* text) { m_values.SetAtGrow(index, text); }
  CString GetValue(int index) const { return index < m_values.GetSize() ? m_values[index] : CString(); }
  BOOL IsNew();
  BOOL IsAllDeleted();
  int UndoChanges();
  int DeleteItem();
  // The catalog's user or group profile named like this item; null when none.
  KvlListItem* GetProfileItem() const;

private:
  PelResultData* Data() const { return static_cast<PelResultData*>(GetResultData()); }
  CString m_strName;
  CStringArray m_values;
};
