#pragma once
// The alias editor: an MDI child listing the aliases of the chosen
// libraries, tables or columns of one data source, with edit, show, delete,
// column attributes, undo, export, properties and a save in one transaction.
#include "CAdmAliasManagers.h"

#include <CAdmFormView.h>
#include <PelChildFrame.h>

class CAdmAliasListCtrl;
class KvlDatasource;
class QLabel;

// The editor's view (form 4200): a header above the alias list with popup menu 4206.
class CAdmAliasEditView : public CAdmFormView {
public:
  enum : UINT { IDD = 4200, kPopupMenu = 4206 };
  enum : int { IDC_LIST = 4511, IDC_HEADER = 4512 };
  explicit CAdmAliasEditView(QWidget* parent = nullptr);
  KvlListCtrl* GetMainControl() override;
  QWidget* GetHeaderControl() override;
  void OnInitialUpdate() override;
  CAdmAliasListCtrl* List() const { return m_list; }
  std::function<void()> m_onEnter;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QLabel* m_header;
  CAdmAliasListCtrl* m_list;
};

class CAdmAliasFrame : public PelChildFrame {
public:
  enum : UINT { kToolBar = 4205 };
  enum : UINT {
    ID_EDIT = 4801, ID_SHOW = 4802, ID_DELETE = 4803, ID_ATTRIBUTES = 4804, ID_EXPORT = 4812, ID_PROPERTIES = 4813,
    ID_UNDO = 15843, ID_UNDO_ALL = 15844, ID_SAVE = 15845, ID_CLOSE = 57602
  };
  explicit CAdmAliasFrame(PelMainFrame* main);
  ~CAdmAliasFrame() override;

  // Reuses the editor of exactly these objects or makes one; the finder's
  // answer (1 a new editor, 0 an open one or none when the user kept an
  // overlapping one). out is the editor, null when there is none.
  static int OpenEditor(const CObArray& items, PelMainFrame* main, CAdmAliasFrame*& out, bool show);
  // The kind of a catalog item; FALSE for an item without aliases.
  static BOOL KindOf(KvlListItem* item, AdmAliasKind& kind);

  UINT GetResourceId() const override { return kToolBar; }
  UINT GetToolBarBitmapId() const override;
  BOOL OnCreateClient() override;
  int SaveAndClose() override { return CloseWithPrompt(); }
  int EditsObjects(const CObArray& objects) override;
  int UsesConnection(KvlConnection* connection) override;
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;

  BOOL Initialise(const CObArray& items, bool show);
  // Saves in one transaction; 1 when every change was written and committed.
  int SaveChanges();
  int CloseWithPrompt();
  int CloseDiscard();
  void UndoAllChanges();
  void FillList(CAdmAliasListCtrl& list);
  void SetOwnsItems(bool owns);
  CStringArray* GetErrorMessages();
  int UpdateAlias(const char* key, const char* alias, const char* description, const char* language);
  int SetColumnAlias(const char* key, const char* alias, const char* description, const char* language,
                     const char* heading1, const char* heading2, const char* heading3, bool allowJoin,
                     bool allowList);
  BOOL IsModified();
  CAdmAliasResultData* ResultData() const { return m_pResultData; }
  CAdmAliasInfoManager* Manager() const { return m_pManager; }
  CAdmAliasEditView* View() const { return m_pView; }
  void EditRow(int row);
  // The alias typed in place, with the row's description and language.
  void RenameRow(int row, const CString& alias);
  void DeleteSelection(bool ask);

private:
  std::vector<int> SelectedRows() const;
  bool DeleteAllowed();
  void ShowSelected();
  void RunAttributes();
  void RunExport();
  void ShowProperties();
  void UndoSelection();
  void RebuildList(const CStringArray& names);
  void CloseDown();

  CAdmAliasEditView* m_pView = nullptr;
  CAdmAliasResultData* m_pResultData = nullptr;
  CAdmAliasInfoManager* m_pManager = nullptr;
  std::vector<KvlResultData*> m_pinnedLists;
  bool m_bColumns = false;
  CString m_kindText;
  CString m_strDatasource;
};
