/*
 * Gives a page its default answers to the sheet and its one-time setup. The first OnSetActive
 * initialises the page and later ones reload its controls, while OnKillActive saves them and
 * refuses when a check fails.
 */
#include "CPropertyPage.h"

#include "CPropertySheet.h"
#include "KvDialogTexts.h"
#include "KvLabelBuddies.h"

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : QWidget(nullptr), KvDialogCore(this, nIDTemplate), m_captionId(nIDCaption) {}

void CPropertyPage::Initialize() {
  // Set first, so that an OnSetActive reached from OnInitDialog reloads the controls instead of
  // initialising again.
  m_initialized = true;
  PrepareControls();
  OnInitDialog();
  KvGiveLabelsBuddies(this);  // labels whose texts OnInitDialog set
}

BOOL CPropertyPage::OnSetActive() {
  if (!m_initialized) Initialize();
  else UpdateData(FALSE);
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnOK() {}
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
void CPropertyPage::OnReset() { OnCancel(); }
void CPropertyPage::OnCancel() {}

LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

BOOL CPropertyPage::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged) {
  m_modified = bChanged != FALSE;
  // A page outside a sheet only keeps the flag.
  if (m_sheet != nullptr) m_sheet->UpdateApplyButton();
}

QString CPropertyPage::Title() const {
  // The header's title wins, then the caption string, then the template's caption. AddPage reads
  // this while making the tab, so m_psp must be filled in before.
  if ((m_psp.dwFlags & PSP_USETITLE) != 0 && m_psp.pszTitle != nullptr) return QString::fromUtf8(m_psp.pszTitle);
  QString title;
  if (m_captionId != 0 && TextSource().FindString(m_captionId, title)) return title;
  TextSource().FindCaption(GetTemplateId(), title);
  return title;
}

bool CPropertyPage::event(QEvent* event) {
  if (DispatchWindowMessage(event)) return true;
  return QWidget::event(event);
}
