// Running a property sheet: showing pages, and its OK, Cancel and Apply.
#include "CPropertySheet.h"

#include <QPushButton>
#include <QTabWidget>

void CPropertySheet::Initialize() {
  if (m_initialized) return;
  PrepareControls();
  if (m_captionId != 0) m_caption = LoadString(m_captionId);
  setWindowTitle(m_caption);
  m_apply->setVisible((m_psh.dwFlags & PSH_NOAPPLYNOW) == 0);
  GetDlgItem(IDHELP)->setVisible((m_psh.dwFlags & PSH_HASHELP) != 0);
  m_initialized = true;
  OnInitDialog();
  if (GetPageCount() > 0) ShowPage(m_psh.nStartPage < static_cast<UINT>(GetPageCount()) ? m_psh.nStartPage : 0);
  UpdateApplyButton();
}

INT_PTR CPropertySheet::DoModal() {
  Initialize();
  return exec();
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

void CPropertySheet::ShowPage(int index) {
  m_switching = true;
  m_tabs->setCurrentIndex(index);
  m_switching = false;
  m_active = index;
  GetPage(index)->OnSetActive();
}

void CPropertySheet::OnTabChanged(int index) {
  if (m_switching || !m_initialized || index == m_active) return;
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
    default: return FALSE;
  }
}

void CPropertySheet::accept() { OnCommand(IDOK, 0); }
void CPropertySheet::reject() { OnCommand(IDCANCEL, 0); }

bool CPropertySheet::event(QEvent* event) {
  if (DispatchWindowMessage(event)) return true;
  return QDialog::event(event);
}
