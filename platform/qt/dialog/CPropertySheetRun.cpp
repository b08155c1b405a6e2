// Running a property sheet: showing pages, and its OK, Cancel and Apply.
#include "CPropertySheet.h"

#include "KvDialogTexts.h"
#include "KvLabelBuddies.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

void CPropertySheet::Initialize() {
  if (m_initialized) return;
  PrepareControls();
  if (m_captionId != 0) m_caption = LoadString(m_captionId);
  setWindowTitle(m_caption);
  ShowButtons();
  m_initialized = true;
  OnInitDialog();
  FitEveryPage();
  TabToButtonsAfterPages();
  if (GetPageCount() > 0) ShowPage(m_psh.nStartPage < static_cast<UINT>(GetPageCount()) ? m_psh.nStartPage : 0);
  UpdateApplyButton();
}

// Every page's texts are in place before the sheet first shows, and every
// tab is shown whole, so that the sheet takes one size that fits all pages.
void CPropertySheet::FitEveryPage() {
  m_tabs->setUsesScrollButtons(false);
  for (int i = 0; i < GetPageCount(); ++i) {
    KvDialogTexts::Apply(GetPage(i)->TextSource(), GetPage(i)->GetTemplateId(), GetPage(i));
    KvGiveLabelsBuddies(GetPage(i));
  }
}

// Pages join the focus chain when added, after the buttons: the buttons
// move behind them, so that Tab goes from the tabs through the page's
// fields to the buttons.
void CPropertySheet::TabToButtonsAfterPages() {
  QWidget* last = nullptr;
  for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) != 0) last = w;
  for (int id : {static_cast<int>(ID_WIZBACK), static_cast<int>(ID_WIZNEXT), static_cast<int>(ID_WIZFINISH), IDOK,
                 IDCANCEL, static_cast<int>(ID_APPLY_NOW), IDHELP}) {
    QWidget* button = GetDlgItem(id);
    if (last != button) QWidget::setTabOrder(last, button);
    last = button;
  }
}

