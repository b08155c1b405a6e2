// The result-options page on screen: its format list, which boxes and
// destination fields are available, the sheet's buttons, the name proposed
// from the instance name, and leaving the page.
#include "KvlRemoteScheduleResultOptionsDlg.h"
#include "KvlRemoteServerScheduleDlg.h"
#include "MdlrTexts.h"
#include "ScheduleTiming.h"

#include <DulDataContainer.h>
#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvlPvxPaths.h>
#include <PVAPIKeys.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const unsigned kOptionsPageChanged = 0x7F1, kTextDestinationLabel = 2479;

} // namespace

BOOL KvlRemoteScheduleResultOptionsDlg::OnInitDialog()
{
    // OutputChanged returns at once while this is set. Otherwise a change made by the filling
    // itself could run ReadControls and overwrite members that have not been shown yet.
    m_loading = true;
    CPropertyPage::OnInitDialog();
    FillFormats();
    MaskAvailability();
    GetDlgItem(IDC_INCLUDE_SUMMARY)->setEnabled(m_detailsOnly == 0);
    // With m_queryForm 0 all four boxes go off, whatever the line above decided for the summary
    // box.
    if (m_queryForm == 0)
        for (int box : {IDC_INCLUDE_SUMMARY, IDC_APPLY_MASKS, IDC_DETAILS_ONLY, IDC_SAVE_HEADINGS})
            GetDlgItem(box)->setEnabled(false);
    AttachBrowseMenu();
    DestinationState();
    // FillFormats and MaskAvailability may have changed members since the base class filled the
    // controls, and the format list was still empty then, so the values are shown once more.
    UpdateData(FALSE);
    m_outputModified = 0;
    m_loading = false;
    ButtonState();
    return TRUE;
}

// The form's formats; a name that none begins with gives way to the default.
void KvlRemoteScheduleResultOptionsDlg::FillFormats()
{
    m_formatBox->clear();
    // With m_queryForm 0, formats 2 to 8 take list positions 0 to 6, so position and number differ
    // by 2 and the default, 8, is the last entry. Otherwise number and position agree, 0 to 14,
    // with 13 as the default. TakeChosenOutput relies on the same offset.
    const unsigned first = m_queryForm != 0 ? 0 : 2, last = m_queryForm != 0 ? 14 : 8;
    for (unsigned number = first; number <= last; ++number) {
        CString name;
        DulDataContainer::GetFormatName(number, name, m_queryForm);
        m_formatBox->addItem(KvToQString(name));
    }
    int index = m_formatBox->findText(KvToQString(m_strFormatName), Qt::MatchStartsWith);
    if (index < 0) {
        DulDataContainer::GetFormatName(m_queryForm != 0 ? 13 : 8, m_strFormatName, m_queryForm);
        index = m_formatBox->findText(KvToQString(m_strFormatName), Qt::MatchStartsWith);
    }
    m_formatBox->setCurrentIndex(index);
}

// Edit masks mean nothing to the dBase and fixed-length formats.
void KvlRemoteScheduleResultOptionsDlg::MaskAvailability()
{
    const unsigned number = m_queryForm != 0 ? FormatNumber() : 0;
    const bool without = m_queryForm == 0 || (number >= DulDataContainer::DBASE2 && number <= DulDataContainer::FIXED);
    // The member and the box are both cleared, so an earlier choice is lost: going back to a
    // format with masks enables the box but leaves it unticked.
    if (without) {
        m_applyMasks = 0;
        GetDlgItem<QCheckBox>(IDC_APPLY_MASKS)->setChecked(false);
    }
    GetDlgItem(IDC_APPLY_MASKS)->setEnabled(!without);
}

void KvlRemoteScheduleResultOptionsDlg::DestinationState()
{
    m_strDstLabel = mdlr::FormatText(kTextDestinationLabel, m_strDstServer);
    SetDlgItemText(IDC_DST_LABEL, KvToQString(m_strDstLabel));
    // An empty m_strDstServer means the output does not go to a server, so there is no log-in to
    // give; the fields are disabled but keep their texts.
    for (int id : {IDC_DST_USER, IDC_DST_PASSWORD, IDC_DST_LABEL, IDC_DST_USER_LABEL, IDC_DST_PASSWORD_LABEL})
        GetDlgItem(id)->setEnabled(!m_strDstServer.IsEmpty());
}

