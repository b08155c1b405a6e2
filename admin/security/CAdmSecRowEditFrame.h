#pragma once
// The row-security editor: an MDI child of the console over one or more
// tables of one data source, a combo box to switch between them and the
// current table's rules, one row per profile. Changes stay pending in the
// tables' result sets until a save sends them in one transaction.
#include "CAdmSecRowResultData.h"

#include <CAdmFormView.h>
#include <KvlDatasource.h>
#include <KvlListBoxes.h>
#include <PelChildFrame.h>
#include <PelDataListCtrl.h>

#include <QLabel>

#include <functional>
#include <map>
#include <vector>

class KvlListCtrl;

class CAdmSecRowEditView : public CAdmFormView {
public:
  enum : int { IDD = 9214, IDC_TABLES = 15508, IDC_HEADER = 9514, IDC_LIST = 9500 };
  explicit CAdmSecRowEditView(QWidget* parent);
  KvlListCtrl* GetMainControl() override { return m_list; }
  QWidget* GetHeaderControl() override { return m_header; }
  // The printed list's title: the rules of the table shown in the combo box.
  void GetPrintTitle(CString& title) override;
  KvlComboBox* m_tables;
  QLabel* m_header;
  PelDataListCtrl* m_list;
};

class CAdmSecRowEditFrame : public PelChildFrame {
public:
  enum : UINT { kResourceId = 9217 };
  enum : UINT {
    ID_ADD = 9805, ID_DELETE = 9806, ID_RULE = 9807, ID_DETAILS = 9808, ID_SHOW_ALL = 9800, ID_EXPORT = 9813,
    ID_UNDO = 15843, ID_UNDO_ALL = 15844, ID_SAVE = 15845, ID_PROPERTIES = 15846
  };

  explicit CAdmSecRowEditFrame(PelMainFrame* main);
  ~CAdmSecRowEditFrame() override;

  // Finds the editor of exactly these tables or makes one; the finder's
  // answer (1 a new editor was made). frame is none when the user kept
  // conflicting editors open.
  static int OpenEditor(const CObArray& tables, PelMainFrame* main, CAdmSecRowEditFrame*& frame, bool noAddPrompt,
                        bool show);
  // "TABLE/LIBRARY" of a table or favourite-table item; empty for others.
  static CString TableKey(KvlListItem* item);

  UINT GetResourceId() const override { return kResourceId; }
  UINT GetToolBarBitmapId() const override;
  UINT GetHelpId() const override { return 9214; }
  BOOL OnCreateClient() override;
  int SaveAndClose() override { return CloseWithPrompt(); }
  int EditsObjects(const CObArray& tables) override { return MatchTables(tables); }
  int UsesConnection(KvlConnection* connection) override;
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;

  BOOL Open(const CObArray& tables, bool show);
  int MatchTables(const CObArray& tables);
  BOOL SelectTable(KvlListItem* table, bool prompt);
  BOOL SelectComboItem(KvlListItem* table);
  void ShowFirstTable();
  void FillRowList(KvlListItem* table, KvlListCtrl& list);
  void LoadTableCombo(KvlComboBox& combo, KvlListCtrl& list);
  BOOL SetProfileRule(const char* tableKey, const char* profile, const char* rule);
  BOOL GetProfileRule(const char* profile, CString& rule);
  BOOL IsModified();
  BOOL SaveAll();
  void ApplyAll();
  CStringArray* GetErrorMessages() { return &m_messages; }
  // Saves every table in one transaction with its messages; the save's result.
  BOOL SaveChanges();
  void UndoAllChanges();
  int CloseWithPrompt();
  BOOL CloseDiscard();
  int EditRules(const std::vector<CAdmSecRowListItem*>& rows);
  void AddRows();
  void SetOwnsItems() { m_ownsItems = true; }
  void SetAddPrompt(bool on) { m_addPrompt = on; }

  CAdmSecRowResultData* GetResultData() const { return m_pData; }
  KvlListItem* GetCurrentTable() const { return m_pCurrent; }
  const std::vector<KvlListItem*>& GetTables() const { return m_tables; }
  CAdmSecRowEditView* View() const { return m_pView; }

private:
  std::vector<CAdmSecRowListItem*> SelectedRows() const;
  // Runs change, which may free the rows the list shows, and fills the list
  // anew with its selection and first row kept; the list lets go of the rows first.
  void RefillList(const std::function<void()>& change);
  void DeleteSelection();
  void UndoSelection();
  void UndoTable();
  void RunExport();
  void ShowProperties();
  void AddPromptCheck();
  void Destroy();
  void RefreshRow(CAdmSecRowListItem* row);
  CWnd* ViewHandle() const;

  CAdmSecRowEditView* m_pView = nullptr;
  KvlDatasource m_datasource;
  CAdmSecRowManager* m_pManager = nullptr;
  std::vector<KvlListItem*> m_tables;
  std::vector<KvlResultData*> m_held;
  std::map<KvlListItem*, CAdmSecRowResultData*> m_results;
  KvlListItem* m_pCurrent = nullptr;
  CAdmSecRowResultData* m_pData = nullptr;
  CStringArray m_messages;
  bool m_addPrompt = false;
  bool m_ownsItems = false;
  bool m_destroyed = false;
};

// The image a row shows: its profile's, or the changed variant while its row is changed.
UINT AdmSecRowImage(CAdmSecRowListItem* row);
