/*
 * Runs a schedule definition as a sheet of pages over two string maps that belong to the caller.
 * SetNewInstance or SetExistingInstance must store the maps first; DoModal then loads the pages
 * from them, runs the sheet and, unless cancelled, empties and rewrites both. Derived sheets
 * supply their pages and keys through AddOtherPages, SaveOtherPages and SaveInstanceKeys. The copy
 * button closes the sheet with its own result, which is saved just like OK and tells the caller
 * which button it was.
 */
#include "KvlRemoteServerScheduleDlg.h"

#include "MdlrTexts.h"

#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvlShowCommonHelp.h>
#include <PVAPIKeys.h>
#include <mfc/CException.h>

#include <QBoxLayout>
#include <QPushButton>

namespace {

// What a page sends the sheet when it becomes active or its input changed.
const unsigned kSheetPageChanged = 0x7F1;

} // namespace

KvlRemoteServerScheduleDlg::KvlRemoteServerScheduleDlg(QWidget* parent)
    : CPropertySheet(IDS_CAPTION, parent), m_wait(this)
{
    SetTextSource(&mdlr::TextSource());
}

// The members are set even when a map is null and the answer is FALSE. DoModal needs both maps, so
// it may follow only a TRUE.
BOOL KvlRemoteServerScheduleDlg::SetNewInstance(QWidget*, const CString& server, const CString& path,
                                                CString reportType, CMapStringToString* schedule,
                                                CMapStringToString* variables)
{
    m_strServer = server;
    m_strPath = path;
    m_strReportType = reportType;
    m_pSchedule = schedule;
    m_pVariables = variables;
    if (schedule == nullptr || variables == nullptr)
        return FALSE;
    schedule->SetAt(PVAPIKeys::REFOBJ_NAME, path);
    schedule->SetAt(PVAPIKeys::PVX_SERVER, server);
    schedule->SetAt(PVAPIKeys::REPORT_TYPE, reportType);
    return TRUE;
}

BOOL KvlRemoteServerScheduleDlg::SetExistingInstance(QWidget* parent, CMapStringToString* schedule,
                                                     CMapStringToString* variables, CString metadata)
{
    m_pSchedule = schedule;
    m_pVariables = variables;
    m_strMetadata = metadata;
    if (schedule == nullptr || variables == nullptr)
        return FALSE;
    CString path, server, reportType;
    // Path and server are required, while a missing report type just stays empty.
    if (!schedule->Lookup(PVAPIKeys::REFOBJ_NAME, path) || !schedule->Lookup(PVAPIKeys::PVX_SERVER, server))
        return FALSE;
    schedule->Lookup(PVAPIKeys::REPORT_TYPE, reportType);
    // This call is virtual, so a derived sheet loads its file here.
    return SetNewInstance(parent, server, path, reportType, schedule, variables);
}

void KvlRemoteServerScheduleDlg::GetMaps(CMapStringToString*& schedule, CMapStringToString*& variables)
{
    schedule = m_pSchedule;
    variables = m_pVariables;
}

// Page 0 stands for all pages; another number writes only the page with that id. Nothing is
// written to a null map.
void KvlRemoteServerScheduleDlg::SavePage(CMapStringToString* map, UINT page)
{
    if (map != nullptr && (page == 0 || page == kSchedulePage))
        m_schedulePage.SaveToMap(map);
}

void KvlRemoteServerScheduleDlg::AddSchedulePage()
{
    m_schedulePage.LoadFromMap(m_pSchedule);
    AddPage(&m_schedulePage);
}

void KvlRemoteServerScheduleDlg::SaveSchedulePage()
{
    m_schedulePage.SaveToMap(m_pSchedule);
}

