// The remote file dialog: chooses a file on an analysis server or, when the
// caller allows it, a data view, and answers like the common file dialog
// (an OPENFILENAME in, the chosen path out). Open mode runs it as a dialog;
// save mode is the first page of the save sheet; auto-list mode gives the
// tab-separated query or report files below the selection.
#pragma once

#include "FileNameRules.h"
#include "KvOpenFileName.h"

#include <CPropertyPage.h>
#include <mfc/CString.h>

#include <string>
#include <vector>

class CDialog;
class KvDataViewTreeCtrl;
class KvQueryFileSheet;
class KvQueryTreeCtrl;
class KvlDlgToolBar;
class KvlListItem;
class KvlPVXControlServer;
class QMenu;
class KvlSECTreeCtrl;
class QComboBox;
class QLabel;
class QLineEdit;

class KvQueryFileDialog : public CPropertyPage {
public:
    enum : UINT { IDD = 624, IDB_TOOLBAR = 243, kHelpOpen = 28676, kHelpSave = 28677 };
    enum : int {
        IDC_FILE_NAME = 501, IDC_SERVER_TREE = 623, IDC_PLACEHOLDER = 624, IDC_FILE_TYPE = 625,
        IDC_TYPE_LABEL = 626, IDC_NAME_LABEL = 627, IDC_DATA_VIEW_TREE = 628, IDC_FOLDER = 631, IDC_HELP = 57670
    };
    enum : UINT { ID_UP_ONE_LEVEL = 32961, ID_NEW_COLLECTION = 32962, ID_NEW_FOLDER = 32963 };
    // The commands of the trees' popup menus.
    enum : UINT {
        ID_DELETE = 32796, ID_PROPERTIES = 33127, ID_OPEN_ITEM = 33084, ID_PUBLIC_READ = 33086,
        ID_PUBLIC_READ_WRITE = 33087, ID_PUBLIC_NONE = 33088, ID_ADD_SERVER = 17048, ID_CONNECT = 17046,
        ID_DISCONNECT = 17047, ID_EDIT_SERVER = 17050, ID_REFRESH = 32944
    };
    enum : int { kAutoListNone = 0, kAutoListQueries = 1, kAutoListReports = 2 };

    KvQueryFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                      DWORD dataViewFlags, const char* lpszFilter, int autoListKind = kAutoListNone,
                      BOOL bAutoListCollapse = FALSE, QWidget* pParentWnd = nullptr);
    ~KvQueryFileDialog() override;

    // Open and auto-list modes: runs the dialog; IDOK or IDCANCEL.
    INT_PTR DoModal();

    CString GetPathName() const { return m_strPath; }
    CString GetDefExt() const { return m_strDefExt; }
    const CString& AutoList() const { return m_strAutoList; }
    // The folder the auto-list was made from.
    const CString& Folder() const { return m_strFolder; }
    // A help id of the caller's in place of the dialog's own.
    void SetHelpId(UINT id) { m_nIDHelp = id; }
    BOOL IsOpenMode() const { return m_bOpenFileDialog; }
    KvlSECTreeCtrl* ActiveTree() const { return m_pActiveTree; }
    KvQueryTreeCtrl* ServerTree() const { return m_serverTree; }
    KvDataViewTreeCtrl* DataViewTree() const { return m_dataViewTree; }
    bool DataViewTypeSelected() const;
    // The checks of OK; true when the chosen path is in the caller's record
    // (or the auto-list made). Open mode ends the dialog after them.
    bool ValidateChoice();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    OPENFILENAME m_ofn{};

    // The registered messages the dialog posts to itself.
    static const unsigned nInitWalkTreeMsg;
    static const unsigned nSelectPvxServerMsg;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;
    bool event(QEvent* event) override;

    // What a type choice does; the report-file dialog keeps one tree.
    virtual void ApplyType();
    // The file-type reaction of both trees' dialogs from step 2 on, with a
    // pattern that may be a typed wildcard.
    void ApplyPattern(const CString& pattern);
    // Save mode with a name: the name takes the extension of the type.
    void RetypeName(const CString& extension);
    int SelectedType() const;
    void ReadControls() { UpdateData(TRUE); }
    void FillControls() { UpdateData(FALSE); }

    std::vector<filedlg::FileType> m_types;
    CString m_strFileName;
    CString m_strFolder;
    CString m_strFileType;
    CString m_strPath;
    CString m_strDefExt;
    BOOL m_bOpenFileDialog;

