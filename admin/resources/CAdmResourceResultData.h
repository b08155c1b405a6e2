#pragma once
// The query-resource rows of one data source (KVAPLINI, application ORVEL),
// one item per profile with its rows by keyword; the settings map through
// which the editor, its sheets and the wizard read and write settings; the
// checks of a profile's settings and the merged save.
#include <PelResultData.h>

#include <KvlDatasource.h>

#include <map>
#include <string>
#include <vector>

class KvlProfileList;

// Keyword to value. Limits are in minutes; "@#" (not yet set) and the
// unchanged text are markers that are never written to a row.
using AdmResSettings = std::map<std::string, std::string>;

constexpr char kAdmResNotSet[] = "@#";
// The unchanged marker, from the language library.
CString AdmResUnchangedText();
bool AdmResIsMarker(const CString& value);

class CAdmResourceResultData : public PelResultData {
public:
  CAdmResourceResultData();
  ~CAdmResourceResultData() override;

  void OnOpened(KvlDatasource* datasource) override;
  void UpdateItem(const char* key, PelData* item, int flag) override;
  // The manager's headings reach the set once it is open: the items' values are built then.
  void SetColumnHeadings(KvlDisplayColumnArray&) override { UpdateAllItems(); }
  CString GetItemKey(KvlListItem* item) override;
  CString GetRowKey() override;
  void GetRowSortKey(CString& text) override;
  int SetKeyFields(const char* profile, const char* keyword) override;
  BOOL HasItemKey(KvlListItem*) override { return TRUE; }
  void BuildSQL(KvlDatasource* datasource, CStringArray& statements) override;
  int GetSecondKeyColumn() override { return 2; }
  int GetThirdKeyColumn() override { return 3; }
  BOOL SaveChanges() override;
  KvlListItem* CreateListItem(const char* key, KvlRowInfo* firstRow) override;

  void UpdateAllItems();
  // The stored value of a profile's keyword: false without item or row; a
  // deleted row gives an empty value.
  bool GetItemValue(const char* profile, const char* keyword, CString& value);
  // "REM", "ADD", "CHG" or "ADD/CHG" for the item's pending changes.
  bool GetItemField(const char* profile, CString& text);
  BOOL HasItem(KvlListItem* item) { return FindItem(GetItemKey(item)) != nullptr; }

  // The settings the profiles have in common (unchanged text where they differ).
  void CollectSettings(const std::vector<KvlListItem*>& items, AdmResSettings& settings);
  // Writes the settings into every profile; one without settings yet is added.
  void ApplySettings(const std::vector<KvlListItem*>& items, const AdmResSettings& settings);
  // Adds catalog profiles with the settings (those already here are updated).
  void AddProfiles(const std::vector<KvlListItem*>& profiles, const AdmResSettings& settings);
  // Appends a line per finding; false when a profile's settings hold an error.
  BOOL VerifyProfiles(const std::vector<KvlListItem*>& items, CStringArray& messages);
  BOOL VerifyProfile(const char* profile, CStringArray& messages);
  // The calls a save would send for the pending changes, in order.
  void BuildCalls(CStringArray& calls);

  const CString& GetApplication() const { return m_application; }
  KvlDatasource& Datasource() { return m_datasource; }

private:
  void UpdateFromSettings(const char* profile, PelData* item, const AdmResSettings& settings);
  // Starts a row of the profile, sets its value, adds it and files it in the item.
  void AddSettingRow(const char* profile, const char* keyword, const CString& value);
  KvlRowInfo* FindRow(PelData* item, const char* keyword);
  CString ShownValue(const char* keyword, const CString& stored) const;
  // "E - " lines for a changed row the host cannot take.
  bool CheckSendable(CStringArray& messages);

  CString m_application = "ORVEL";
  CString m_texts[5];
  KvlDatasource m_datasource;
  KvlProfileList* m_profiles = nullptr;
};
