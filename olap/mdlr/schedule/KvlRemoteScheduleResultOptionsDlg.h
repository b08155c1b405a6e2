// The schedule definition's result-options page: the output file (on an
// analysis server or the PC), its format, a query result's file options,
// printing, the destination server's user, the output file chosen through
// the "..." menu, and the checks of the output file against the other
// instances of the server.
#pragma once

#include <CPropertyPage.h>
#include <mfc/CString.h>
#include <mfc/Maps.h>

#include <memory>

class QComboBox;
class QMenu;

class KvlRemoteScheduleResultOptionsDlg : public CPropertyPage {
public:
    enum : UINT { IDD = 1566 };
    enum : int {
        IDC_INCLUDE_SUMMARY = 1003, IDC_APPLY_MASKS = 1011, IDC_DETAILS_ONLY = 1012, IDC_SAVE_HEADINGS = 1010,
        IDC_DEFAULT_PRINTER = 455, IDC_BROWSE = 189, IDC_FORMAT = 199, IDC_FORMAT_LABEL = 488, IDC_OUTPUT = 187,
        IDC_DST_USER = 595, IDC_DST_PASSWORD = 596, IDC_DST_LABEL = 679, IDC_DST_USER_LABEL = 682,
        IDC_DST_PASSWORD_LABEL = 681
    };
    // The "..." button's menu and its commands: the output file from the PC
    // or from an analysis server.
    enum : UINT { IDR_BROWSE_MENU = 276, ID_OUTPUT_FROM_PC = 33097, ID_OUTPUT_FROM_SERVER = 33098 };

    KvlRemoteScheduleResultOptionsDlg();
    ~KvlRemoteScheduleResultOptionsDlg() override;
    void LoadFromMap(CMapStringToString* map, BOOL query);
    void SaveToMap(CMapStringToString* map);
    // The output file's checks; the page keeps the focus when one refuses.
    BOOL Validate();
    // An output file, and for a server file the destination's user and password.
    BOOL IsComplete() const;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    const CString& OutputFile() const { return m_strOutput; }

private:
    unsigned FormatNumber() const;
    CString FormatExtension() const;
    void LoadOptions(CMapStringToString* map);
    void LoadDestination(CMapStringToString* map);
    void LoadOutputFile(CMapStringToString* map);
    void CutExtension();
    void FillFormats();
    void MaskAvailability();
    void DestinationState();
    void ButtonState();
    void ReadControls();
    void OutputChanged();
    void ProposeName();
    bool ConflictAccepted(const CString& path);
    void AttachBrowseMenu();
    void ChooseServerOutput();
    void ChoosePcOutput();
    void TakeChosenOutput(const CString& path, int format, const CString& server);
    bool Refuse(unsigned text, bool focusOutput);

    QComboBox* m_formatBox;
    int m_applyMasks = 0, m_detailsOnly = 0, m_includeSummary = 0, m_saveHeadings = 0, m_defaultPrinter = 0;
    CString m_strOutput, m_strFormatName, m_strUser, m_strPassword, m_strDstLabel;
    int m_outputModified = 0;
    CString m_strInstanceId;
    int m_queryForm = 1;
    CString m_strFormatId, m_strDstServer, m_strSrcServer, m_strMetadata;
    bool m_goingBack = false;
    bool m_loading = false;
    std::unique_ptr<QMenu> m_browseMenu;
};
