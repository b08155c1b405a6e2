#pragma once
// One page of a property sheet, built over a template like a dialog: its
// controls are built in the derived constructor; OnInitDialog runs once, on
// the page's first activation; the sheet asks it on leaving (OnKillActive),
// on Apply and OK (OnApply), and on Cancel (OnQueryCancel, OnReset).
#include "CDataExchange.h"
#include "KvDialogCore.h"

#include <QWidget>

class CPropertySheet;

enum : DWORD { PSP_USETITLE = 0x0008 };

// The page's header: PSP_USETITLE with pszTitle names the tab.
struct PROPSHEETPAGE {
  DWORD dwFlags = 0;
  const char* pszTitle = nullptr;
};

class KV_DIALOG_EXPORT CPropertyPage : public QWidget, public KvDialogCore {
public:
  // The tab shows string nIDCaption, else the template's caption.
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

  // Becoming the shown page: initialises the page the first time, reloads
  // the controls after that. FALSE keeps the page from being shown.
  virtual BOOL OnSetActive();
  // Leaving the page (another tab, Apply, OK): saves and checks. FALSE stays.
  virtual BOOL OnKillActive();
  // Apply and OK: calls OnOK. FALSE keeps the sheet open on this page.
  virtual BOOL OnApply();
  virtual void OnOK();
  // Cancel: OnQueryCancel may refuse; then OnReset (which calls OnCancel).
  virtual BOOL OnQueryCancel();
  virtual void OnReset();
  virtual void OnCancel();
  virtual BOOL OnInitDialog();
  // In a wizard: 0 goes on by one page, -1 stays, else the template id of
  // the page to show. Finish: FALSE stays.
  virtual LRESULT OnWizardBack();
  virtual LRESULT OnWizardNext();
  virtual BOOL OnWizardFinish();

  // Marks the page changed (enabling the sheet's Apply) or unchanged.
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_modified ? TRUE : FALSE; }
  bool IsInitialized() const { return m_initialized; }
  // The sheet the page is in; null before AddPage.
  CPropertySheet* Sheet() const { return m_sheet; }
  // The tab's title.
  QString Title() const;

  PROPSHEETPAGE m_psp;

protected:
  bool event(QEvent* event) override;

private:
  friend class CPropertySheet;
  void Initialize();

  UINT m_captionId;
  CPropertySheet* m_sheet = nullptr;
  bool m_initialized = false;
  bool m_modified = false;
};