void KvlRemoteScheduleResultOptionsDlg::ButtonState()
{
    if (CPropertySheet* sheet = Sheet()) {
        // In a wizard, Finish follows IsComplete; on a plain sheet, OK is only made the default.
        // The message below is sent in both cases.
        if (sheet->IsWizard())
            sheet->SetWizardButtons(PSWIZB_BACK | (IsComplete() ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
        else if (auto* ok = sheet->GetDlgItem<QPushButton>(IDOK))
            ok->setDefault(true);
        KvSendMessage(sheet, kOptionsPageChanged);
    }
}

// The controls' values without their checks: the page is still being typed in.
void KvlRemoteScheduleResultOptionsDlg::ReadControls()
{
    m_strOutput = KvToCString(GetDlgItemText(IDC_OUTPUT));
    m_strFormatName = KvToCString(m_formatBox->currentText());
    m_strUser = KvToCString(GetDlgItemText(IDC_DST_USER));
    m_strPassword = KvToCString(GetDlgItemText(IDC_DST_PASSWORD));
    const std::pair<int, int*> boxes[] = {{IDC_SAVE_HEADINGS, &m_saveHeadings}, {IDC_APPLY_MASKS, &m_applyMasks},
                                          {IDC_DETAILS_ONLY, &m_detailsOnly}, {IDC_INCLUDE_SUMMARY, &m_includeSummary},
                                          {IDC_DEFAULT_PRINTER, &m_defaultPrinter}};
    for (const auto& [id, value] : boxes)
        *value = GetDlgItem<QCheckBox>(id)->isChecked() ? 1 : 0;
}

void KvlRemoteScheduleResultOptionsDlg::OutputChanged()
{
    if (m_loading)
        return;
    // From here on ProposeName leaves the output alone.
    m_outputModified = 1;
    ReadControls();
    // An output of nothing but blanks counts as none, and the format cannot then be chosen.
    const bool any = !KvToQString(m_strOutput).trimmed().isEmpty();
    GetDlgItem(IDC_FORMAT)->setEnabled(any);
    GetDlgItem(IDC_FORMAT_LABEL)->setEnabled(any);
    CString server, path;
    if (KvlIsRemoteFile(m_strOutput))
        KvlParseRemotePath(m_strOutput, server, path);
    // For a PC path server is still empty, which drops the destination left by an earlier server
    // path.
    m_strDstServer = server;
    DestinationState();
    ButtonState();
}

// A new or copied instance writes a file named after it, in the proposed
// folder; characters a file name cannot hold are left out.
void KvlRemoteScheduleResultOptionsDlg::ProposeName()
{
    auto* sheet = dynamic_cast<KvlRemoteServerScheduleDlg*>(Sheet());
    if (sheet == nullptr || m_outputModified != 0 || sheet->GetMode() == KvlRemoteServerScheduleDlg::kModeExisting)
        return;
    CMapStringToString schedule;
    // The schedule page's present values go into a temporary map, just to read the instance name
    // from it.
    sheet->SavePage(&schedule, KvlRemoteServerScheduleDlg::kSchedulePage);
    CString name;
    if (!schedule.Lookup(PVAPIKeys::INST_NAME, name))
        return;
    // For example, "Sales: Q1/Q2" becomes "Sales Q1Q2".
    for (char c : {'*', '?', '"', '|', ':', '/', '\\'})
        name.Remove(c);
    char scheme[kKvlSchemeSize] = {}, server[kKvlPathSize] = {}, dir[kKvlPartSize] = {};
    // The scheme, server and folder are copied into local buffers, so m_strOutput can be rebuilt
    // from its own parts with the instance name at the end.
    KvlSplitPath(m_strOutput, server, dir, nullptr, nullptr, scheme);
    m_strOutput.Format("%s%s%s%s", scheme, server, dir, static_cast<const char*>(name));
    SetDlgItemText(IDC_OUTPUT, KvToQString(m_strOutput));
}

BOOL KvlRemoteScheduleResultOptionsDlg::OnSetActive()
{
    // The name is proposed first, so that ButtonState judges the page with the new output in
    // place.
    ProposeName();
    ButtonState();
    return CPropertyPage::OnSetActive();
}

BOOL KvlRemoteScheduleResultOptionsDlg::OnKillActive()
{
    // OnWizardBack sets the flag so that Back can leave a page whose input is not valid yet. It is
    // cleared when used, and the next departure is checked again.
    if (m_goingBack)
        m_goingBack = false;
    else if (!Validate())
        return FALSE;
    return CPropertyPage::OnKillActive();
}

LRESULT KvlRemoteScheduleResultOptionsDlg::OnWizardBack()
{
    m_goingBack = true;
    return CPropertyPage::OnWizardBack();
}

BOOL KvlRemoteScheduleResultOptionsDlg::OnWizardFinish()
{
    // Finish is not a change of page, so the checks are run here by hand; when they fail, the base
    // class is not called and the wizard stays open.
    return OnKillActive() && CPropertyPage::OnWizardFinish();
}

void KvlRemoteScheduleResultOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_INCLUDE_SUMMARY, m_includeSummary);
    DDX_Check(pDX, IDC_APPLY_MASKS, m_applyMasks);
    DDX_Check(pDX, IDC_DETAILS_ONLY, m_detailsOnly);
    DDX_Check(pDX, IDC_SAVE_HEADINGS, m_saveHeadings);
    DDX_Check(pDX, IDC_DEFAULT_PRINTER, m_defaultPrinter);
    DDX_Text(pDX, IDC_OUTPUT, m_strOutput);
    DDX_CBString(pDX, IDC_FORMAT, m_strFormatName);
    DDX_Text(pDX, IDC_DST_USER, m_strUser);
    DDX_Text(pDX, IDC_DST_PASSWORD, m_strPassword);
    // The loop also runs when the controls are being filled, but it tests the texts only when
    // saving.
    for (const auto& [id, text] : {std::pair{IDC_OUTPUT, &m_strOutput}, std::pair{IDC_DST_USER, &m_strUser}})
        if (pDX->m_bSaveAndValidate && !mdlr::IsMapText(*text)) {
            pDX->PrepareEditCtrl(id);
            pDX->Fail(mdlr::kTextControlCharacter);
        }
}
