// KvlPvxServers: the server-list dialog. In list mode it connects,
// disconnects, adds, removes and edits the user's analysis servers (and
// opens a server's models and lookups); in select mode it picks one.
#pragma once

#include "KvpvxExport.h"

#include <CDialog.h>
#include <mfc/CString.h>

class KvlDlgToolBar;
class KvlPVXControlServer;
class QListWidget;

class KVPVX_EXPORT KvlPvxServers : public CDialog {
public:
    enum : UINT { IDD = 16901, IDB_SERVERS = 17957 };
    enum : int { IDC_SERVER_LIST = 16917, IDC_CLOSE = 16918, IDC_SELECT = 16927, IDC_LIST_LABEL = 16940 };
    // The toolbar's commands.
    enum : UINT { ID_CONNECT = 17046, ID_DISCONNECT = 17047, ID_ADD = 17048, ID_REMOVE = 17049,
                  ID_PROPERTIES = 17050, ID_MODELS = 17051 };
    // The list's images: a connected server and one that is not.
    enum : int { kImageConnected = 0, kImageDisconnected = 1 };

    // selectMode: 0 list mode, otherwise select mode.
    KvlPvxServers(int selectMode, QWidget* parent);
    ~KvlPvxServers() override;

    // The chosen server's name after Select (empty when none was selected).
    CString m_selectedServer;
    // Clear before the dialog shows: no models and lookups button.
    int m_models = 1;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // 1 to enable the toolbar command, 2 to disable it.
    int CommandState(UINT id) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool event(QEvent* event) override;

private:
    void BuildToolBar();
    void FillList();
    void UpdateButtons();
    KvlPVXControlServer* Selected() const;
    void SetImage(int row, int image);
    bool Connect();
    void ShowServerPlace(const CString& name);
    void Disconnect();
    void Add();
    void Remove();
    void Properties();
    void Models();
    void OnDoubleClick();
    void Select();

    int m_selectMode;
    QListWidget* m_list;
    KvlDlgToolBar* m_toolBar;
};
