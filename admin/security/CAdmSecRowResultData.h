#pragma once
// Row privileges: the result set holding the rules of one table, one item
// per profile, the rule operators the pickers offer, and the manager that
// opens the result sets and owns the operators and the headings.
#include <KvlDataListItem.h>
#include <KvlDataManager.h>
#include <KvlDisplayColumns.h>
#include <KvlResultData.h>
#include <KvlStringListItem.h>

#include <optional>
#include <vector>

class CWnd;
class KvlDatasource;
class KvlProfileList;
class CAdmSecRowListItem;

class CAdmSecRowResultData : public KvlResultData {
public:
  CAdmSecRowResultData() = default;
  ~CAdmSecRowResultData() override;

  // Reads the table's rules and builds the items; FALSE leaves no rows and no items.
  BOOL Open(KvlDatasource& datasource, const char* library, const char* table);
  // Adds, changes or removes ("*DELETE") one profile's rule; none for library
  // or table means the result set's own. FALSE when there was nothing to remove.
  BOOL SetProfileRule(const char* profile, const char* library, const char* table, const char* rule);
  // Finds the profile's item without regard to case and moves to its row.
  BOOL FindItem(const char* profile, CAdmSecRowListItem*& item);
  // The profile's rule; none when it has no row privilege or its row goes.
  std::optional<CString> GetProfileRule(const char* profile);
  // The rule the profiles share, empty when none has one, the partial mark otherwise.
  CString GetCommonRule(const CObArray& profiles);
  void RebuildItems();
  BOOL RemoveItem(CAdmSecRowListItem* item);
  // Discards the changes of a row that was read; its item shows the rule read again.
  void UndoRow(CAdmSecRowListItem* item);
  const std::vector<CAdmSecRowListItem*>& GetItems() const { return m_rowItems; }
  // Sends the changes; they stay pending whatever the outcome.
  BOOL SaveChanges();
  CStringArray* GetErrorMessages() { return &m_messages; }
  BOOL CloseResults();
  CString GetDatasourceName() const;
  const CString& GetLibrary() const { return m_library; }
  const CString& GetTable() const { return m_table; }
  // The export file's header and the record of the current row.
  BOOL GetExportHeader(CString& line);
  BOOL GetExportLine(CString& line);
  // Moves the warnings of export lines whose values held a tab or line break to out.
  void TakeExportWarnings(CStringArray& out);
  // The image of a profile: its catalog kind, 16912 when not in the catalog.
  UINT GetProfileImage(const char* profile) const;

private:
  void DeleteRowItems();
  CAdmSecRowListItem* AddItem(KvlRowInfo* row);

  std::vector<CAdmSecRowListItem*> m_rowItems;
  CStringArray m_messages;
  CStringArray m_exportWarnings;
  KvlProfileList* m_profiles = nullptr;
  CString m_library;
  CString m_table;
  bool m_demo = false;
};

// One profile's row privilege in the editor's list.
class CAdmSecRowListItem : public KvlDataListItem {
public:
  CAdmSecRowListItem(const char* profile, const char* rule, UINT image, KvlRowInfo* row, CAdmSecRowResultData* data);
  const CString& GetString() const override { return m_profile; }
  void GetString(CString& text) const override { text = m_profile; }
  // Column 0 the profile, 1 the rule.
  const CString& GetField(long column) override { return column == 1 ? m_rule : m_profile; }
  BOOL GetField(long column, CString& value) const override;
  using KvlDataListItem::GetField;
  void SetRule(const char* rule);
  void DeleteRow();
  const CString& GetRule() const { return m_rule; }
  const CString& GetProfile() const { return m_profile; }
  // The catalog item of the profile, or none.
  KvlListItem* GetProfileItem() const;

private:
  friend class CAdmSecRowResultData;
  CString m_profile;
  CString m_rule;
};

// An operator of a rule with its description.
class CAdmSecRowOperatorListItem : public KvlStringListItem {
public:
  CAdmSecRowOperatorListItem(const char* op, const char* description);
  const CString& GetField(long column) override { return column == 1 ? m_description : m_operator; }
  BOOL GetField(long column, CString& value) const override;
  using KvlStringListItem::GetField;
  const CString& GetOperator() const { return m_operator; }
  const CString& GetDescription() const { return m_description; }

private:
  CString m_operator;
  CString m_description;
};

class CAdmSecRowManager : public KvlDataManager {
public:
  static CAdmSecRowManager* GetObject();
  ~CAdmSecRowManager() override;
  int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
  // Opens a result set on the table; it is kept whatever the outcome, and the window is told of its changes.
  BOOL OpenResultData(KvlDatasource& datasource, const char* library, const char* table,
                      CAdmSecRowResultData*& data, CWnd* window);
  void FreeResultData(CAdmSecRowResultData* data);
  const std::vector<CAdmSecRowOperatorListItem*>& GetOperators();

private:
  CAdmSecRowManager();
  KvlDisplayColumnArray m_headings;
  std::vector<CAdmSecRowOperatorListItem*> m_operators;
  std::vector<CAdmSecRowResultData*> m_results;
  static inline CAdmSecRowManager* m_Self = nullptr;
};
