#pragma once
// The resource editor: an MDI child listing the query-resource settings of
// the profiles of one data source, with add, edit, delete, verify, undo,
// properties and save; at most one per data source.
#include "CAdmResourceResultData.h"

#include <PelChildFrame.h>

class CAdmResEditView;
class CAdmResourceManager;
class CAdmResEditListCtrl;
class KvlDatasource;

class CAdmResEditFrame : public PelChildFrame {
public:
  enum : UINT { kToolBar = 8214 };
  enum : UINT {
    ID_ADD = 8800, ID_DELETE = 8801, ID_EDIT = 8807, ID_VERIFY = 8808, ID_UNDO = 15843, ID_UNDO_ALL = 15844,
    ID_SAVE = 15845, ID_PROPERTIES = 15846, ID_NOTHING = 15847, ID_CLOSE = 57602
  };
  explicit CAdmResEditFrame(PelMainFrame* main);
  ~CAdmResEditFrame() override;

  // Reuses the editor of the data source (0) or makes one (1); out is the
  // editor, null when it could not be made.
  static int OpenEditor(KvlDatasource& datasource, PelMainFrame* main, CAdmResEditFrame*& out, BOOL noAddPrompt,
                        BOOL show);
  // The editor of the data source named so, when one is open.
  static CAdmResEditFrame* FindEditor(PelMainFrame* main, const CString& datasourceName);

  BOOL Initialize(KvlDatasource& datasource);
  BOOL OnCreateClient() override;
  UINT GetResourceId() const override { return kToolBar; }
  UINT GetToolBarBitmapId() const override;
  int SaveAndClose() override { return CloseWithPrompt(); }
  int EditsDatasource(KvlDatasourceListItem* item) override;
  int UsesConnection(KvlConnection* connection) override;
  UINT GetHelpId() const override { return 8201; }
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;

  int SaveChanges();
  int CloseWithPrompt();
  void UndoAllChanges();
  void FillList(CAdmResEditListCtrl& list);
  BOOL IsModified();
  BOOL HasProfile(KvlListItem* item);
  void CollectProfileSettings(KvlListItem* item, AdmResSettings& settings);
  void ApplyProfileSettings(const std::vector<KvlListItem*>& items, const AdmResSettings& settings);
  void GetDefaultSettings(AdmResSettings& settings);
  void AddProfilesAndSelect(const std::vector<KvlListItem*>& profiles, const AdmResSettings& settings);
  void SelectRow(int index);
  void DeselectRow(int index);
  void OnEditSettings();
  void OnAddProfiles();
  void OnDelete();
  void OnVerify();
  void OnUndo();
  CAdmResourceResultData* ResultData() const { return m_pResultData; }
  CAdmResEditListCtrl* List() const;
  BOOL m_showAddPrompt = FALSE;

private:
  std::vector<KvlListItem*> SelectedItems() const;
  void Refresh(const CStringArray& names);
  void SetItemImage(KvlListItem* item);
  void ShowMaybeMaximized(BOOL show);

  CAdmResourceResultData* m_pResultData = nullptr;
  CAdmResourceManager* m_pManager = nullptr;
  CAdmResEditView* m_pView = nullptr;
};
