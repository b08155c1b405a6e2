// KvlPvxAddServerDlg: the add and edit dialog of one analysis server's entry
// (name, address, port, packet size, time-out). The caller fills the texts
// and the title id, runs it and reads the texts after IDOK.
#pragma once

#include "KvpvxExport.h"

#include <CDialog.h>
#include <mfc/CString.h>

class QLineEdit;

class KVPVX_EXPORT KvlPvxAddServerDlg : public CDialog {
public:
    enum : UINT { IDD = 16900 };
    enum : int { IDC_NAME = 16910, IDC_ADDRESS = 16913, IDC_PORT = 16914, IDC_PACKET_SIZE = 16915,
                 IDC_TIMEOUT = 16916, IDC_NAME_LABEL = 16940, IDC_ADDRESS_LABEL = 16941, IDC_PORT_LABEL = 16942,
                 IDC_PACKET_SIZE_LABEL = 16943, IDC_TIMEOUT_LABEL = 16944 };
    // Title ids: adding (the name can be typed) and editing (it cannot).
    enum : UINT { IDS_ADD = 17042, IDS_EDIT = 17041 };

    explicit KvlPvxAddServerDlg(QWidget* parent = nullptr);

    CString m_name;
    CString m_address;
    CString m_port;
    CString m_packetSize;
    CString m_timeout;
    UINT m_titleId = IDS_ADD;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnHelp() override;

private:
    void OnChangePort();
    // False (with its message) for a name the list has or cannot hold.
    bool CheckName();

    QLineEdit* m_nameEdit;
    QLineEdit* m_addressEdit;
    QLineEdit* m_portEdit;
    QLineEdit* m_packetSizeEdit;
    QLineEdit* m_timeoutEdit;
};