INT_PTR CPropertySheet::DoModal() {
  Initialize();
  return exec();
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

void CPropertySheet::ShowButtons() {
  const bool wizard = IsWizard();
  m_tabs->tabBar()->setVisible(!wizard);
  // The tab widget hands the focus to its tab bar: a hidden one would take
  // Tab's every stop after the last button and keep it there.
  m_tabs->tabBar()->setFocusPolicy(wizard ? Qt::NoFocus : Qt::TabFocus);
  for (int id : {IDOK, static_cast<int>(ID_APPLY_NOW)}) GetDlgItem(id)->setVisible(!wizard);
  for (int id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH}) GetDlgItem(id)->setVisible(wizard);
  if (!wizard) m_apply->setVisible((m_psh.dwFlags & PSH_NOAPPLYNOW) == 0);
  GetDlgItem(IDHELP)->setVisible((m_psh.dwFlags & PSH_HASHELP) != 0);
  if (wizard) SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
  // Finish takes Next's place when it is offered at all.
  const bool finish = (dwFlags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
  GetDlgItem(ID_WIZBACK)->setEnabled((dwFlags & PSWIZB_BACK) != 0);
  GetDlgItem(ID_WIZNEXT)->setVisible(!finish);
  GetDlgItem(ID_WIZNEXT)->setEnabled((dwFlags & PSWIZB_NEXT) != 0);
  GetDlgItem(ID_WIZFINISH)->setVisible(finish);
  GetDlgItem(ID_WIZFINISH)->setEnabled((dwFlags & PSWIZB_FINISH) != 0);
  GetDlgItem<QPushButton>(finish ? ID_WIZFINISH : ID_WIZNEXT)->setDefault(true);
}

void CPropertySheet::Step(LRESULT answer, int towards) {
  if (answer == -1) return;
  int target = m_active + towards;
  if (answer != 0) {
    target = -1;
    for (int i = 0; i < GetPageCount(); ++i)
      if (GetPage(i)->GetTemplateId() == static_cast<unsigned>(answer)) target = i;
  }
  if (GetPage(target) != nullptr) SetActivePage(target);
}

void CPropertySheet::PressBack() {
  if (CPropertyPage* page = GetActivePage()) Step(page->OnWizardBack(), -1);
}

void CPropertySheet::PressNext() {
  if (CPropertyPage* page = GetActivePage()) Step(page->OnWizardNext(), 1);
}

void CPropertySheet::PressFinish() {
  CPropertyPage* page = GetActivePage();
  if (page != nullptr && (!page->OnKillActive() || !page->OnWizardFinish())) return;
  done(ID_WIZFINISH);
}

void CPropertySheet::ShowPage(int index) {
  m_switching = true;
  m_tabs->setCurrentIndex(index);
  m_switching = false;
  m_active = index;
  GetPage(index)->OnSetActive();
}

void CPropertySheet::OnTabChanged(int index) {
  ForgetDestroyedPages();
  if (m_switching || !m_initialized || index == m_active) return;
  // A page that goes after the run (a sheet's member page) shows no other.
  if (!isVisible()) {
    m_active = index;
    return;
  }
  CPropertyPage* leaving = GetPage(m_active);
  if (leaving != nullptr && !leaving->OnKillActive()) {
    // The page refused to be left: its tab comes back.
    m_switching = true;
    m_tabs->setCurrentIndex(m_active);
    m_switching = false;
    return;
  }
  if (index >= 0) ShowPage(index);
}

// A page destroyed while in the sheet has left its tab: its place goes too.
void CPropertySheet::ForgetDestroyedPages() {
  for (int i = GetPageCount() - 1; i >= 0; --i) {
    if (!m_pages[i].isNull()) continue;
    m_pages.erase(m_pages.begin() + i);
    if (m_active == i)
      m_active = -1;
    else if (m_active > i)
      --m_active;
  }
}

bool CPropertySheet::ApplyPages(bool changedOnly) {
  CPropertyPage* active = GetActivePage();
  if (active != nullptr && !active->OnKillActive()) return false;
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = GetPage(i);
    if (!page->IsInitialized() || (changedOnly && !page->IsModified())) continue;
    if (!page->OnApply()) {
      if (i != m_active) SetActivePage(i);
      return false;
    }
    page->m_modified = false;
  }
  UpdateApplyButton();
  return true;
}

void CPropertySheet::PressOK() {
  if (ApplyPages(false)) done(IDOK);
}

void CPropertySheet::PressCancel() {
  CPropertyPage* active = GetActivePage();
  if (active != nullptr && !active->OnQueryCancel()) return;
  for (int i = 0; i < GetPageCount(); ++i)
    if (GetPage(i)->IsInitialized()) GetPage(i)->OnReset();
  done(IDCANCEL);
}

BOOL CPropertySheet::PressApply() { return ApplyPages(true) ? TRUE : FALSE; }

void CPropertySheet::UpdateApplyButton() {
  bool changed = false;
  for (int i = 0; i < GetPageCount(); ++i) changed = changed || GetPage(i)->IsModified();
  m_apply->setEnabled(changed);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM) {
  switch (wParam & 0xFFFF) {
    case IDOK: PressOK(); return TRUE;
    case IDCANCEL: PressCancel(); return TRUE;
    case ID_APPLY_NOW: PressApply(); return TRUE;
    case ID_WIZBACK: PressBack(); return TRUE;
    case ID_WIZNEXT: PressNext(); return TRUE;
    case ID_WIZFINISH: PressFinish(); return TRUE;
    default: return FALSE;
  }
}

void CPropertySheet::accept() { OnCommand(IDOK, 0); }
void CPropertySheet::reject() { OnCommand(IDCANCEL, 0); }

bool CPropertySheet::event(QEvent* event) {
  if (DispatchWindowMessage(event)) return true;
  return QDialog::event(event);
}