INT_PTR KvlRemoteServerScheduleDlg::DoModal()
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    INT_PTR result = IDCANCEL;
    try {
        AddSchedulePage();
        AddOtherPages();
        result = RunPages();
        // Tests for Cancel and not for OK, so that the copy button's result saves too.
        if (result != IDCANCEL) {
            // Emptying first drops keys that the new settings no longer write. The pages keep
            // their input in members, so they can still be saved after the sheet has closed.
            m_pSchedule->RemoveAll();
            m_pVariables->RemoveAll();
            SaveInstanceKeys();
            SaveSchedulePage();
            SaveOtherPages();
        }
    } catch (CException* failure) {
        // MFC exceptions are thrown as pointers and freed with Delete. One thrown while pages are
        // added or run leaves the result at IDCANCEL.
        failure->Delete();
    }
    return result;
}

// A wizard's Finish counts as OK.
INT_PTR KvlRemoteServerScheduleDlg::RunPages()
{
    const INT_PTR result = CPropertySheet::DoModal();
    return result == ID_WIZFINISH ? IDOK : result;
}

// Button 633 stands left of Back in a wizard and left of OK otherwise: the
// first place of the button row, before either.
BOOL KvlRemoteServerScheduleDlg::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    m_copyButton = KvControl<QPushButton>(this, IDC_SAVE_AND_COPY);
    m_copyButton->setText(KvToQString(mdlr::Text(IDS_COPY)));
    // Without this, Enter could press the button, as push buttons in a Qt dialog are auto-default.
    m_copyButton->setAutoDefault(false);
    m_copyButton->hide();
    // The button row is taken to be the second item of the layout around Cancel. If that is no box
    // layout, the cast gives null and the button is not placed in it.
    if (auto* row = qobject_cast<QBoxLayout*>(GetDlgItem(IDCANCEL)->parentWidget()->layout()->itemAt(1)->layout()))
        row->insertWidget(1, m_copyButton);
    connect(m_copyButton, &QPushButton::clicked, this, [this] { OnCommand(IDC_SAVE_AND_COPY, 0); });
    return TRUE;
}

// Does nothing until OnInitDialog has made the button. With four pages it shows at index 3 only,
// and with three at index 2; it is enabled once the last page is complete.
void KvlRemoteServerScheduleDlg::ShowCopyButton()
{
    if (m_copyButton == nullptr)
        return;
    const bool last = GetPageCount() > 0 && GetActiveIndex() == GetPageCount() - 1;
    m_copyButton->setVisible(last);
    m_copyButton->setEnabled(last && LastPageComplete());
}

// By default the active page's own leave check decides. That page is the last one, because the
// button is enabled only there.
BOOL KvlRemoteServerScheduleDlg::ValidateLastPage()
{
    CPropertyPage* page = GetActivePage();
    return page != nullptr && page->OnKillActive();
}

BOOL KvlRemoteServerScheduleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SAVE_AND_COPY:
        // If validation fails the sheet stays open, and the command still counts as handled.
        if (m_copyButton != nullptr && m_copyButton->isEnabled() && ValidateLastPage())
            done(IDC_SAVE_AND_COPY);
        return TRUE;
    case IDHELP:
        if (CPropertyPage* page = GetActivePage())
            KvlShowCommonHelp(this, page->GetTemplateId());
        return TRUE;
    default:
        return CPropertySheet::OnCommand(wParam, lParam);
    }
}

// Pages report here when they become active or their input changes; that is what keeps the copy
// button up to date.
bool KvlRemoteServerScheduleDlg::event(QEvent* event)
{
    KvWindowMessage* message = KvWindowMessage::From(event);
    if (message != nullptr && message->Message() == kSheetPageChanged) {
        ShowCopyButton();
        message->SetResult(0);
        return true;
    }
    return CPropertySheet::event(event);
}

// Compares the extension with its dot and without regard to case, so ".DBQ" matches ".dbq". The
// other two arguments play no part here.
BOOL KvlScheduleSheetKind::Matches(const CString&, const CString&, const CString& extension)
{
    return extension.CompareNoCase(m_extension) == 0 ? TRUE : FALSE;
}
