#pragma once
// The alias editors' result sets: the alias rows of the chosen libraries,
// tables or columns, one item per object holding its rows in language
// order, the values the alias list shows for each object, the changes the
// editor makes, and the save that sends one call per changed row.
#include "AdmAliasFile.h"

#include <PelResultData.h>

#include <vector>

class CAdmAliasResultData : public PelResultData {
public:
  explicit CAdmAliasResultData(AdmAliasKind kind);
  ~CAdmAliasResultData() override;
  AdmAliasKind GetKind() const { return m_kind; }

  void IndexItems(const CObArray* items) override;
  CString GetItemKey(KvlListItem* item) override;
  CString GetRowKey() override;
  void GetRowSortKey(CString& text) override;
  int SetKeyFields(const char* key, const char* language) override;
  int GetSecondKeyColumn() override { return GetLanguageColumn(); }
  int GetThirdKeyColumn() override { return GetAliasColumn(); }
  // The rows of the requested objects, each selected by its own names; on
  // the demo source from SP_RTV_ALL_ALIASES.
  void BuildSQL(KvlDatasource* datasource, CStringArray& statements) override;
  void OnBuildItems() override;
  KvlListItem* CreateListItem(const char* key, KvlRowInfo* firstRow) override;
  void UpdateItem(const char* key, PelData* item, int flag) override;
  // Opening ends here with the manager's headings: every item gets its values.
  void SetColumnHeadings(KvlDisplayColumnArray&) override { UpdateAllItems(); }
  void UpdateAllItems();
  BOOL GetExportHeader(CString& line) override;
  BOOL GetExportLine(CString& line) override;
  // Sends every changed row; the catalog is told only after the commit (NotifyCatalog).
  BOOL SaveChanges() override;
  BOOL ApplyChanges() override;
  BOOL RemoveChanges() override;

  int GetLanguageColumn() const;
  int GetAliasColumn() const;
  int GetDescriptionColumn() const;
  // The call text of the current row.
  CString BuildUpdateStatement();
  // Tells the catalog's caches what the changed objects now show; the
  // editor calls it after its transaction was committed.
  void NotifyCatalog();

  // Sets, adds or deletes ("*DELETE") one language's alias; 0 when refused:
  // no such object, a control character, or deleting a language without row.
  virtual int UpdateAlias(const char* key, const char* alias, const char* description, const char* language);
  // A new list item per row of the object, in language order; the caller owns them.
  std::vector<KvlListItem*> GetObjectAliases(KvlListItem* item);
  BOOL RemoveObjectChanges(const char* key);
  void DeleteAlias(const char* key, const char* language);
  BOOL IsAliasDeleted(const char* key, const char* language);
  KvlListItem* FindCatalogItem(const char* key) const;
  void SetOwnsItems(bool owns) { m_ownsItems = owns; }
  // The requested objects' keys in the order given.
  std::vector<CString> GetRequestedKeys() const;
  // Moves the warnings of export lines whose values held a control character to out.
  void TakeExportWarnings(CStringArray& out);

protected:
  // "*SYSVAL" as "*SY", other codes in upper case.
  static CString StoredLanguage(const char* language);
  virtual void InitObjectValues(const char* key, KvlListItem* object, PelListItem* item);
  virtual void SetDefaultValues(const char* key, PelData* item);
  virtual void SetRowValues(const char* key, PelData* item);
  // The values of the current row shown in the list beyond alias, description and language.
  virtual void ShowRowExtras(PelListItem* item) {}
  virtual void SetRowExtras(const CString* headings) {}
  // The fields after the description up to the line end; split is set when a value was blanked.
  virtual CString RowLineExtras(bool& split);
  // A column's attribute rows: sent first, applied and discarded with the aliases.
  virtual BOOL SaveAttributes() { return TRUE; }
  virtual void ApplyAttributes() {}
  virtual void RemoveAttributes() {}
  virtual void RemoveObjectAttributes(const char* key) {}
  // The list item's allow texts for a column; the table kind's item image.
  virtual void SetFlagValues(const char* key, PelListItem* item) {}
  CString CatalogDescription(KvlListItem* object) const;
  int ChangeAlias(const char* key, const char* alias, const char* description, const char* language,
                  const CString* headings);
  BOOL FindLanguageRow(PelData* item, const char* language, int& position);
  // Field n of the current row without trailing blanks.
  CString RowValue(int column);
  // The current row's alias, description and language (and a column's headings) into the list item.
  void ShowRow(PelListItem* item, const CString& language);
  // The value positions of the kind's list items.
  int KeyValue() const;
  int CountValue() const;

private:
  UINT BaseImage(const char* key) const;
  void AddAliasRow(PelData* item, int position, const char* key, const char* language, const char* alias,
                   const char* description, const CString* headings);

