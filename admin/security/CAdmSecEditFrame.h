#pragma once
// The security editor: an MDI child of the console that shows the chosen
// objects of one kind on top and every profile with privileges on them
// below, changes the profiles' levels, adds and deletes profiles, undoes,
// saves in one transaction, and exports.
#include "CAdmSecManagers.h"

#include <CAdmFormView.h>
#include <PelChildFrame.h>
#include <PelDataListCtrl.h>

#include <QLabel>

#include <cstdint>

class KvlListCtrl;
class KvlObjectList;
class QLabel;
class QSplitter;

// The top pane: the selected objects.
class CAdmSecEditSelectedView : public CAdmFormView {
public:
  enum : int { IDD = 9205, IDC_HEADER = 9512, IDC_LIST = 9501 };
  explicit CAdmSecEditSelectedView(QWidget* parent);
  KvlListCtrl* GetMainControl() override { return m_list; }
  QWidget* GetHeaderControl() override { return m_header; }
  KvlListCtrl* m_list;
  QLabel* m_header;
};

// The bottom pane: the profiles and their levels.
class CAdmSecEditProfilesView : public CAdmFormView {
public:
  enum : int { IDD = 9206, IDC_HEADER = 9514, IDC_LIST = 9500 };
  explicit CAdmSecEditProfilesView(QWidget* parent);
  KvlListCtrl* GetMainControl() override { return m_list; }
  QWidget* GetHeaderControl() override { return m_header; }
  PelDataListCtrl* m_list;
  QLabel* m_header;
};

class CAdmSecEditFrame : public PelChildFrame {
public:
  enum : UINT { kResourceId = 9209 };
  enum : UINT {
    ID_READ = 9801, ID_MANAGE = 9802, ID_EXCLUDE = 9803, ID_DETAILS = 9804, ID_ADD = 9805, ID_DELETE = 9806,
    ID_EXPORT = 9813, ID_TOGGLE = 9800, ID_UNDO = 15843, ID_UNDO_ALL = 15844, ID_SAVE = 15845, ID_PROPERTIES = 15846
  };

  explicit CAdmSecEditFrame(PelMainFrame* main);
  ~CAdmSecEditFrame() override;

  // Finds the frame editing exactly these objects or makes one; the
  // finder's answer (1 a new frame was made).
  static int OpenEditor(const CObArray& objects, PelMainFrame* main, CAdmSecEditFrame*& frame, bool noAddPrompt,
                        bool activate);
  // The kind of a catalog item; FALSE for an item no editor secures.
  static BOOL KindOf(KvlListItem* item, AdmSecKind& kind);
  // Whether added profiles' rows are selected on a machine of that much
  // physical memory (bytes; 0 when unknown).
  static bool SelectsAddedRows(std::uint64_t physicalBytes);
  // 11 caption heights and a margin that depends on the toolbar button style.
  int MinimumHeight() const;
  bool IsToggled() const { return m_toggled; }

  UINT GetResourceId() const override { return kResourceId; }
  UINT GetToolBarBitmapId() const override;
  BOOL OnCreateClient() override;
  int SaveAndClose() override;
  int EditsObjects(const CObArray& objects) override;
  int UsesConnection(KvlConnection* connection) override;
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;

  BOOL Initialise(const CObArray& objects, bool activate);
  void AddProfiles(const CStringArray& profiles, int level);
  void FillProfilesList();
  BOOL HasProfile(KvlListItem* item);
  void GetAllItems(CObArray& objects, CObArray& profiles);
  // Saves in one transaction with its messages; the save's result.
  BOOL Save();
  BOOL SaveChanges();
  // Applies the saved changes and shows the objects' rows as the host holds them, selection kept.
  void ShowSaved();
  BOOL ApplyChanges();
  BOOL RemoveChanges();
  BOOL IsModified();
  CStringArray* GetErrorMessages();
  void ReselectProfiles(const CStringArray& names);
  void RebuildList(const CStringArray& names);
  void UndoAll();
  BOOL DiscardAndClose();
  void SetOwnsObjects(bool owns);

  CAdmSecResultData* GetResultData() const { return m_pData; }
  AdmSecKind GetKind() const { return m_kind; }
  const CString& GetKindName() const { return m_strKindName; }
  CAdmSecEditProfilesView* ProfilesView() const { return m_pProfiles; }
  CAdmSecEditSelectedView* SelectedView() const { return m_pSelected; }
  bool m_bShowAddPrompt = false;

private:
  std::vector<CAdmSecListItem*> SelectedProfiles() const;
  void SetLevelOfSelection(int level);
  void DeleteSelection();
  void UndoSelection();
  void RunAddSheet();
  void RunDetails();
  void RunExport();
  void ShowProperties();
  void CloseDown();
  // Keeps the window at least MinimumHeight and gives the top pane a quarter of the height.
  void LayOutPanes();
  // The check mark of 9800's menu item and its toolbar button, as this frame's state.
  void ShowToggleState();
  void SelectAddedRows(const CStringArray& profiles);

  QSplitter* m_pSplitter = nullptr;
  CAdmSecEditSelectedView* m_pSelected = nullptr;
  CAdmSecEditProfilesView* m_pProfiles = nullptr;
  CAdmSecResultData* m_pData = nullptr;
  CAdmSecInfoManager* m_pManager = nullptr;
  AdmSecKind m_kind = AdmSecKind::kLibrary;
  CString m_strKindName;
  CString m_strDatasource;
  UINT m_saveTextId = 0;
  bool m_toggled = false;
  std::vector<KvlResultData*> m_lists;
};