private:
    friend class FileDialogFrame;
    void BuildLayout();
    void CreateTrees();
    void ConnectTree(KvlSECTreeCtrl* tree);
    // Popup menus by item image: {image, menu} pairs ending in {0, 0}.
    static const UINT kServerTreeMenus[][2];
    static const UINT kDataViewTreeMenus[][2];
    void RegisterMenus(KvlSECTreeCtrl* tree, const UINT (*menus)[2]);
    void AddAccelerators(KvlSECTreeCtrl* tree);
    void AddHelpKey();
    void ShowHelp();

    // The commands of the tool bar and the popup menus.
    bool RunCommand(UINT id);
    void OnNewFolder();
    QModelIndex NewRemoteFolder(const QModelIndex& folder, const CString& path);
    QModelIndex NewCollection(const QModelIndex& folder, const CString& path);
    void OnDelete();
    void OnProperties();
    void OnSecurity(long code);
    void OnInitMenuPopup(QMenu& menu);
    void OnAddServer();
    void OnConnect();
    void OnDisconnect();
    bool Disconnect(KvlPVXControlServer* server, const QModelIndex& item);
    void OnEditServer();
    void OnRefresh();
    void OnOpenItem();
    KvlPVXControlServer* SelectedServer() const;
    CString ItemPath(const QModelIndex& index) const;
    void FillTypes();
    void TakeStartPath();
    void ApplyAutoListMode();
    void OnShown();
    void WalkToStart();
    CString StartPath() const;
    // Walks the active tree to path; false with rest the whole path when it is
    // not of the active tree's place.
    bool WalkPath(const CString& path, CString& rest);
    void ShowTree(bool dataViews);
    void UpdateToolBar();
    int CommandState(UINT id) const;

    // Selection, double click and Return on the trees.
    void OnSelChanged();
    void OnDoubleClick(KvlSECTreeCtrl* tree, const QModelIndex& index);
    void OnSelectPvxServer();
    void OnUpOneLevel();
    KvlListItem* SelectedItem() const;
    QModelIndex SelectedIndex() const;
    QModelIndex FolderIndex() const;
    CString FolderPath() const;

    // Typed wildcards, typed paths and the checks of OK.
    void OnTypedWildcard();
    bool ResolveTypedText();
    void FocusName(bool select);
    bool AcceptChosenPath();
    void AppendDefaultExtension();
    bool RefuseRoot();
    bool CheckExists();
    void EndWith(int result);

    void BeginWait();
    void EndWait();
    // The save sheet the page is in; null in open mode.
    KvQueryFileSheet* SaveSheet() const;
    void TakeSheetTitle();
    void PrepareSaveSheet();
    bool SheetTakesServer();

    QLineEdit* m_nameEdit;
    QComboBox* m_typeCombo;
    QLabel* m_folderText;
    QWidget* m_placeholder;
    KvQueryTreeCtrl* m_serverTree = nullptr;
    KvDataViewTreeCtrl* m_dataViewTree = nullptr;
    KvlSECTreeCtrl* m_pActiveTree = nullptr;
    KvlDlgToolBar* m_toolBar;
    CDialog* m_frame = nullptr;

    CString m_strAutoList;
    CString m_strTabTitle;
    CString m_strInitialFolder;
    CString m_strInitialFile;
    DWORD m_dataViewFlags;
    std::string m_strFilter;
    BOOL m_bCheckExists = TRUE;
    CString m_strCheckedPath; // the path whose existence was last asked about
    int m_autoListKind;
    BOOL m_bAutoListCollapse;
    int m_waitCount = 0;
    UINT m_nIDHelp;
    bool m_walkedToStart = false;
};