  AdmAliasKind m_kind;
  bool m_ownsItems = false;
  std::vector<KvlListItem*> m_requested;
  CStringArray m_exportWarnings;
};

class CAdmAliasColumnAttributes;

class CAdmAliasColumnResultData : public CAdmAliasResultData {
public:
  CAdmAliasColumnResultData();
  ~CAdmAliasColumnResultData() override;

  void OnOpened(KvlDatasource* datasource) override;
  // Sets the flags and the alias as one change: a refused alias leaves the flags as they were.
  int SetColumnAlias(const char* key, const char* alias, const char* description, const char* language,
                     const char* headings, bool allowJoin, bool allowList);
  BOOL GetColumnFlags(const char* key, bool& allowJoin, bool& allowList);
  int SetColumnFlags(const char* key, bool allowJoin, bool allowList);
  BOOL HasAttributeChanges(const char* key);
  // Its attribute rows' changes count too.
  int IsModified() override;
  // A new attribute list item per requested column; the caller owns them.
  std::vector<KvlListItem*> GetAttributeItems();
  CAdmAliasColumnAttributes* GetAttributes() const { return m_pAttributes; }

protected:
  void InitObjectValues(const char* key, KvlListItem* object, PelListItem* item) override;
  void SetDefaultValues(const char* key, PelData* item) override;
  void ShowRowExtras(PelListItem* item) override;
  void SetRowExtras(const CString* headings) override;
  CString RowLineExtras(bool& split) override;
  BOOL SaveAttributes() override;
  void ApplyAttributes() override;
  void RemoveAttributes() override;
  void RemoveObjectAttributes(const char* key) override;
  void SetFlagValues(const char* key, PelListItem* item) override;

private:
  CAdmAliasColumnAttributes* m_pAttributes = nullptr;
};

// One object, or one language of an object, in an alias list.
class CAdmAliasListItem : public PelListItem {
public:
  CAdmAliasListItem(const char* name, UINT imageId, KvlRowInfo* row, CAdmAliasResultData* data);
  CString GetAlias() const { return GetValue(0); }
  CString GetDescription() const { return GetValue(1); }
  CString GetLanguage() const { return GetValue(2); }
  CString GetKey() const;
  KvlListItem* GetCatalogItem() const { return m_pData->FindCatalogItem(GetString()); }
  int SetAlias(const char* alias, const char* description, const char* language) {
    return m_pData->UpdateAlias(GetString(), alias, description, language);
  }
  CAdmAliasResultData* GetAliasResultData() const { return m_pData; }
  UINT GetBaseImage() const { return m_baseImage; }

protected:
  CAdmAliasResultData* m_pData;

private:
  UINT m_baseImage;
};

// A column in a column alias list: its attribute row counts as a change too.
class CAdmAliasColumnListItem : public CAdmAliasListItem {
public:
  using CAdmAliasListItem::CAdmAliasListItem;
  int IsModified() override;
};

// A column in the attribute list: alias, allow-join and allow-list texts, key.
class CAdmAliasAttributeListItem : public CAdmAliasListItem {
public:
  using CAdmAliasListItem::CAdmAliasListItem;
  int IsModified() override;
  bool IsAllowJoin() const;
  bool IsAllowList() const;
  void SetAllowJoin(bool allow);
  void SetAllowList(bool allow);
  // Keeps the two texts as they are now, to tell later changes.
  void KeepTexts();

private:
  CString m_joinText, m_listText;
};

CAdmAliasResultData* AdmAliasCreateResultData(AdmAliasKind kind);
// The yes and no texts of the allow flags.
const CString& AdmAliasFlagText(bool allowed);
