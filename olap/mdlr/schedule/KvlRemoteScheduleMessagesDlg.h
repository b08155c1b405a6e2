// The messages a schedule instance's runs left on its server: one line per
// message, the selected one's help text below; Refresh reads them again.
// Server texts are shown as plain text.
#pragma once

#include "ScheduleServer.h"
#include "ScheduleWait.h"

#include <CDialog.h>

class QListWidget;
class QPlainTextEdit;

class KvlRemoteScheduleMessagesDlg : public CDialog {
public:
    enum : UINT { IDD = 286 };
    enum : int { IDC_MESSAGES = 1156, IDC_HELP_TEXT = 1157, IDC_REFRESH = 1023, IDC_HELP_BUTTON = 57670 };

    explicit KvlRemoteScheduleMessagesDlg(QWidget* parent = nullptr);
    void SetInstance(const CString& server, const CString& instance);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;

    QListWidget* List() const { return m_list; }
    const CString& HelpText() const { return m_strHelp; }

private:
    void ReadMessages();
    void ShowHelp();

    QListWidget* m_list;
    QPlainTextEdit* m_help;
    CString m_strHelp;
    mdlr::ScheduleWait m_wait;
    CString m_strServer;
    CString m_strInstance;
    mdlr::OwnedRecords<KvlRemoteScheduleInstanceMessage> m_messages;
};
