// TC_IPConnectionForm: the server-list dialog. The user chooses a server to
// connect to, or adds, edits and removes servers; the list is changed in
// place and removed names are collected for saving.
#pragma once

#include "CDialog.h"
#include "ServerList.h"

#include <string>
#include <vector>

class QListWidget;

namespace pvapi {

class TC_IPConnectionForm : public CDialog {
public:
    // removed null: Remove and Remove All stay disabled.
    TC_IPConnectionForm(ServerList& servers, std::vector<std::string>* removed, QWidget* parent = nullptr);

    // The chosen server's index in the list, -1 for none.
    int Selected() const { return m_selected; }
    // The list was changed while the dialog was open.
    bool Modified() const { return m_modified; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnHelp() override;

private:
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnRemoveAll();
    void UpdateButtons();
    void Fill(int select);

    ServerList& m_servers;
    std::vector<std::string>* m_removed;
    QListWidget* m_list;
    int m_selected = -1;
    bool m_modified = false;
};

} // namespace pvapi
